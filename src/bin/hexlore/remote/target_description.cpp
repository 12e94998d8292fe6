/*
 * Picks registers and inclusions out of a description's text and answers where a register lies.
 * target_pieces() is a plain scan from tag to tag, not an XML parser: it keeps no nesting and
 * passes over tags it does not know. TargetRegisters::add() numbers the registers as they come, so
 * the order of the calls matters wherever a number is left out. find() and offset_in_all() then
 * work on that list, the second by number and not by position.
 */
#include "remote/target_description.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace hexlore::remote {

namespace {

std::string lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// The value of `name="…"` (or '…') in the attributes of one tag.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  // A hit inside a longer word is skipped and the search goes on: for "name", the one in
  // `typename="x"` has no space before it.
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1])) != 0;
    std::size_t rest = at + name.size();
    while (rest < tag.size() && std::isspace(static_cast<unsigned char>(tag[rest])) != 0) ++rest;
    if (!starts || rest >= tag.size() || tag[rest] != '=') continue;
    ++rest;
    while (rest < tag.size() && std::isspace(static_cast<unsigned char>(tag[rest])) != 0) ++rest;
    if (rest >= tag.size() || (tag[rest] != '"' && tag[rest] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so it may contain the other kind.
    const std::size_t end = tag.find(tag[rest], rest + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(rest + 1, end - rest - 1);
  }
  return std::nullopt;
}

std::optional<unsigned> number_in(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  unsigned number = 0;
  const auto [last, problem] = std::from_chars(text->data(), text->data() + text->size(), number);
  // The whole text must be decimal digits: "0x10" stops at the x and gives nothing, not 0.
  if (problem != std::errc() || last != text->data() + text->size()) return std::nullopt;
  return number;
}

// The character after the name is checked so that "reg" takes `reg name=...` and `reg/` but not
// `regs`.
bool tag_is(std::string_view tag, std::string_view name) {
  return tag.starts_with(name) &&
         (tag.size() == name.size() ||
          std::isspace(static_cast<unsigned char>(tag[name.size()])) != 0 ||
          tag[name.size()] == '/');
}

// The names a register goes by besides its own.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kOtherNames{{
    {"sp", "r13"},
    {"lr", "r14"},
    {"pc", "r15"},
    {"xpsr", "cpsr"},
}};

// Both names must be in lower case already, which add() and find() see to.
bool same_register(std::string_view name, std::string_view wanted) {
  if (name == wanted) return true;
  for (const auto& [one, other] : kOtherNames) {
    if ((name == one && wanted == other) || (name == other && wanted == one)) return true;
  }
  return false;
}

}  // namespace

std::vector<TargetPiece> target_pieces(std::string_view xml) {
  std::vector<TargetPiece> pieces;
  for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
    // A comment is skipped whole, so a register inside it is not taken; one that never ends stops
    // the scan, keeping the pieces found before it.
    if (xml.substr(at).starts_with("<!--")) {
      const std::size_t end = xml.find("-->", at);
      if (end == std::string_view::npos) break;
      at = end + 3;
      continue;
    }
    const std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view tag = xml.substr(at + 1, end - at - 1);
    at = end + 1;
    if (tag_is(tag, "reg")) {
      TargetPiece reg;
      reg.name = std::string(attribute(tag, "name").value_or(""));
      reg.number = number_in(attribute(tag, "regnum"));
      reg.bits = number_in(attribute(tag, "bitsize")).value_or(0);
      pieces.push_back(std::move(reg));
    } else if (tag_is(tag, "xi:include")) {
      // An inclusion without a target is dropped, as an empty `include` would make the piece look
      // like a register.
      if (const auto href = attribute(tag, "href"); href && !href->empty()) {
        TargetPiece include;
        include.include = std::string(*href);
        pieces.push_back(std::move(include));
      }
    }
  }
  return pieces;
}

TargetRegisters TargetRegisters::without_description() {
  TargetRegisters registers;
  for (unsigned r = 0; r < 13; ++r)
    registers.add(std::string("r").append(std::to_string(r)), std::nullopt, 32);
  registers.add("sp", std::nullopt, 32);
  registers.add("lr", std::nullopt, 32);
  registers.add("pc", std::nullopt, 32);
  // These take numbers 16 to 23 at 12 bytes each, so in the reply to `g` f0 starts at byte 64 and
  // fps at byte 160.
  for (unsigned f = 0; f < 8; ++f)
    registers.add(std::string("f").append(std::to_string(f)), std::nullopt, 96);
  registers.add("fps", std::nullopt, 32);
  registers.add("cpsr", std::nullopt, 32);
  return registers;
}

void TargetRegisters::add(std::string_view name, std::optional<unsigned> number, unsigned bits) {
  // A given number also moves the count: after regnum 25 a register without one becomes 26.
  const unsigned taken = number.value_or(next_);
  registers_.push_back(DescribedRegister{lower(name), taken, bits});
  next_ = taken + 1;
}

// The first match in the order of adding wins. The pointer leads into the vector, so a later add()
// may leave it dangling.
const DescribedRegister* TargetRegisters::find(std::string_view name) const {
  const std::string wanted = lower(name);
  for (const DescribedRegister& reg : registers_) {
    if (same_register(reg.name, wanted)) return &reg;
  }
  return nullptr;
}

std::optional<std::size_t> TargetRegisters::offset_in_all(const DescribedRegister& reg,
                                                          std::size_t reply_bytes) const {
  std::size_t offset = 0;
  // Every register is looked at, since the list need not be sorted by number. For cpsr without a
  // description: 16 of 4 bytes, 8 of 12 and fps give 164.
  for (const DescribedRegister& other : registers_) {
    if (other.number < reg.number) offset += other.bits / 8;
  }
  // The register must fit whole: with a reply of 64 bytes pc at 60 is found, while f0 at 64 is
  // not.
  if (offset + reg.bits / 8 > reply_bytes) return std::nullopt;
  return offset;
}

}  // namespace hexlore::remote
