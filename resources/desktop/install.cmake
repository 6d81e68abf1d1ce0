# Writes the desktop entry at install time, so that it names the program where it was installed
# (cmake --install may be given another prefix than the build's).
file(READ ${ORVANE_DESKTOP_TEMPLATE} entry)
string(REPLACE "@PDECK@" "${CMAKE_INSTALL_PREFIX}/bin/pdeck" entry "${entry}")
file(WRITE ${ORVANE_DESKTOP_STAGED} "${entry}")
file(INSTALL ${ORVANE_DESKTOP_STAGED} DESTINATION ${CMAKE_INSTALL_PREFIX}/share/applications)
