/*
 * Turns the --color choice, the environment and the two terminal flags into one ColourPlan.
 * plan_colours settles the prompt and the log before it looks at the format, so a json or pairs
 * view can still have a coloured log; the header and the cells stay off for those views. The
 * header's rule reads its variables through utf8_value, while the log's rule tests NO_COLOR
 * without looking at its bytes.
 */
#include "decode/colour/colour_rules.hpp"

#include <string_view>

#include "description/text/utf8.hpp"

namespace hexlore {

namespace {

// A variable as the header's rule sees it.
std::optional<std::string_view> utf8_value(const std::optional<std::string>& value) {
  if (!value || !silkmap::parsers::is_valid_utf8(*value)) return std::nullopt;
  // The view borrows the bytes of `value`, so it must not outlive the ColourEnv that holds them.
  return std::string_view(*value);
}

std::optional<CellSequences> described_cells(const ColourEnv& env, EntryFileReader read_entry) {
  const std::optional<TermInfo> description = load_terminal_description(env.terminal, read_entry);
  if (!description) return std::nullopt;
  return cell_sequences(*description);
}

// With colour forced, the cells are styled from TERM's description, or from the built-in
// one when there is none, whatever standard output is.
CellSequences forced_cells(const ColourEnv& env, EntryFileReader read_entry) {
  if (std::optional<CellSequences> cells = described_cells(env, read_entry)) return *cells;
  return cell_sequences(TermInfo::builtin());
}

// The views whose output is read by programs have no colour to give.
bool coloured_format(Format format) {
  return format != Format::Json && format != Format::Pairs;
}

}  // namespace

bool header_colour_on(const ColourEnv& env, bool stdout_is_terminal) {
  const std::optional<std::string_view> force = utf8_value(env.clicolor_force);
  // Tested before NO_COLOR, so with both set to "1" the header is coloured.
  if (force && *force != "0") return true;
  if (utf8_value(env.no_color)) return false;
  const std::optional<std::string_view> clicolor = utf8_value(env.clicolor);
  if (clicolor && *clicolor == "0") return false;
  return stdout_is_terminal;
}

bool log_colour_on(const ColourEnv& env, bool stderr_is_terminal) {
  const std::string_view style = env.log_style ? std::string_view(*env.log_style) : "auto";
  if (style == "never") return false;
  if (style == "always") return true;
  // A style that is set but unknown, such as "Always", ends up here just as "auto" does.
  return stderr_is_terminal && env.terminal.term && *env.terminal.term != "dumb" && !env.no_color;
}

ColourPlan plan_colours(ColorChoice color, Format format, const ColourEnv& env,
                        StandardTerminals terminals, EntryFileReader read_entry) {
  ColourPlan plan;
  plan.prompt = color != ColorChoice::Never;
  if (color != ColorChoice::Auto) {
    plan.log = color == ColorChoice::Always;
  } else {
    plan.log = log_colour_on(env, terminals.error);
  }
  if (!coloured_format(format) || color == ColorChoice::Never) return plan;
  if (color == ColorChoice::Always) {
    plan.header = true;
    plan.cells = forced_cells(env, read_entry);
    return plan;
  }
  plan.header = header_colour_on(env, terminals.output);
  // A terminal without a description leaves the cells plain here; the fallback to the built-in one
  // belongs to forced_cells.
  if (terminals.output) plan.cells = described_cells(env, read_entry);
  return plan;
}

}  // namespace hexlore
