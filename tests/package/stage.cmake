# Lays out afresh, in OUT, what the installed-files tests read: the install tree of the build
# in BUILD (WHAT=tree), or the Debian package that CPack makes of it (WHAT=package).
file(REMOVE_RECURSE ${OUT})
if(WHAT STREQUAL "tree")
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT}
                  COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
