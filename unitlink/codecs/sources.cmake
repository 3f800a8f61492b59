target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TemplateCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextConfig.cpp
)
