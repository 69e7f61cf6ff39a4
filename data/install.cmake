# What `cmake --install` lays out, and the Debian package that `make package` makes of it with
# CPack: the program and the menu's launcher, the desktop entry, icons and metainfo, the manual
# page, the changelog and the documents. Fonts and pictures are compiled into the program, so it
# needs nothing else at run time.
include(GNUInstallDirs)

# Games have a folder of their own beside bin/ (/usr/games, /usr/local/games), as Debian's rules
# and the FHS ask; GNUInstallDirs names none, so this one is ours, relative to the prefix like
# the others.
set(DUVO_INSTALL_GAMESDIR games CACHE PATH "Where the program is installed (games)")

install(TARGETS duvo RUNTIME DESTINATION ${DUVO_INSTALL_GAMESDIR})
# The desktop entry starts the launcher, which starts the program beside it with its files in
# the user's data directory.
install(PROGRAMS data/duvo-menu DESTINATION ${DUVO_INSTALL_GAMESDIR})
install(FILES data/duvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/io.github.duvo.Duvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages and the changelog travel compressed, as Debian's rules ask (gzip -9n: no name or
# time in the header, so that the same file gives the same bytes).
function(duvo_gzip source compressed)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${compressed}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/${compressed}
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/${compressed}
    DEPENDS ${source}
    VERBATIM)
endfunction()
duvo_gzip(${CMAKE_SOURCE_DIR}/data/duvo.6 duvo.6)
# The launcher's page is the game's: a roff include, as Debian's manual pages link one name to
# another.
duvo_gzip(${CMAKE_SOURCE_DIR}/data/duvo-menu.6 duvo-menu.6)
# A native package's changelog is changelog.gz (changelog.Debian.gz is for a packaged upstream).
duvo_gzip(${CMAKE_SOURCE_DIR}/data/changelog changelog)
add_custom_target(
  duvo_compressed ALL DEPENDS ${CMAKE_BINARY_DIR}/duvo.6.gz ${CMAKE_BINARY_DIR}/duvo-menu.6.gz
                              ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/duvo.6.gz ${CMAKE_BINARY_DIR}/duvo-menu.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES README.md data/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The page on recordings, where the tree has one.
install(FILES REPLAYS.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

# The Debian package: `make package` configures a Release build without tests for it.
set(DUVO_MAINTAINER "The DUVO developers <duvo@example.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duvo)
set(CPACK_PACKAGE_VENDOR "The DUVO developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game for two players at one keyboard")
# Lines shorter than 80 characters, as Debian's tools like them.
set(CPACK_PACKAGE_DESCRIPTION
    "Each player has a playfield of 10 columns by 20 rows, and both receive
exactly the same pieces, whatever their pace. Completed rows vanish; four
rows in direct succession earn a Nastarovje, and three Nastarovjes make a
Yin-Yang, which clears the bottom four rows on demand.
.
DUVO re-creates a game made for MS-DOS with an EGA or VGA card: the
sixteen-colour screen, the text screen, the PC speaker and the PC keyboard
are emulated and shown in a 4:3 window with sharp pixels. All texts of the
game are German.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DUVO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links (SDL2, libpng, zlib, the C++ runtime), as dpkg-shlibdeps names
# them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
