# The core descriptions that --core adds go into the program itself: every SVD file of a
# folder, made into a C++ source of their bytes by cmake/embed_cores_source.cmake, so that
# the program has them wherever it is run from.
#
# hexlore_core_files(VAR FOLDER): the SVD files of FOLDER. The folder is looked at again at
# every build, so that a file added or taken away there is noticed.
function(hexlore_core_files var folder)
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*.svd)
  list(SORT files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# hexlore_embed_cores(OUTPUT FOLDER): the rule that makes the source OUTPUT from FOLDER's
# SVD files, again whenever one of them changes.
function(hexlore_embed_cores output folder)
  hexlore_core_files(files ${folder})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DFILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_cores_source.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed_cores_source.cmake
    COMMENT "Building the core descriptions into ${output}"
    VERBATIM)
endfunction()
