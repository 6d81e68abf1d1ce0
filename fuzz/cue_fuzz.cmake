# The CUE reader is internal to the platform.
target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform)
