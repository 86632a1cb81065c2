# The files of the Debian package of the Linux programs, and how they are
# installed: the window and drivemend-cli in /usr/bin, the menu entry and
# the menu icons drawn by the build, the manual pages (written by scdoc
# from docs/man), the bash completion, the AppStream metadata, the README,
# the copyright file and the Debian changelog. scripts/package.sh installs
# them into a folder of its own (cmake --install) and makes the .deb there
# with dpkg-deb; packaging/linux/control and packaging/linux/changelog hold
# its control data and its version. The checks of these files against the
# programs are tests of this build (below).
include(GNUInstallDirs)

find_program(DRIVEMEND_SCDOC scdoc REQUIRED)
find_program(DRIVEMEND_PARSECHANGELOG dpkg-parsechangelog REQUIRED)

set(linux_packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(changelog ${linux_packaging}/changelog)
set(package_files ${CMAKE_CURRENT_BINARY_DIR}/package)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})

# The release the files speak of is the changelog's latest entry: its
# version must be this project's, and its date dates the pages and the
# metadata, so that they change with a release and not with each build.
execute_process(COMMAND ${DRIVEMEND_PARSECHANGELOG} -l ${changelog} -SVersion
  OUTPUT_VARIABLE DRIVEMEND_DEBIAN_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${DRIVEMEND_PARSECHANGELOG} -l ${changelog} -STimestamp
  OUTPUT_VARIABLE DRIVEMEND_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT DRIVEMEND_DEBIAN_VERSION MATCHES "^${PROJECT_VERSION}-[0-9]+$")
  message(FATAL_ERROR "packaging/linux/changelog's latest entry is for ${DRIVEMEND_DEBIAN_VERSION}, "
    "not for ${PROJECT_VERSION}: add an entry for the new version")
endif()
execute_process(COMMAND date -u -d @${DRIVEMEND_RELEASE_EPOCH} +%F
  OUTPUT_VARIABLE DRIVEMEND_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The manual pages, gzipped as Debian installs them. scdoc dates a page by
# SOURCE_DATE_EPOCH: the release's.
set(man_pages)
foreach(page drivemend drivemend-cli)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
  set(output ${package_files}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_files}/man
    COMMAND sh -c "sed \"s/@VERSION@/$1/g\" \"$2\" | SOURCE_DATE_EPOCH=$3 \"$4\" | gzip -9n >\"$5.new\" && mv \"$5.new\" \"$5\""
      sh ${PROJECT_VERSION} ${source} ${DRIVEMEND_RELEASE_EPOCH} ${DRIVEMEND_SCDOC} ${output}
    DEPENDS ${source} ${changelog}
    COMMENT "Writing the manual page ${page}(1)"
    VERBATIM)
  list(APPEND man_pages ${output})
endforeach()

add_custom_command(OUTPUT ${package_files}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_files}
  COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" sh ${changelog} ${package_files}/changelog.Debian.gz
  DEPENDS ${changelog}
  VERBATIM)

# The screenshot and the home page need addresses where the project
# publishes them; without any, the metadata goes without.
set(DRIVEMEND_SCREENSHOT_URL "" CACHE STRING "the published address of docs/screenshot.png, for software centres")
set(DRIVEMEND_HOMEPAGE_URL "" CACHE STRING "the project's published home page")
include(${CMAKE_CURRENT_LIST_DIR}/metainfo.cmake)
drivemend_write_metainfo(${linux_packaging}/drivemend.metainfo.xml.in ${package_files}/drivemend.metainfo.xml
  ${PROJECT_VERSION} ${DRIVEMEND_RELEASE_DATE} "${DRIVEMEND_SCREENSHOT_URL}" "${DRIVEMEND_HOMEPAGE_URL}")
configure_file(${linux_packaging}/copyright.in ${package_files}/copyright @ONLY)

add_custom_target(package_data ALL DEPENDS ${man_pages} ${package_files}/changelog.Debian.gz)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/drivemend)
install(TARGETS drivemend drivemend-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linux_packaging}/drivemend.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${DRIVEMEND_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${linux_packaging}/drivemend-cli.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME drivemend-cli)
install(FILES ${package_files}/drivemend.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${package_files}/copyright ${package_files}/changelog.Debian.gz ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${doc_dir})

if(DRIVEMEND_BUILD_TESTS)
  # The pages and the completion against the programs' own help texts,
  # the metadata against AppStream's validator, setup.sh's source entries
  # against a table of apt source files, and the repository against naming
  # a package archive.
  add_test(NAME man_pages_match_help
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/tests/man-pages-test.sh
      $<TARGET_FILE:drivemend-cli> $<TARGET_FILE:drivemend>
      ${package_files}/man/drivemend-cli.1.gz ${package_files}/man/drivemend.1.gz)
  add_test(NAME bash_completion
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/tests/completion-test.sh
      $<TARGET_FILE:drivemend-cli> ${linux_packaging}/drivemend-cli.bash-completion)
  add_test(NAME metainfo_valid
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/tests/metainfo-test.sh
      ${package_files}/drivemend.metainfo.xml ${linux_packaging}/drivemend.metainfo.xml.in
      $<TARGET_FILE:drivemend> ${linux_packaging}/drivemend.desktop)
  add_test(NAME apt_deb_src_entries COMMAND ${PROJECT_SOURCE_DIR}/scripts/tests/apt-deb-src-test.sh)
  add_test(NAME no_archive_address COMMAND ${PROJECT_SOURCE_DIR}/scripts/tests/no-archive-address-test.sh)
endif()
