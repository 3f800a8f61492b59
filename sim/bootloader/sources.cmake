target_sources(unitsim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SimBootloader.cpp
)
