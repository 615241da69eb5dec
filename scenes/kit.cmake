# The graphics kit.
target_sources(solvane_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FastBlurSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/K3DUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KAnimatedSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KAsyncSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KDisplayObjectUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KFeatherSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KFlatNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KGamepad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KGraphicsKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KInstancingNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KParticleManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KShaderUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KSpriteNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollBehaviour.cpp)
