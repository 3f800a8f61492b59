# Event log: ring decoder, records, dating and rendering.
target_sources(service PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/LogMsg.h
  ${CMAKE_CURRENT_LIST_DIR}/LogMsg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogMsgRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogDecoder.h
  ${CMAKE_CURRENT_LIST_DIR}/LogDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogDevice.h
  ${CMAKE_CURRENT_LIST_DIR}/LogDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogFuzz.h
  ${CMAKE_CURRENT_LIST_DIR}/LogFuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogTableModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LogTableModel.cpp
)
