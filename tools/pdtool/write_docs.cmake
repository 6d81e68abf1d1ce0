# Writes pdtool's man page and bash completion by running pdtool: cmake -DPDTOOL=... -DMAN=...
# -DCOMPLETION=... -P write_docs.cmake
foreach(output MAN COMPLETION)
  get_filename_component(folder ${${output}} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
endforeach()
# A sanitizer build's pdtool must not fail the build over the leak report of a program that exits.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${PDTOOL} --man OUTPUT_FILE ${MAN} RESULT_VARIABLE man_result)
execute_process(COMMAND ${PDTOOL} --bash-completion OUTPUT_FILE ${COMPLETION} RESULT_VARIABLE completion_result)
if(NOT man_result EQUAL 0 OR NOT completion_result EQUAL 0)
  file(REMOVE ${MAN} ${COMPLETION})
  message(FATAL_ERROR "pdtool could not print its man page or completion")
endif()
