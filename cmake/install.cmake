# What `cmake --install` lays out, as Debian lays out a game, and the Debian
# package CPack builds from it (`make package`).
include(GNUInstallDirs)

# The AppStream id; the desktop entry and the metadata are named after it.
set(TOLVANE_APP_ID "example.tolvane.game")
set(TOLVANE_DEB_VERSION "${PROJECT_VERSION}-1")
set(TOLVANE_MAINTAINER "Tolvane developers <maintainers@users.noreply.c-seed-cd722ece.example>")
set(TOLVANE_EXEC "${CMAKE_INSTALL_PREFIX}/${TOLVANE_INSTALL_BINDIR}/tolvane")
set(TOLVANE_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
set(TOLVANE_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvane")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The tables and the UI package; the notes on how they are made stay behind.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${TOLVANE_INSTALL_DATADIR}
        PATTERN "*.md" EXCLUDE)

configure_file(${CMAKE_SOURCE_DIR}/packaging/tolvane.desktop.in
               ${TOLVANE_PACKAGING_OUT}/${TOLVANE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tolvane.metainfo.xml.in
               ${TOLVANE_PACKAGING_OUT}/${TOLVANE_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tolvane.6.in ${TOLVANE_PACKAGING_OUT}/tolvane.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${TOLVANE_PACKAGING_OUT}/changelog.Debian @ONLY)
install(FILES ${TOLVANE_PACKAGING_OUT}/${TOLVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${TOLVANE_PACKAGING_OUT}/${TOLVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# Debian wants the manual page and the changelog compressed, without a
# timestamp in the gzip header.
find_program(TOLVANE_GZIP gzip REQUIRED)
set(TOLVANE_GZIPPED "")
foreach(file tolvane.6 changelog.Debian)
  add_custom_command(OUTPUT ${TOLVANE_PACKAGING_OUT}/${file}.gz
                     COMMAND ${TOLVANE_GZIP} -9n -c ${TOLVANE_PACKAGING_OUT}/${file} > ${TOLVANE_PACKAGING_OUT}/${file}.gz
                     DEPENDS ${TOLVANE_PACKAGING_OUT}/${file} VERBATIM)
  list(APPEND TOLVANE_GZIPPED ${TOLVANE_PACKAGING_OUT}/${file}.gz)
endforeach()

# The icon is the hero's marker from the package's own art, rasterised at each
# size by the game's SVG loader.
set(TOLVANE_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/${TOLVANE_ICON_ART})
set(TOLVANE_ICON_SIZES 48 64 128 256)
set(TOLVANE_ICON_PNGS "")
foreach(size ${TOLVANE_ICON_SIZES})
  list(APPEND TOLVANE_ICON_PNGS ${TOLVANE_PACKAGING_OUT}/icons/${size}x${size}/tolvane.png)
endforeach()
add_custom_command(OUTPUT ${TOLVANE_ICON_PNGS}
                   COMMAND tolvane-appicon ${TOLVANE_ICON_SVG} ${TOLVANE_PACKAGING_OUT}/icons ${TOLVANE_ICON_SIZES}
                   DEPENDS tolvane-appicon ${TOLVANE_ICON_SVG} VERBATIM)
add_custom_target(tolvane_packaging ALL DEPENDS ${TOLVANE_ICON_PNGS} ${TOLVANE_GZIPPED})
foreach(size ${TOLVANE_ICON_SIZES})
  install(FILES ${TOLVANE_PACKAGING_OUT}/icons/${size}x${size}/tolvane.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TOLVANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
        RENAME tolvane.svg)

install(FILES ${TOLVANE_PACKAGING_OUT}/tolvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${TOLVANE_PACKAGING_OUT}/changelog.Debian.gz
        DESTINATION ${TOLVANE_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tolvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TOLVANE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/strip_notes.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "campfire survival adventure game")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player adventure game in a portrait layout, with every text in
Chinese. Resources arrive at the camp while the game runs; cities are
explored level by level on a board of cells, with monsters to fight and
events to decide, and what fights drop is worn or smelted into new gear.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVANE_MAINTAINER}")
# The libraries come from dpkg-shlibdeps; the fonts are opened through
# fontconfig and SDL_image by its soname on first need, which no linker sees
# (2.6 brought the sized SVG rasteriser).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TOLVANE_SDL_IMAGE_PACKAGE} (>= 2.6.0), fonts-wqy-microhei, fonts-noto-color-emoji")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
