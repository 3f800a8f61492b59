target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/I2cBridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DemodRegisters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DemodInit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DemodTuning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DemodStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Demodulator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Microcode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelfTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Voltages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputLines.cpp
)
