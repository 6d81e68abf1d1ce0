# The loader beneath the exports, and the builder's reader.
target_link_libraries(${name} PRIVATE seqlib_testing wtbuild_core)
