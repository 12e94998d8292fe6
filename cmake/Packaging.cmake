# What `cmake --install` puts where, and the Debian package made of the same files by CPack.
# Included from the top-level CMakeLists.txt once the hexlore target exists.
include(GNUInstallDirs)

install(TARGETS hexlore RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/hexlore.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Each shell looks for its completions in a folder of its own, under a name of its own.
install(FILES ${PROJECT_SOURCE_DIR}/completions/hexlore.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME hexlore)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_hexlore
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/completions/hexlore.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The example descriptions travel with the licence of the data they were converted from.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/demo-chip.json
          ${PROJECT_SOURCE_DIR}/examples/rp2040.json
          ${PROJECT_SOURCE_DIR}/examples/rp2040.pairs
          ${PROJECT_SOURCE_DIR}/examples/rp2040.LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hexlore)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decode raw register values into named bit fields")
set(CPACK_PACKAGE_DESCRIPTION
    "hexlore loads a chip's register description and decodes address/value pairs, given on\n"
    "the command line, read from a file or typed at a prompt, into the register's name and\n"
    "a table of its bit fields.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "hexlore maintainers <maintainers@hexlore.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Depends is worked out by dpkg-shlibdeps from the libraries the binary really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
