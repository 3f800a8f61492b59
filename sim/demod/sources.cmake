target_sources(sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SimAdc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimAgc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimDemod.cpp
)
