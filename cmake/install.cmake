# What `cmake --install` puts in place for a desktop, and the Debian package
# CPack builds from it (`cpack --preset deb`). The files themselves are in
# data/; the PNG icons are drawn from the SVG at build time.
include(GNUInstallDirs)

set(ZM_APP_ID org.zindrel.Mind)  # the desktop file's, the icon's and the AppStream component's name
set(ZM_DATA ${CMAKE_SOURCE_DIR}/data)

install(TARGETS zindrel-mind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZM_DATA}/${ZM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZM_DATA}/${ZM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZM_DATA}/zindrel-mind.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${ZM_DATA}/${ZM_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The hicolor sizes desktops ask for, from the one drawing: rsvg-convert
# renders each size anew, so the small ones stay sharp.
find_program(ZM_RSVG_CONVERT rsvg-convert REQUIRED)
set(ZM_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icons)
foreach(size ${ZM_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${ZM_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${ZM_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${ZM_DATA}/${ZM_APP_ID}.svg
    DEPENDS ${ZM_DATA}/${ZM_APP_ID}.svg
    COMMENT "Icon ${size}x${size}")
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND icons ${png})
endforeach()

# Manual pages are installed compressed, as man-db and Debian expect them.
set(man ${CMAKE_BINARY_DIR}/zindrel-mind.1.gz)
add_custom_command(OUTPUT ${man}
  COMMAND gzip -9 -n -c ${ZM_DATA}/zindrel-mind.1 > ${man}
  DEPENDS ${ZM_DATA}/zindrel-mind.1
  COMMENT "Manual page")
install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
add_custom_target(desktop_files ALL DEPENDS ${icons} ${man})

# An install straight into the system (not into a DESTDIR, as a package
# build does) refreshes the caches the desktop reads; in a package, dpkg's
# triggers do it.
install(CODE "set(ZM_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/refresh_desktop_caches.cmake)

#----- The Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zindrel-mind)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zindrel:Mind")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mind-map editor with a German interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Zindrel:Mind draws mind maps: topics grow as a tree from a central topic, with relations, boundaries, notes, markers, labels, links and due dates. It reads and writes its own .mindmap files, XMind workbooks, FreeMind and Freeplane maps, OPML and Markdown, and exports maps as PNG, SVG and PDF.")
set(ZM_PACKAGE_MAINTAINER "Zindrel:Mind <zindrel-mind@example.org>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZM_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zindrel-mind_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries from what the binary links (dpkg-shlibdeps); the GL driver
# SDL loads at run time (the binary links only GLVND's dispatch); the fonts from
# what the program looks up by family name (ui/fonts.cpp, app/startup.cpp):
# the interface, the symbol and emoji fallbacks, and the stand-ins of the
# topic font families.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgl1, libglx-mesa0, libgl1-mesa-dri, fonts-noto-core, fonts-dejavu-core, fonts-dejavu-extra, fonts-noto-cjk, fonts-noto-color-emoji, fonts-symbola, fonts-crosextra-carlito, fonts-comic-neue, fonts-open-sans")
# Opening links and the desktop's caches of the installed files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
