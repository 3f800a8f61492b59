target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigKeyTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberScanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaceholderTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransponderRecord.cpp
)
