target_sources(sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AtInterpreter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CertStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModemOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimCard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimModem.cpp
)
target_link_libraries(sim PRIVATE Poco::Foundation)
