target_sources(sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SimBootloader.cpp
)
