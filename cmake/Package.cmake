# Installation and the Debian package (`make package`): the program and its read-only data
# under /usr/lib/trasolin and /usr/share/trasolin, the `trasolin` command that starts it in the
# data folder (and `trasolin-dbprobe`, the database check, likewise), the menu entry, the icon
# in the hicolor theme and the AppStream metainfo.
set(APP_ID pl.trasolin.Trasolin)
set(PKG_DIR ${CMAKE_BINARY_DIR}/packaging)

# The icon as PNG at the usual theme sizes, rendered by the program's own SVG renderer.
set(ICON_SIZES 16 22 24 32 48 64 128 256)
set(ICON_PNGS)
foreach(size ${ICON_SIZES})
  set(png ${PKG_DIR}/icons/${size}/${APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PKG_DIR}/icons/${size}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:svgshot> ${PROJECT_SOURCE_DIR}/assets/art/start/ikona.svg ${png} ${size} ${size}
    DEPENDS svgshot ${PROJECT_SOURCE_DIR}/assets/art/start/ikona.svg VERBATIM)
  list(APPEND ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(packaging/${APP_ID}.metainfo.xml ${PKG_DIR}/${APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog ${PKG_DIR}/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${PKG_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${PKG_DIR}/changelog > ${PKG_DIR}/changelog.gz
  DEPENDS ${PKG_DIR}/changelog)
add_custom_target(packagefiles ALL DEPENDS ${ICON_PNGS} ${PKG_DIR}/changelog.gz)
add_dependencies(packagefiles dbprobe)  # `make package` builds what the package holds

install(TARGETS trasolin RUNTIME DESTINATION lib/trasolin)
install(PROGRAMS packaging/trasolin.sh DESTINATION bin RENAME trasolin)
# The administrator's check of a question database (see the README), beside the program.
install(TARGETS dbprobe RUNTIME DESTINATION lib/trasolin)
install(PROGRAMS packaging/trasolin-dbprobe.sh DESTINATION bin RENAME trasolin-dbprobe)
install(FILES ${RUN_DIR}/baza/WERTOLA.FDB DESTINATION share/trasolin/baza)
install(FILES ${GRAFIKA_OUT} DESTINATION share/trasolin/Grafika)
install(FILES packaging/${APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PKG_DIR}/${APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES assets/art/start/ikona.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${APP_ID}.svg)
install(FILES packaging/copyright ${PKG_DIR}/changelog.gz DESTINATION share/doc/trasolin)

# cpack installs what is built; `make package` builds just that first, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trasolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
set(CPACK_PACKAGE_CONTACT "Zespół Trasolin <kontakt@trasolin.pl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trainer and internal exam for the Polish bicycle and moped cards")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Trasolin prepares pupils for the two Polish road-safety cards of young riders,
the bicycle card (karta rowerowa) and the moped card (karta motorowerowa):
an exam of questions drawn by category with a 25-minute clock, the results with
a review of every question, and learning the question bank by category.
.
The question bank is read with the embedded Firebird engine, or from a Firebird
server that a whole school network shares.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.trasolin.pl/")
# Libraries the program links are found by dpkg-shlibdeps; these it loads at run time: the
# embedded Firebird engine (and its character sets), the fonts the screens are drawn with and
# Qt's Polish translation (its dialogs and buttons).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, fonts-liberation2, qt6-translations-l10n")
# Reading aloud (Qt's speech library itself comes through dpkg-shlibdeps) needs the
# speech-dispatcher service with a Polish voice; without it the program starts and works the same,
# only silent, so the voice is recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher, speech-dispatcher-espeak-ng, qt6-speech-speechd-plugin")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
