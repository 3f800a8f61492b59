target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HidapiBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnitChoice.cpp
)
