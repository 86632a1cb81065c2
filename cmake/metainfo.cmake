# Writes drivemend's AppStream metadata from its template
# (packaging/linux/drivemend.metainfo.xml.in): the release, and the
# screenshot and the home page when their addresses are given. Included by
# cmake/debian_package.cmake; also a script, for the metadata's test:
#   cmake -DTEMPLATE=IN -DOUTPUT=OUT -DVERSION=V -DDATE=YYYY-MM-DD
#         [-DSCREENSHOT_URL=URL] [-DHOMEPAGE_URL=URL] -P cmake/metainfo.cmake
function(drivemend_write_metainfo template output version date screenshot_url homepage_url)
  set(PROJECT_VERSION ${version})
  set(DRIVEMEND_RELEASE_DATE ${date})
  set(DRIVEMEND_METAINFO_LINKS "")
  if(homepage_url)
    string(APPEND DRIVEMEND_METAINFO_LINKS "\n  <url type=\"homepage\">${homepage_url}</url>")
  endif()
  if(screenshot_url)
    string(APPEND DRIVEMEND_METAINFO_LINKS "\n  <screenshots>\n    <screenshot type=\"default\">\n"
      "      <caption>The window after a scan of an infected stick</caption>\n"
      "      <image>${screenshot_url}</image>\n    </screenshot>\n  </screenshots>")
  endif()
  configure_file(${template} ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  drivemend_write_metainfo("${TEMPLATE}" "${OUTPUT}" "${VERSION}" "${DATE}" "${SCREENSHOT_URL}" "${HOMEPAGE_URL}")
endif()
