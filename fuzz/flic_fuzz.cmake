# The decoder core, for the streamed path of the film player.
target_link_libraries(${name} PRIVATE animlib_flic)
