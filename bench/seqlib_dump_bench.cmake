# Runs pdtool song dump as a whole process.
target_compile_definitions(${name} PRIVATE ORVANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(${name} pdtool)
