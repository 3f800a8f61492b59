target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AtEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimServices.cpp
)
