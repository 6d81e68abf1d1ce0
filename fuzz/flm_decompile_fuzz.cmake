# The film compiler's core: the decompiler, the compiler and the picture encoders.
target_link_libraries(${name} PRIVATE flmc_core)
