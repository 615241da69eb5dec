# Read by ctest after the test binaries' lists: the longest tests start first, so that a parallel
# run ends with them rather than waiting on one of them alone at the end (ctest starts tests in
# descending COST; the end-to-end runs have 1000). Under ThreadSanitizer each takes a minute or more.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)
# One a line (tests/scripts/longest-first reads them).
set(_longest
  DownloadedAnnouncementsNet.AnUnusableDownloadLeavesThePackagedCopyOrAnEmptyClipThatStillLeaves
)
get_cmake_property(_lists VARIABLES)
list(FILTER _lists INCLUDE REGEX "^solvane_tests.*_tests$")
foreach(_list IN LISTS _lists)
  foreach(_test IN LISTS _longest)
    if(_test IN_LIST ${_list})
      set_tests_properties(${_test} PROPERTIES COST 900)
    endif()
  endforeach()
endforeach()
cmake_policy(POP)
