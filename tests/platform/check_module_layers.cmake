# Fails when a service of the platform includes the internal headers of a service above it: the
# kernel and GDI stand on nothing of the platform, the window system on neither the shell nor the
# controls, the shell and the controls on the window system only; the scripted session on any.
# Run as: cmake -DROOT=<source dir> -P check_module_layers.cmake
set(above_kernel "gdi|user|shell|mmsystem|controls|framework|session")
set(above_gdi "kernel|user|shell|mmsystem|controls|framework|session")
set(above_user "shell|controls|framework|session")
set(above_shell "mmsystem|controls|framework|session")
set(above_controls "shell|mmsystem|framework|session")
set(offenders)
foreach(module kernel gdi user shell controls)
  file(GLOB sources ${ROOT}/platform/${module}/*.h ${ROOT}/platform/${module}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${above_${module}})/")
    if(lines)
      list(APPEND offenders "${source}: ${lines}")
    endif()
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" report "${offenders}")
  message(FATAL_ERROR "platform services including services above them:\n${report}")
endif()
message(STATUS "each platform service includes only the services below it")
