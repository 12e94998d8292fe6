/*
 * Turns typed register names into registers and, when that fails, into error texts with
 * suggestions. The constructor walks the description once into a flat list and a map from register
 * name to positions in that list. matches() does the exact lookup through the map, and find(),
 * knows() and find_ignoring_case() rest on it. Ignoring case, suggesting and completing scan the
 * whole list instead, so their cost grows with the description. Registers are kept as pointers
 * into the peripherals given, which must outlive the object.
 */
#include "decode/register_names.hpp"

#include <algorithm>
#include <limits>

namespace hexlore {

namespace {

using silkmap::parsers::fail;

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes outside A to Z come back unchanged, so other letters have to match exactly and the locale
// plays no part.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

// Whether `name` is "PERIPHERAL.REGISTER" of `found` when case is ignored.
bool qualified_equal_ignoring_case(std::string_view name, const Located& found) {
  // The peripheral's length fixes where the dot must be, so dots inside either name do no harm.
  // The size test comes first: it keeps the index and both substr() calls below in range.
  const std::string_view peripheral = found.peripheral->name;
  return name.size() == peripheral.size() + 1 + found.reg->name.size() &&
         name[peripheral.size()] == '.' &&
         equal_ignoring_case(name.substr(0, peripheral.size()), peripheral) &&
         equal_ignoring_case(name.substr(peripheral.size() + 1), found.reg->name);
}

// The fewest insertions, deletions, substitutions and swaps of neighbours that turn `a` into
// `b`; a typed name is most often off by one of these.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rows of the distance table are enough: a swap looks two rows back, the other edits at
  // most one. Row i, column j is the distance from the first i characters of `a` to the first j of
  // `b`.
  const std::size_t columns = b.size() + 1;
  std::vector<std::size_t> rows(3 * columns);
  std::size_t* before_last = rows.data();
  std::size_t* last = before_last + columns;
  std::size_t* current = last + columns;
  for (std::size_t j = 0; j < columns; ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j < columns; ++j) {
      const std::size_t substitution = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({last[j] + 1, current[j - 1] + 1, substitution});
      // A swap costs one more than the distance before both characters. For CRTL and CTRL, i = 3
      // and j = 3 find R and T crossed; before_last[1] is 0, so the cell drops from 2 to 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before_last[j - 2] + 1);
      }
    }
    // The rows rotate: the finished one becomes `last`, and the oldest is reused as `current`.
    std::swap(before_last, last);
    std::swap(last, current);
  }
  // The rotation left the finished row in `last`; for an empty `a` that is still row 0, which
  // gives b.size().
  return last[b.size()];
}

// A name is close when a few edits make it, and fewer than a third of its characters.
bool close_enough(std::size_t distance, std::string_view typed) {
  // One edit needs at least three typed characters, two edits at least six.
  return distance <= 2 && distance * 3 <= typed.size();
}

std::string joined_with_or(std::span<const std::string> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names give "A, B or C", two give "A or B".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

constexpr std::size_t kSuggestions = 3;

}  // namespace

bool looks_like_register_name(std::string_view word) {
  return !word.empty() && (is_ascii_letter(word.front()) || word.front() == '_');
}

bool is_plain_name(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.';
  });
}

std::string taken_as_note(std::string_view name, const Located& found) {
  return std::string(name) + " taken as " + qualified_name(found);
}

std::string qualified_name(const Located& found) {
  std::string name(found.peripheral->name);
  name += '.';
  name += found.reg->name;
  return name;
}

std::string listed_names(std::span<const std::string> names, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
  return text;
}

std::string did_you_mean(std::span<const std::string> close) {
  if (close.empty()) return {};
  return "; did you mean " + joined_with_or(close) + "?";
}

RegisterNames::RegisterNames(std::span<const Peripheral> peripherals) {
  for (const Peripheral& peripheral : peripherals) {
    for (const Register& reg : peripheral.registers) {
      // The position is read before the register is appended, so it is the one the register is
      // about to get.
      by_name_[reg.name].push_back(static_cast<std::uint32_t>(registers_.size()));
      registers_.push_back({&peripheral, &reg});
    }
  }
}

std::vector<Located> RegisterNames::matches(std::string_view name) const {
  std::vector<Located> found;
  // Qualified: the peripheral's name, a dot, the register's name. Either may hold dots of
  // its own, so every dot is tried as the one between them.
  for (std::size_t dot = name.find('.'); dot != std::string_view::npos;
       dot = name.find('.', dot + 1)) {
    const auto named = by_name_.find(name.substr(dot + 1));
    if (named == by_name_.end()) continue;
    for (const std::uint32_t at : named->second) {
      if (registers_[at].peripheral->name == name.substr(0, dot)) found.push_back(registers_[at]);
    }
  }
  // A qualified match wins: the whole text is tried as a bare register name, dots included, only
  // when no split at a dot fits.
  if (!found.empty()) return found;
  if (const auto named = by_name_.find(name); named != by_name_.end()) {
    for (const std::uint32_t at : named->second) found.push_back(registers_[at]);
  }
  return found;
}

