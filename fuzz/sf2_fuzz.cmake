target_link_libraries(${name} PRIVATE wtbuild_core)
