target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AtEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModemText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PemBase64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecretMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UartBridge.cpp
)
