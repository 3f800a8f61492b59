target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CUnitLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Crc8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Programming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WriteSequence.cpp
)
# The Intel HEX import checks a file without a unit (a firmware plan before the update).
target_sources(unitlink_internal PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HexImport.cpp
)