bool RegisterNames::knows(std::string_view name) const {
  return !matches(name).empty();
}

Result<Located> RegisterNames::find(std::string_view name) const {
  const std::vector<Located> found = matches(name);
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    return fail("Couldn't find register named '" + std::string(name) + "'" +
                did_you_mean(close_to(name)));
  }
  // All the names are built, though the text shows three, because listed_names() counts the rest
  // from the size of the list.
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const Located& each : found) names.push_back(qualified_name(each));
  return fail("Register name '" + std::string(name) + "' is ambiguous: " + listed_names(names));
}

Result<RegisterNames::Match> RegisterNames::find_ignoring_case(std::string_view name) const {
  Result<Located> found = find(name);
  if (found) return Match{*found, false};
  // find() fails both for no match and for several. A name that several registers have exactly
  // keeps its ambiguity error and is not tried in other case.
  if (!matches(name).empty()) return pass_on(std::move(found));
  if (const std::optional<Located> folded = only_one_ignoring_case(name)) {
    return Match{*folded, true};
  }
  return pass_on(std::move(found));
}

std::optional<Located> RegisterNames::only_one_ignoring_case(std::string_view name) const {
  if (!is_plain_name(name)) return std::nullopt;
  std::optional<Located> only;
  for (const Located& each : registers_) {
    if (!equal_ignoring_case(name, each.reg->name) && !qualified_equal_ignoring_case(name, each)) {
      continue;
    }
    // The same register name in two peripherals is enough to end the scan with nothing.
    if (only) return std::nullopt;
    only = each;
  }
  return only;
}

std::vector<std::string> RegisterNames::close_to(std::string_view name) const {
  std::vector<std::string> closest;
  std::size_t best = std::numeric_limits<std::size_t>::max();
  const auto consider = [&](std::string candidate) {
    // The difference in length is a lower bound of the distance, so above 2 the table need not be
    // filled in.
    const std::size_t apart = candidate.size() > name.size() ? candidate.size() - name.size()
                                                             : name.size() - candidate.size();
    if (apart > 2) return;
    const std::size_t distance = edit_distance(name, candidate);
    // Candidates as near as the best so far join the list; a nearer one empties it first.
    if (!close_enough(distance, name) || distance > best) return;
    if (distance < best) closest.clear();
    best = distance;
    if (std::find(closest.begin(), closest.end(), candidate) == closest.end()) {
      closest.push_back(std::move(candidate));
    }
  };
  for (const Located& each : registers_) {
    consider(std::string(each.reg->name));
    consider(qualified_name(each));
  }
  // Else the names that end with the one typed after a prefix left out, as in
  // GLOBAL_UARTE00_S.ENABLE for UARTE00_S.ENABLE.
  if (closest.empty()) {
    for (const Located& each : registers_) {
      std::string qualified = qualified_name(each);
      // The character before the shared ending must be "_" or ".", so CTRL fits TIMER0.CTRL but
      // not TIMER0.XCTRL. The size test makes sure that there is such a character.
      if (qualified.size() > name.size() && qualified.ends_with(name) &&
          std::string_view("_.").find(qualified[qualified.size() - name.size() - 1]) !=
              std::string_view::npos &&
          std::find(closest.begin(), closest.end(), qualified) == closest.end()) {
        closest.push_back(std::move(qualified));
      }
    }
  }
  // Sorting before the cut makes the three that stay the first by name, whatever the description's
  // order.
  std::sort(closest.begin(), closest.end());
  if (closest.size() > kSuggestions) closest.resize(kSuggestions);
  return closest;
}

std::vector<std::string> RegisterNames::starting_with(std::string_view prefix) const {
  std::vector<std::string> names;
  for (const Located& each : registers_) {
    std::string qualified = qualified_name(each);
    if (qualified.starts_with(prefix)) names.push_back(std::move(qualified));
    // A bare name is offered only when one register has it, as find() may call it ambiguous
    // otherwise. at() finds an entry for each register because the constructor made one.
    if (each.reg->name.starts_with(prefix) && by_name_.at(each.reg->name).size() == 1) {
      names.emplace_back(each.reg->name);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace hexlore
