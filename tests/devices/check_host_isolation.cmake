# Fails when a file outside platform/host includes an SDL, ALSA, D-Bus, FFmpeg or libcdio header:
# those host types stay in the backends. Run as: cmake -DROOT=<source dir> -P check_host_isolation.cmake
file(GLOB_RECURSE sources LIST_DIRECTORIES false
  ${ROOT}/*.h ${ROOT}/*.hpp ${ROOT}/*.cpp ${ROOT}/*.cc)
set(offenders)
foreach(source ${sources})
  if(source MATCHES "^${ROOT}/(platform/host|build|\\.git)/")
    continue()
  endif()
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL[^>\"]*|alsa/[^>\"]*|asoundlib\\.h|dbus/[^>\"]*|libav[a-z]*/[^>\"]*|libsw[a-z]*/[^>\"]*|cdio/[^>\"]*)[>\"]")
  if(lines)
    list(APPEND offenders "${source}: ${lines}")
  endif()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" report "${offenders}")
  message(FATAL_ERROR "host headers outside platform/host:\n${report}")
endif()
message(STATUS "no SDL, ALSA, D-Bus, FFmpeg or libcdio header outside platform/host")
