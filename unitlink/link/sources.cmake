target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CUnitLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Crc8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HexImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Programming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WriteSequence.cpp
)
