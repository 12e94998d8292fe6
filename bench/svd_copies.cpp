// Writes a large SVD file made of copies of a vendor file's peripherals to standard output:
//   svd_copies FILE.svd MEGABYTES
// The device and the first copy are the file's own; each further copy k renames every
// peripheral NAME to NAME_Ck (and the peripherals a copy derives from alike) and moves it
// to k << 32 above its address, so that no two copies share a name or an address. A
// vendor's own shapes of arrays, clusters, derivedFrom and values repeat in each copy.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A `<peripheral ...>...</peripheral>` of the file: peripherals do not nest.
struct PeripheralText {
  std::string_view open;  // the start tag
  std::string_view body;  // between the start and the end tag
};

std::vector<PeripheralText> peripherals_of(std::string_view list) {
  std::vector<PeripheralText> out;
  for (std::size_t at = 0;;) {
    std::size_t start = list.find("<peripheral", at);
    while (start != std::string_view::npos && list[start + 11] != '>' && list[start + 11] != ' ') {
      start = list.find("<peripheral", start + 1);  // `<peripherals>`
    }
    if (start == std::string_view::npos) return out;
    const std::size_t open_end = list.find('>', start) + 1;
    const std::size_t close = list.find("</peripheral>", open_end);
    if (close == std::string_view::npos) return out;
    out.push_back({list.substr(start, open_end - start), list.substr(open_end, close - open_end)});
    at = close + 13;
  }
}

// The text of the first child element `tag` of the peripheral itself (not of one of its
// registers or interrupts): where its tags open and close, depth 1 is the peripheral's.
std::pair<std::size_t, std::size_t> own_child_text(std::string_view body, std::string_view tag) {
  int depth = 0;
  for (std::size_t at = body.find('<'); at != std::string_view::npos; at = body.find('<', at)) {
    const std::size_t end = body.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view inside = body.substr(at + 1, end - at - 1);
    if (inside.starts_with('/')) {
      --depth;
    } else if (!inside.starts_with('!') && !inside.starts_with('?')) {
      const std::size_t name_end = inside.find_first_of(" \t\r\n/");
      const std::string_view name = inside.substr(0, name_end);
      if (depth == 0 && name == tag && !inside.ends_with('/')) {
        const std::size_t text = end + 1;
        return {text, body.find('<', text) - text};
      }
      if (!inside.ends_with('/')) ++depth;
    }
    at = end + 1;
  }
  return {std::string_view::npos, 0};
}

std::string copy_of(const PeripheralText& p, unsigned k) {
  const std::string suffix = "_C" + std::to_string(k);
  std::string open(p.open);
  if (const std::size_t derived = open.find("derivedFrom=\""); derived != std::string::npos) {
    open.insert(open.find('"', derived + 13), suffix);
  }
  std::string body(p.body);
  // The address first: it may come before or after the name.
  const auto [address, address_length] = own_child_text(body, "baseAddress");
  if (address != std::string_view::npos) {
    const unsigned long long value = std::strtoull(body.c_str() + address, nullptr, 0);
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", value + (static_cast<unsigned long long>(k) << 32));
    body.replace(address, address_length, text);
  }
  const auto [name, name_length] = own_child_text(body, "name");
  if (name != std::string_view::npos) body.insert(name + name_length, suffix);
  return open + body + "</peripheral>\n    ";
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (megabytes <= 0) {
    std::fprintf(stderr, "usage: %s FILE.svd MEGABYTES\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t list = file.find("<peripherals>");
  const std::size_t list_end = file.rfind("</peripherals>");
  if (!in || list == std::string::npos || list_end == std::string::npos) {
    std::fprintf(stderr, "%s: no <peripherals> list\n", argv[1]);
    return 1;
  }
  const std::size_t first = list + 13;
  const std::vector<PeripheralText> peripherals =
      peripherals_of(std::string_view(file).substr(first, list_end - first));
  const auto wanted = static_cast<std::size_t>(megabytes) * 1000 * 1000;
  std::string out = file.substr(0, list_end);
  for (unsigned k = 1; out.size() + (file.size() - list_end) < wanted; ++k) {
    for (const PeripheralText& p : peripherals) out += copy_of(p, k);
  }
  out += file.substr(list_end);
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
