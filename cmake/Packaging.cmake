# What `cmake --install` puts where, and the Debian package made of the same files by CPack.
# Included from the top-level CMakeLists.txt once the hexlore target exists.
include(GNUInstallDirs)

# Who answers for the package, in its control file; the packager sets the real address.
set(HEXLORE_MAINTAINER "hexlore maintainers <maintainers@hexlore.invalid>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

# The manual page and the changelog go out compressed, as Debian's policy wants them: gzip at
# its best, without the name and time of the file, so that every build gives the same bytes.
set(compressed_docs)
foreach(doc IN ITEMS doc/hexlore.1 packaging/changelog)
  get_filename_component(name ${doc} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${PROJECT_SOURCE_DIR}/${doc} ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${doc}
    VERBATIM)
  list(APPEND compressed_docs ${compressed})
endforeach()
add_custom_target(hexlore_compressed_docs ALL DEPENDS ${compressed_docs})

install(TARGETS hexlore RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hexlore.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Each shell looks for its completions in a folder of its own, under a name of its own.
install(FILES ${PROJECT_SOURCE_DIR}/completions/hexlore.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME hexlore)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_hexlore
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/completions/hexlore.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The core descriptions that --core adds, which the program has built in, for the user to read
# or to give to -j.
hexlore_core_files(core_files ${PROJECT_SOURCE_DIR}/cores)
install(FILES ${core_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/hexlore/cores)

# The gdb command that reads registers through gdb and shows them as hexlore does, for gdb's
# `source`.
install(FILES ${PROJECT_SOURCE_DIR}/gdb/hexlore.py DESTINATION ${CMAKE_INSTALL_DATADIR}/hexlore/gdb)

# The example descriptions, every one the README uses, travel with the licence of the data
# they were converted from.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hexlore)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decode raw register values into named bit fields")
set(CPACK_PACKAGE_DESCRIPTION
    "hexlore loads a chip's register description and decodes address/value\n"
    "pairs, given on the command line, read from a file or typed at a prompt,\n"
    "into the register's name and a table of its bit fields.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT ${HEXLORE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Depends is worked out by dpkg-shlibdeps from the libraries the binary really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
