# The Debian package (bash scripts/package.sh): what an installed game holds and where, packed by
# CPack's DEB generator. The installed game finds its resources from its own place
# (/usr/games/../share/orbalo, engine/Paths.h).
#
#   /usr/games/orbalo, /usr/bin/orbalo-content       the programs (stripped)
#   /usr/share/orbalo/                                the built-in resources
#   /usr/share/applications, metainfo, icons/hicolor  desktop entry, AppStream, the icon
#   /usr/share/man/man6/orbalo.6.gz, man1/orbalo-content.1.gz
#   /usr/share/doc/orbalo/copyright, changelog.gz

set(ORBALO_APP_ID org.orbalo.Orbalo)
# The day of this version's release (the version itself is project(VERSION) in CMakeLists.txt).
set(ORBALO_RELEASE_DATE 2027-01-03)
set(ORBALO_ICON_SIZES 16 22 24 32 48 64 128 256 512)

execute_process(COMMAND date -u -R -d "${ORBALO_RELEASE_DATE}" OUTPUT_VARIABLE ORBALO_RELEASE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(staged ${CMAKE_BINARY_DIR}/packaging)
foreach(file ${ORBALO_APP_ID}.metainfo.xml orbalo.6 orbalo-content.1 changelog)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${file}.in ${staged}/${file} @ONLY)
endforeach()

# Made at build time: the icon at every size (drawn by orbalo-content, so the same bytes every
# build) and the compressed manual pages and changelog (gzip -n: no name or time inside).
set(made "")
foreach(size ${ORBALO_ICON_SIZES})
  set(icon ${staged}/icons/hicolor/${size}x${size}/apps/${ORBALO_APP_ID}.png)
  add_custom_command(OUTPUT ${icon} COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/hicolor/${size}x${size}/apps
                     COMMAND orbalo-content icon --size ${size} -o ${icon} DEPENDS orbalo-content VERBATIM)
  list(APPEND made ${icon})
endforeach()
foreach(file orbalo.6 orbalo-content.1 changelog)
  add_custom_command(OUTPUT ${staged}/${file}.gz COMMAND gzip -9nkf ${staged}/${file}
                     DEPENDS ${staged}/${file} VERBATIM)
  list(APPEND made ${staged}/${file}.gz)
endforeach()
add_custom_target(orbalo_package_files ALL DEPENDS ${made})

install(TARGETS orbalo RUNTIME DESTINATION games)
install(TARGETS orbalo-content RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION share/orbalo PATTERN README.md EXCLUDE)
install(FILES packaging/${ORBALO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${staged}/${ORBALO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${staged}/icons/ DESTINATION share/icons)
install(FILES ${staged}/orbalo.6.gz DESTINATION share/man/man6)
install(FILES ${staged}/orbalo-content.1.gz DESTINATION share/man/man1)
install(FILES packaging/copyright ${staged}/changelog.gz DESTINATION share/doc/orbalo)

# cpack packs what is built: scripts/package.sh builds the programs and these files first, so a
# package never waits on the tests and benchmarks of the same build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbalo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Orbalo developers <developers@orbalo.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "rhythm game: a ball hops from platform to platform on the beat
A ball hops from platform to platform in time with a song, and the player
steers it sideways by dragging. Eight built-in songs play without a network.
.
The package also holds orbalo-content, the tool that makes and checks songs,
charts and tables.")
# The libraries the programs link come from dpkg-shlibdeps; the General MIDI bank and the fonts
# are files the game opens by name, and the OpenGL library is loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm, fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
