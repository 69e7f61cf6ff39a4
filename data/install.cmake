# What `cmake --install` lays out, and the Debian package that `make package` makes of it with
# CPack: the program, its desktop entry, icons and metainfo, the manual page and the documents.
# Fonts and pictures are compiled into the program, so it needs nothing else at run time.
include(GNUInstallDirs)

install(TARGETS duvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/duvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/io.github.duvo.Duvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages travel compressed, as Debian's rules ask (gzip -9n: no name or time in the header,
# so that the same page gives the same bytes).
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/duvo.6.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/duvo.6 ${CMAKE_BINARY_DIR}/duvo.6
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/duvo.6
  DEPENDS ${CMAKE_SOURCE_DIR}/data/duvo.6
  VERBATIM)
add_custom_target(duvo_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/duvo.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/duvo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES README.md data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
# The libraries the program links (SDL2, libpng, the C++ runtime), as dpkg-shlibdeps names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
