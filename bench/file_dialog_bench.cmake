# The dialog is PDECK's own.
target_link_libraries(${name} PRIVATE pdeck_core)
