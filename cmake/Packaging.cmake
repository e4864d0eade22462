# Installation in the layout of Debian's chess engines, and the .deb package.
#   cmake --install build                  under CMAKE_INSTALL_PREFIX (/usr/local)
#   cmake --build build --target deb       build/tolvarin_VERSION_ARCH.deb, for /usr

set(TOLVARIN_VERSION 0.6.2)

option(TOLVARIN_INSTALL_IN_BIN "Install the programs in bin instead of games" OFF)
set(TOLVARIN_MAINTAINER "Tolvarin maintainers <tolvarin@users.noreply.example>" CACHE STRING
  "Maintainer of the .deb and of its changelog entries: \"Name <address>\"")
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
if(TOLVARIN_HARDEN)
  # Stripped as Debian strips: the symbols, and the compilers' notes in
  # .comment and .note.
  foreach(program IN LISTS TOLVARIN_PROGRAMS)
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TOLVARIN_PROGRAM_DIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()

# Man pages and the changelog are installed gzipped, as Debian keeps them.
find_program(TOLVARIN_GZIP gzip REQUIRED)
set(TOLVARIN_DOC_OUT ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${TOLVARIN_DOC_OUT}/man)
set(TOLVARIN_MAN_PAGES)
foreach(program IN LISTS TOLVARIN_PROGRAMS)
  set(page ${TOLVARIN_DOC_OUT}/man/${program}.6.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${TOLVARIN_GZIP} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/packaging/${program}.6 -DOUT=${page}
      -P ${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${program}.6 ${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake
    COMMENT "Compressing the man page ${program}.6")
  list(APPEND TOLVARIN_MAN_PAGES ${page})
endforeach()
# CHANGELOG.md in the form of a Debian changelog, which lintian and
# Debian's tools read.
set(changelog ${TOLVARIN_DOC_OUT}/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md -DOUT=${changelog} -DPACKAGE=tolvarin
    -DVERSION=${TOLVARIN_VERSION} -DMAINTAINER=${TOLVARIN_MAINTAINER} -P ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
  COMMAND ${CMAKE_COMMAND} -DGZIP=${TOLVARIN_GZIP} -DIN=${changelog} -DOUT=${changelog}.gz
    -P ${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
    ${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake
  COMMENT "Writing the changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(tolvarin-docs ALL DEPENDS ${TOLVARIN_MAN_PAGES} ${changelog}.gz)
install(FILES ${TOLVARIN_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES packaging/tolvarin.eng DESTINATION ${TOLVARIN_PLUGIN_DIR}/xboard)
# xboard adds the engine from this entry only when it is newer than the
# settings xboard last saved, and an install keeps the time of the source file.
install(CODE "file(TOUCH \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TOLVARIN_PLUGIN_DIR}/xboard/tolvarin.eng\")")
install(FILES packaging/tolvarin.png DESTINATION ${TOLVARIN_PLUGIN_DIR}/logos)
install(FILES README.md packaging/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvarin)
set(CPACK_PACKAGE_VERSION ${TOLVARIN_VERSION})
set(CPACK_PACKAGE_VENDOR "the Tolvarin authors")
set(CPACK_PACKAGE_CONTACT "${TOLVARIN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard-protocol and UCI front ends")
set(CPACK_PACKAGE_DESCRIPTION
"Tolvarin is a chess engine without a window of its own: a front end such as
xboard starts it and talks to it in the xboard protocol, version 2, or in
UCI. It keeps the game, refuses illegal moves, plays from a built-in opening
book, searches with alpha-beta, quiescence search and iterative deepening
under the time control, prints its thinking, and announces mates and draws.
In analysis mode it thinks about the position on the board until told
otherwise.
The package registers the engine in xboard's engine list through a plugin
entry, and brings two tools: tolvarin-perft counts the legal move tree of a
position, tolvarin-bench measures the search.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xboard)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The package's programs are built with Debian's usual hardening in a tree
# of their own (build/package), so that this build, its tests and the speed
# figures keep their plain flags. That tree, configured with TOLVARIN_HARDEN,
# is the one CPack packs.
if(TOLVARIN_HARDEN)
  include(CPack)
  add_custom_target(deb
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_CURRENT_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Building the Debian package")
  add_dependencies(deb ${TOLVARIN_PROGRAMS} tolvarin-docs)
else()
  include(ExternalProject)
  set(TOLVARIN_PACKAGE_TREE ${CMAKE_CURRENT_BINARY_DIR}/package)
  ExternalProject_Add(tolvarin-package
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
    BINARY_DIR ${TOLVARIN_PACKAGE_TREE}
    PREFIX ${TOLVARIN_PACKAGE_TREE}-steps
    CMAKE_CACHE_ARGS
      -DCMAKE_BUILD_TYPE:STRING=Release
      -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER}
      -DTOLVARIN_HARDEN:BOOL=ON
      -DBUILD_TESTING:BOOL=OFF
      -DTOLVARIN_INSTALL_IN_BIN:BOOL=${TOLVARIN_INSTALL_IN_BIN}
      -DTOLVARIN_MAINTAINER:STRING=${TOLVARIN_MAINTAINER}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    EXCLUDE_FROM_ALL ON)
  add_custom_target(deb
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB -B ${CMAKE_CURRENT_BINARY_DIR}
      --config ${TOLVARIN_PACKAGE_TREE}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Building the Debian package from the hardened build in ${TOLVARIN_PACKAGE_TREE}")
  add_dependencies(deb tolvarin-package)
endif()

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
