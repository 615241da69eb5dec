# The graphics kit.
target_sources(solvane_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KAnimatedSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KGamepad.cpp)
