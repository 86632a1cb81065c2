# The Debian package of the Linux programs (scripts/package.sh runs cpack
# on a build the test command has made): the window and drivemend-cli in
# /usr/bin, the menu entry, the menu icons drawn by the build, the README
# and the copyright file. Its Depends come from dpkg-shlibdeps (Qt 6's
# libraries, libsodium, the C and C++ runtimes) and from what the window
# loads at run time, which no library names: Qt's platform plugins.
include(GNUInstallDirs)

install(TARGETS drivemend drivemend-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/drivemend.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${DRIVEMEND_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/copyright ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/drivemend)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drivemend)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "drivemend maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "repairs removable drives after shortcut malware")
set(CPACK_PACKAGE_DESCRIPTION
  "Shortcut malware hides the files and folders of a USB stick and leaves\n"
  "shortcuts, autorun files and decoys in their place. drivemend makes the\n"
  "hidden files and folders visible and usable again, removes what the\n"
  "malware left behind and plants a protected AutoRun.Inf folder. Every\n"
  "change is journaled and can be undone.\n"
  "\n"
  "This package holds the window (drivemend, Qt 6) and its command-line\n"
  "twin (drivemend-cli).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window cannot open without a platform plugin (xcb, wayland), and Qt
# only recommends them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Faces with the Arabic letters of the window's Kurdish texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
