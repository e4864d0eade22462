# Installation in the layout of Debian's chess engines, and the .deb package.
#   cmake --install build                  under CMAKE_INSTALL_PREFIX (/usr/local)
#   cmake --build build --target deb       build/tolvarin_VERSION_ARCH.deb, for /usr

set(TOLVARIN_VERSION 0.6.2)

option(TOLVARIN_INSTALL_IN_BIN "Install the programs in bin instead of games" OFF)
# Lower case, as Debian names the folder after the package.
set(CMAKE_INSTALL_DOCDIR share/doc/tolvarin CACHE PATH "Documentation (DATAROOTDIR/doc/tolvarin)")
include(GNUInstallDirs)
if(TOLVARIN_INSTALL_IN_BIN)
  set(TOLVARIN_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(TOLVARIN_PROGRAM_DIR games)
endif()
set(TOLVARIN_PLUGIN_DIR ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins)

set(TOLVARIN_PROGRAMS tolvarin tolvarin-perft)
if(TARGET tolvarin-bench)
  list(APPEND TOLVARIN_PROGRAMS tolvarin-bench)
endif()
install(TARGETS ${TOLVARIN_PROGRAMS} RUNTIME DESTINATION ${TOLVARIN_PROGRAM_DIR})

# Man pages are installed gzipped, as Debian keeps them.
set(TOLVARIN_MAN_PAGES)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man)
foreach(program IN LISTS TOLVARIN_PROGRAMS)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.6.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DIN=${program}.6 -DOUT=${page} -P ${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/packaging
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${program}.6
    COMMENT "Compressing the man page ${program}.6")
  list(APPEND TOLVARIN_MAN_PAGES ${page})
endforeach()
add_custom_target(tolvarin-man ALL DEPENDS ${TOLVARIN_MAN_PAGES})
install(FILES ${TOLVARIN_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES packaging/tolvarin.eng DESTINATION ${TOLVARIN_PLUGIN_DIR}/xboard)
install(FILES packaging/tolvarin.png DESTINATION ${TOLVARIN_PLUGIN_DIR}/logos)
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvarin)
set(CPACK_PACKAGE_VERSION ${TOLVARIN_VERSION})
set(CPACK_PACKAGE_VENDOR "the Tolvarin authors")
set(CPACK_PACKAGE_CONTACT "Tolvarin authors <tolvarin@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard-protocol front ends")
set(CPACK_PACKAGE_DESCRIPTION
"Tolvarin is a chess engine without a window of its own: a front end such as
xboard starts it and talks to it in the xboard protocol, version 2. It keeps
the game, refuses illegal moves, plays from a built-in opening book, searches
with alpha-beta, quiescence search and iterative deepening under the time
control, prints its thinking, and announces mates and draws.
The package registers the engine in xboard's engine list through a plugin
entry, and brings two tools: tolvarin-perft counts the legal move tree of a
position, tolvarin-bench measures the search.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xboard)
include(CPack)

add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_CURRENT_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  COMMENT "Building the Debian package")
add_dependencies(deb ${TOLVARIN_PROGRAMS} tolvarin-man)

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
