/*
 * Reads the values after an address one by one, checking width and separator before handing each
 * to a ValueRun that starts at that address.
 */
#include "decode/input/forms/value_line.hpp"

namespace hexlore {

bool is_value_size(std::size_t digits, std::size_t most_digits) {
  return digits <= most_digits && (digits == 2 || digits == 4 || digits == 8 || digits == 16);
}

LineResult read_spaced_values(HexScan& scan, Word address, DumpSink& sink,
                              std::string_view form_name, std::size_t most_digits) {
  ValueRun run(address);
  while (!scan.done()) {
    Word value = 0;
    std::size_t digits = 0;
    if (!scan.number(value, digits) || !is_value_size(digits, most_digits)) {
      return misfit(form_name);
    }
    if (run.digits() != 0 && digits != run.digits()) return misfit(form_name);
    if (!scan.skip(" ") && !scan.done()) return misfit(form_name);
    // Values earlier on the line have already gone to the run when a later one proves a misfit.
    if (Result<void> put = run.add(value, digits, sink); !put) return put;
  }
  if (run.digits() == 0) return misfit(form_name);
  return {};
}

}  // namespace hexlore
