target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CUnitLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Programming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
)
