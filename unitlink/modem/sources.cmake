target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AtEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PemBase64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UartBridge.cpp
)
# Answer and text helpers without state, also called by unitctl and the program's console.
target_sources(unitlink_internal PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ModemText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecretMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimReadings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmsText.cpp
)
