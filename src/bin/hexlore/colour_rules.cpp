#include "colour_rules.hpp"

#include <string_view>

namespace hexlore {

namespace {

std::optional<CellSequences> described_cells(const Environment& env, EntryFileReader read_entry) {
  const std::optional<TermInfo> description = load_terminal_description(env.terminal, read_entry);
  if (!description) return std::nullopt;
  return cell_sequences(*description);
}

// With colour forced, the cells are styled from TERM's description, or from the built-in
// one when there is none, whatever standard output is.
CellSequences forced_cells(const Environment& env, EntryFileReader read_entry) {
  if (std::optional<CellSequences> cells = described_cells(env, read_entry)) return *cells;
  return cell_sequences(TermInfo::builtin());
}

bool log_colour_in_auto_mode(const Environment& env, StandardTerminals terminals) {
  return terminals.error && env.terminal.term && *env.terminal.term != "dumb" && !env.no_color;
}

bool log_colour(const Environment& env, StandardTerminals terminals) {
  const std::string_view style = env.log_style ? std::string_view(*env.log_style) : "auto";
  if (style == "never") return false;
  if (style == "always") return true;
  return log_colour_in_auto_mode(env, terminals);
}

}  // namespace

ColourPlan plan_colours(ColorChoice color, Format format, const Environment& env,
                        StandardTerminals terminals, EntryFileReader read_entry) {
  ColourPlan plan;
  plan.prompt = color != ColorChoice::Never;
  if (color != ColorChoice::Auto) {
    plan.log = color == ColorChoice::Always;
  } else {
    plan.log = log_colour(env, terminals);
  }
  if (format == Format::Json || color == ColorChoice::Never) return plan;
  if (color == ColorChoice::Always) {
    plan.header = true;
    plan.cells = forced_cells(env, read_entry);
    return plan;
  }
  plan.header = colouring_on(env.colour_env(), [&] { return terminals.output; });
  if (terminals.output) plan.cells = described_cells(env, read_entry);
  return plan;
}

}  // namespace hexlore
