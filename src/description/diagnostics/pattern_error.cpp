#include "description/diagnostics/pattern_error.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "description/text/utf8.hpp"
#include "description/text/width.hpp"

namespace silkmap::parsers {

namespace {

re2::StringPiece piece(std::string_view text) {
  return re2::StringPiece(text.data(), text.size());
}

// Blank text as wide on a terminal as `text`: a space per column, but its tabs kept as tabs,
// since how far a tab moves depends on where it stands.
std::string blank_under(std::string_view text) {
  std::string blank;
  for (std::size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t')) {
    blank.append(display_width(text.substr(0, tab)), ' ');
    blank += '\t';
    text.remove_prefix(tab + 1);
  }
  blank.append(display_width(text), ' ');
  return blank;
}

// The offset just past the character class that opens at `open`, or the end of the pattern
// when the class is not closed. A "]" right after "[" or "[^" is a member, not the end.
std::size_t class_end(std::string_view pattern, std::size_t open) {
  std::size_t at = open + 1;
  if (at < pattern.size() && pattern[at] == '^') ++at;
  if (at < pattern.size() && pattern[at] == ']') ++at;
  while (at < pattern.size()) {
    if (pattern[at] == '\\') {
      at += 2;
    } else if (pattern.substr(at, 2) == "[:") {
      const std::size_t close = pattern.find(":]", at + 2);
      at = close == std::string_view::npos ? at + 1 : close + 2;
    } else if (pattern[at] == ']') {
      return at + 1;
    } else {
      ++at;
    }
  }
  return pattern.size();
}

// The engine names the whole pattern for an unbalanced parenthesis; these find the
// parenthesis itself, skipping escapes, \Q...\E and character classes as the engine does.
struct Parentheses {
  std::optional<std::size_t> unopened;       // the first ")" that closes no group
  std::optional<std::size_t> last_unclosed;  // the last "(" still open at the end
};

Parentheses balance_parentheses(std::string_view pattern) {
  Parentheses result;
  std::vector<std::size_t> open;
  std::size_t at = 0;
  while (at < pattern.size()) {
    const char c = pattern[at];
    if (c == '\\') {
      if (pattern.substr(at, 2) == "\\Q") {
        const std::size_t end = pattern.find("\\E", at + 2);
        if (end == std::string_view::npos) break;
        at = end + 2;
      } else {
        at += 2;
      }
      continue;
    }
    if (c == '[') {
      at = class_end(pattern, at);
      continue;
    }
    if (c == '(') open.push_back(at);
    if (c == ')') {
      if (open.empty()) {
        if (!result.unopened) result.unopened = at;
      } else {
        open.pop_back();
      }
    }
    ++at;
  }
  if (!open.empty()) result.last_unclosed = open.back();
  return result;
}

// The bytes of the pattern that the carets go under; an empty span gets one caret.
struct Span {
  std::size_t begin = 0;
  std::size_t length = 0;
};

// Where the engine's fragment lies in the pattern. Its text may also occur earlier where it is
// no fault ("a*|*"). The engine parses from the left and stops at the first fault, so the
// pattern cut after an occurrence fails the same way exactly when that occurrence is the fault
// or lies beyond it: the first such occurrence is found by halving.
std::size_t fault_offset(const RE2& expression, std::string_view pattern) {
  const std::string& fragment = expression.error_arg();
  std::vector<std::size_t> occurrences;
  for (std::size_t at = pattern.find(fragment); at != std::string_view::npos;
       at = pattern.find(fragment, at + 1)) {
    occurrences.push_back(at);
  }
  if (occurrences.empty()) return std::string_view::npos;
  const auto fails_the_same_way = [&](std::size_t at) {
    const RE2 prefix(piece(pattern.substr(0, at + fragment.size())), quiet_options());
    return prefix.error_code() == expression.error_code() && prefix.error_arg() == fragment;
  };
  const auto fault = std::partition_point(occurrences.begin(), occurrences.end(),
                                          [&](std::size_t at) { return !fails_the_same_way(at); });
  return fault == occurrences.end() ? occurrences.front() : *fault;
}

Span offending_span(const RE2& expression, std::string_view pattern) {
  const std::string_view fragment = expression.error_arg();
  switch (expression.error_code()) {
    case RE2::ErrorMissingParen:
      return {balance_parentheses(pattern).last_unclosed.value_or(pattern.size()), 1};
    case RE2::ErrorUnexpectedParen:
      if (const auto at = balance_parentheses(pattern).unopened) return {*at, 1};
      break;
    case RE2::ErrorTrailingBackslash:
      return {pattern.empty() ? 0 : pattern.size() - 1, 1};
    case RE2::ErrorBadUTF8:
      return {valid_utf8_prefix(pattern), 1};
    case RE2::ErrorMissingBracket:
      // The engine names the class from its "[" to the end of the pattern.
      if (pattern.ends_with(fragment)) return {pattern.size() - fragment.size(), fragment.size()};
      break;
    default:
      break;
  }
  const std::size_t at =
      fragment.empty() ? std::string_view::npos : fault_offset(expression, pattern);
  if (at == std::string_view::npos) return {pattern.size(), 1};
  return {at, fragment.size()};
}

std::optional<std::string_view> syntax_fault(RE2::ErrorCode code) {
  switch (code) {
    case RE2::ErrorBadEscape:
      return "invalid escape sequence";
    case RE2::ErrorBadCharClass:
      return "invalid character class";
    case RE2::ErrorBadCharRange:
      return "invalid character class range";
    case RE2::ErrorMissingBracket:
      return "unclosed character class";
    case RE2::ErrorMissingParen:
      return "unclosed group";
    case RE2::ErrorUnexpectedParen:
      return "unopened group";
    case RE2::ErrorTrailingBackslash:
      return "incomplete escape sequence";
    case RE2::ErrorRepeatArgument:
      return "repetition operator missing expression";
    case RE2::ErrorRepeatSize:
      return "invalid repetition count";
    case RE2::ErrorRepeatOp:
      return "invalid repetition operator";
    case RE2::ErrorBadPerlOp:
      return "unrecognized flag or group syntax";
    case RE2::ErrorBadUTF8:
      return "invalid UTF-8";
    case RE2::ErrorBadNamedCapture:
      return "invalid capture group name";
    default:
      return std::nullopt;  // too large or internal: not the pattern's syntax
  }
}

}  // namespace

Error pattern_error(const RE2& expression, std::string_view pattern) {
  const std::optional<std::string_view> fault = syntax_fault(expression.error_code());
  if (!fault) return Error(expression.error());
  const Span span = offending_span(expression, pattern);
  const std::size_t carets =
      std::max<std::size_t>(display_width(pattern.substr(span.begin, span.length)), 1);
  std::string message = "regex parse error:\n    ";
  message += pattern;
  message += "\n    ";
  message += blank_under(pattern.substr(0, span.begin));
  message.append(carets, '^');
  message += "\nerror: ";
  message += *fault;
  return Error(std::move(message));
}

RE2::Options quiet_options() {
  RE2::Options options;
  options.set_log_errors(false);
  return options;
}

}  // namespace silkmap::parsers
