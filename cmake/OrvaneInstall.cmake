# `make install` (cmake --install): the programs, the libraries beside them with the host
# modules, the data files the programs look for beside themselves, and the desktop's entry, MIME
# types and icons. Installed programs find their libraries through a relative run path, so the
# prefix can be moved.
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

function(orvane_install_suite)
  foreach(library orvane_platform seqlib pcmlib animlib imglib)
    install(TARGETS ${library} LIBRARY DESTINATION lib)
  endforeach()
  get_property(modules GLOBAL PROPERTY ORVANE_HOST_MODULES)
  foreach(module ${modules})
    install(TARGETS ${module} LIBRARY DESTINATION lib)
  endforeach()
  install(TARGETS pdeck RUNTIME DESTINATION bin)
  install(FILES ${CMAKE_BINARY_DIR}/bin/GENMIDI.WTB ${CMAKE_BINARY_DIR}/bin/DEMO.MID DESTINATION bin)
endfunction()
