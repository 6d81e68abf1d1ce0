# The fixture writer of the tests builds the film.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/animlib/flic_writer.cpp)
target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
