# Run as cmake -DOUTPUT=source.cpp "-DFILES=a.svd;b.svd" -P embed_cores_source.cmake: writes
# the source that defines hexlore::built_in_core_files() (src/bin/hexlore/built_in_cores.hpp)
# with the bytes of each file, named for the file without ".svd".
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  string(REGEX REPLACE "\\.svd$" "" architecture "${name}")
  file(READ ${file} hex HEX)
  # Sixteen bytes a line; the zero after the last byte keeps the array from being empty.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays
    "// ${name}\nconst unsigned char kCore${index}[] = {\n    ${bytes}0};\n\n")
  string(APPEND entries
    "      {\"${architecture}\", as_text(kCore${index}, sizeof kCore${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
  set(table "  return {};\n")
else()
  set(table "  static const BuiltInCoreFile files[] = {\n${entries}  };\n  return files;\n")
endif()

set(source "// Made by cmake/embed_cores_source.cmake from the core descriptions of the build.
#include <cstddef>
#include <span>
#include <string_view>

#include \"built_in_cores.hpp\"

namespace hexlore {

namespace {

${arrays}[[maybe_unused]] std::string_view as_text(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

std::span<const BuiltInCoreFile> built_in_core_files() {
${table}}

}  // namespace hexlore
")

# Written only when it changes, so that nothing is compiled again for nothing.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${source}" @ONLY)
