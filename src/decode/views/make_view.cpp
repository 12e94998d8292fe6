/*
 * Creates the view for an output format and hands its ownership to the caller; only the fields
 * view takes `peripherals`, only the table view `one_line_tables`.
 */
#include "decode/views/make_view.hpp"

#include "decode/views/fields_view.hpp"
#include "decode/views/json_view.hpp"
#include "decode/views/line_view.hpp"
#include "decode/views/pairs_view.hpp"
#include "decode/views/table/table_view.hpp"

namespace hexlore {

std::unique_ptr<View> make_view(Format format, std::span<const Peripheral> peripherals,
                                bool one_line_tables) {
  switch (format) {
    case Format::Table:
      return std::make_unique<TableView>(one_line_tables);
    case Format::Fields:
      return std::make_unique<FieldsView>(peripherals);
    case Format::Json:
      // Leaves for the return after the switch, which also gives a value outside the listed
      // formats a JSON view.
      break;
    case Format::Pairs:
      return std::make_unique<PairsView>();
    case Format::Line:
      return std::make_unique<LineView>();
  }
  return std::make_unique<JsonView>();
}

}  // namespace hexlore
