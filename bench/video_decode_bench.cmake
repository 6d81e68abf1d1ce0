# The digitalvideo driver's decoder, through the platform's internal interface to it.
target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform)
