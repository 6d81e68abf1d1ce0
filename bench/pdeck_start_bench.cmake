# The bare window it is measured against, and where pdeck is.
add_executable(bare_window ${CMAKE_CURRENT_SOURCE_DIR}/bare_window.cpp)
orvane_target_defaults(bare_window)
target_link_libraries(bare_window PRIVATE orvane_platform)
set_target_properties(bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(${name} bare_window pdeck)
target_compile_definitions(${name} PRIVATE ORVANE_BARE_WINDOW="$<TARGET_FILE:bare_window>"
                                           ORVANE_PDECK="$<TARGET_FILE:pdeck>")
