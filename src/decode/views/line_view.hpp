// The line view of a decoded register, one line per register for people and logs:
// "GPIO.CTRL 0x40014004 = 0x00002002 OEOVER=0x2 FUNCSEL=uart0_tx", the register by its
// peripheral and name, its address and value as the header line writes them, then each field
// as NAME=VALUE, highest bits first as the fields view lists them: the value's name where the
// field has one, else the value as the fields view writes it. Bits that no field covers have
// no item; the register's value holds them. With two values the register's value reads
// "before→after" where the two differ, and only the fields that changed follow, each as
// NAME=BEFORE→AFTER; a register on one side only gives that side's value and fields, the
// value followed by the header line's note of the missing side (" (before: none)",
// " (after: none)").
//
// An event of a trace starts with its time, when the log has one, and "w" or "r":
// "12.345678 w UART0.CTRL 0x40004008 = 0x00000003 TXEN=0→1", the after value alone and the
// fields that the access changed; before a value is known, every field as "TXEN=?→1". A
// register of a trace's summary starts with its tally: "2 reads, 1 write: UART0.CTRL …".
//
// Names and value names are escaped as the page's escaper does; with the header colour on,
// the register's name, address and value are coloured as the header line colours them, and
// with styled cells each field's value is in the ink the fields view gives it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/layout.hpp"
#include "decode/printer.hpp"
#include "decode/views/paired_rows.hpp"

namespace hexlore {

class PresizedWriter;

class LineView final : public View {
 public:
  Result<void> print(const Located& found, Word value, Page& page) override;
  Result<void> print(const Located& found, const Change& change, Page& page) override;

 private:
  // The register's value as the line's start gives it.
  struct RegisterValue {
    std::optional<Word> before;  // where it differs from `now`: shown as "before→now"
    Word now = 0;
    std::string_view missing_side;  // the note after the value, empty when both sides are there
    std::string_view lead = {};     // what the line starts with: a trace's access or tally
  };

  // The bytes the start of the line takes, about: the register, its address and its value.
  // With the header colour on, the start is made here, into start_, coloured as the header
  // line colours those.
  std::size_t prepare_start(const Located& found, const RegisterValue& value, Page& page);
  // The start as prepare_start() made it, or plain.
  void put_start(PresizedWriter& line, const Located& found, const RegisterValue& value,
                 Page& page) const;
  // The line of `found` with the fields of rows_, each as its value shows it, after
  // `before` and an arrow when given.
  void print_fields(const Located& found, const RegisterValue& value, Page& page,
                    const std::string_view* before = nullptr);
  // The line of an event of a trace.
  void print_access(const Located& found, const Change& change, const AccessNote& access,
                    Page& page);
  // The line of `found` with the fields of `rows` that changed.
  void print_changed_fields(const Located& found, const RegisterValue& value,
                            std::span<const PairedRow> rows, Page& page);

  std::vector<BitSpan> rows_;
  PairedRows paired_;
  // A coloured start of the line, and the name and value of the register in it as one text
  // each, as the header renders them.
  std::string start_, name_, value_;
  std::string lead_;  // RegisterValue::lead of a trace's line
};

}  // namespace hexlore
