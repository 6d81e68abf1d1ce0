# Runs pdtool (the product's recorder) twice: under the manual clock and in real time.
target_compile_definitions(${name} PRIVATE ORVANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(${name} pdtool)
