/*
 * Searches the built-in files in order for an exact architecture name and hands back a view of the
 * first match's bytes, not a copy.
 */
#include "built_in_cores.hpp"

#include <string>

namespace hexlore {

silkmap::parsers::Result<std::string_view> built_in_core(std::string_view architecture) {
  for (const BuiltInCoreFile& file : built_in_core_files()) {
    if (file.architecture == architecture) return file.document;
  }
  // Reached also when the list is empty or the name differs only in case.
  return silkmap::parsers::fail("this hexlore was built without the description of the " +
                                std::string(architecture) + " core");
}

}  // namespace hexlore
