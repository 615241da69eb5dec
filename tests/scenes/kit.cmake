# Tests of the graphics kit.
target_sources(solvane_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KAnimatedSpriteGlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KAsyncSpriteGlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KCompositeNodesGlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KDisplayObjectUtilTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KGamepadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KShaderUtilGlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleSystemGlTest.cpp)
