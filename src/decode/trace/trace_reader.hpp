// The forms of an access log and the reader of its lines: the form named, or the first that
// the first line not blank fits (events, then regmap, then qemu: an event line would also pass
// for a QEMU event of another name), and from then on every line read as that form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "decode/trace/forms/regmap_lines.hpp"
#include "decode/trace/trace_line.hpp"

namespace hexlore {

enum class TraceForm : std::uint8_t { Qemu, Regmap, Events };

struct TraceFormName {
  std::string_view name;
  TraceForm form;
};

// The forms by the names --input takes.
inline constexpr std::array<TraceFormName, 3> kTraceForms{{
    {"qemu", TraceForm::Qemu},
    {"regmap", TraceForm::Regmap},
    {"events", TraceForm::Events},
}};

std::string_view trace_form_name(TraceForm form);

class TraceReader {
 public:
  // `form`: nullopt to detect it. `devices`: the base addresses of regmap's devices by name.
  TraceReader(std::optional<TraceForm> form, std::span<const DeviceBase> devices)
      : form_(form), devices_(devices) {}

  // The line read as the form; the first line read settles a form still open, and a line
  // that fits none of them is refused.
  TraceLine read(std::string_view line);

  // The form, once known.
  std::optional<TraceForm> form() const { return form_; }

 private:
  TraceLine read_as(TraceForm form, std::string_view line) const;

  std::optional<TraceForm> form_;
  std::span<const DeviceBase> devices_;
};

}  // namespace hexlore
