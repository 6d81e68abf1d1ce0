# The default wavetable the build computes.
target_compile_definitions(${name} PRIVATE ORVANE_GENMIDI_WTB="${CMAKE_BINARY_DIR}/bin/GENMIDI.WTB")
add_dependencies(${name} genmidi_wtb)
