#include "decode/input/forms/prompt_line.hpp"

namespace hexlore {

std::optional<std::string_view> prompted_command(std::string_view line, std::string_view prompt,
                                                 std::initializer_list<std::string_view> commands) {
  if (!line.starts_with(prompt)) return std::nullopt;
  line.remove_prefix(prompt.size());
  while (line.starts_with(' ')) line.remove_prefix(1);
  // A prompt with nothing typed after it, as the end of a capture often is.
  if (line.empty()) return line;
  for (const std::string_view command : commands) {
    if (!line.starts_with(command)) continue;
    const std::string_view rest = line.substr(command.size());
    if (rest.empty() || rest.front() == ' ' || rest.front() == '/') return rest;
  }
  return std::nullopt;
}

}  // namespace hexlore
