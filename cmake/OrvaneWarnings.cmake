# orvane_warnings(target): the project's warning set, as errors.
add_library(orvane_warnings INTERFACE)
target_compile_options(orvane_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false positives for these inside the standard library at -O2.
  target_compile_options(orvane_warnings INTERFACE -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds
    -Wno-restrict)
endif()

function(orvane_target_defaults target)
  target_link_libraries(${target} PRIVATE orvane_warnings)
endfunction()
