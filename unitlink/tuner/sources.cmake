target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Demodulator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelfTests.cpp
)
