target_sources(unitsim PRIVATE
)
