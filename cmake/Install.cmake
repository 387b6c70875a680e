# `cmake --install` puts the program, its desktop entry (named after the application id) and
# its icon where XDG desktops look for them, so the launcher finds brevlin.
include(GNUInstallDirs)

set(brevlin_desktop_entry ${CMAKE_BINARY_DIR}/generated/app.brevlin.desktop)

install(TARGETS brevlin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The entry starts the program by its installed path, which only the install step knows
# (`cmake --install --prefix` may differ from the configured prefix).
install(CODE "
  set(BREVLIN_INSTALLED_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/brevlin\")
  configure_file(\"${CMAKE_SOURCE_DIR}/desktop/app.brevlin.desktop.in\" \"${brevlin_desktop_entry}\" @ONLY)
")
install(FILES ${brevlin_desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/icons/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps
        RENAME app.brevlin.png)
