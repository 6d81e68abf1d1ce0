# The FLIC decoder core and the fixture writer of the tests.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/animlib/flic_writer.cpp)
target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(${name} PRIVATE animlib_flic)
# pdtool is timed beside ffmpeg.
target_compile_definitions(${name} PRIVATE ORVANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(${name} pdtool)
