/*
 * Renders a finished fault report in two ways, as lines of text and as one JSON object, by
 * appending to a string the caller owns. Both printers take the sentence, bits and addresses as
 * the report holds them and decode nothing again. They walk the stacked frame through one shared
 * helper, so word names and order are the same in both. The JSON is put together by hand, which
 * leaves each helper responsible for its own quotes and commas.
 */
#include "decode/fault/fault_text.hpp"

#include <cstdio>
#include <string_view>

#include "decode/text/number_text.hpp"

namespace hexlore {

namespace {

void put_hex(std::string& out, FaultWord value) {
  out += NumberText::padded_hex(value).view();
}

// The frame's words as NAME and value, each by `put_word(name, value)`.
template <class PutWord>
void each_frame_word(const StackedFrame& frame, PutWord&& put_word) {
  // Names and values are matched by index alone, so the name table must follow the order of
  // `frame.basic` and be at least as long.
  for (std::size_t i = 0; i < frame.basic.size(); ++i)
    put_word(kBasicFrameNames[i], frame.basic[i]);
  for (std::size_t i = 0; i < frame.floating_point.size(); ++i) {
    // The last floating-point word is named FPSCR and those before it S0 upwards: 17 words give S0
    // to S15, then FPSCR. An empty list prints nothing.
    const bool last = i + 1 == frame.floating_point.size();
    // The name is a temporary string that dies after this call, so `put_word` must not keep a view
    // of it.
    put_word(last ? std::string("FPSCR") : std::string("S").append(std::to_string(i)),
             frame.floating_point[i]);
  }
}

void put_frame_line(const FaultReport& report, std::string& out) {
  if (!report.frame) {
    out += "Stacked frame: not read: " + report.frame_missing + "\n";
    return;
  }
  const StackedFrame& frame = *report.frame;
  out += "Stacked frame on the ";
  out += stack_words(frame.stack);
  out += " stack at ";
  put_hex(out, frame.address);
  out += ':';
  each_frame_word(frame, [&](std::string_view name, FaultWord value) {
    out += ' ';
    out += name;
    out += '=';
    put_hex(out, value);
  });
  out += '\n';
}

// Our own texts and the few a server's reply adds to a reason, as a JSON string.
void put_json_text(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Written as a string because JSON has no hexadecimal numbers.
void put_json_hex(std::string& out, FaultWord value) {
  out += '"';
  put_hex(out, value);
  out += '"';
}

void put_json_bits(const FaultReport& report, std::string& out) {
  out += "\"bits\":[";
  for (std::size_t i = 0; i < report.bits.size(); ++i) {
    // The pointers are followed unchecked, so the report must hold no null among its bits.
    const StatusBit& bit = *report.bits[i];
    if (i > 0) out += ',';
    out += "{\"register\":";
    put_json_text(out, bit.part);
    out += ",\"name\":";
    put_json_text(out, bit.name);
    out += ",\"bit\":" + std::to_string(bit.bit) + ",\"meaning\":";
    put_json_text(out, bit.meaning);
    out += '}';
  }
  out += ']';
}

void put_json_addresses(const FaultReport& report, std::string& out) {
  out += "\"addresses\":[";
  for (std::size_t i = 0; i < report.addresses.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"register\":";
    put_json_text(out, report.addresses[i].name);
    out += ",\"address\":";
    put_json_hex(out, report.addresses[i].address);
    out += '}';
  }
  out += ']';
}

// Writes both "frame" and "frame_missing" on every path, so a consumer can count on the two keys;
// at least one of them is null.
void put_json_frame(const FaultReport& report, std::string& out) {
  out += "\"frame\":";
  if (!report.frame) {
    out += "null,\"frame_missing\":";
    // An empty reason becomes null rather than "", which tells "no reason given" apart from a
    // text.
    if (report.frame_missing.empty()) {
      out += "null";
    } else {
      put_json_text(out, report.frame_missing);
    }
    return;
  }
  const StackedFrame& frame = *report.frame;
  out += "{\"stack\":";
  put_json_text(out, stack_words(frame.stack));
  out += ",\"address\":";
  put_json_hex(out, frame.address);
  out += ",\"extended\":";
  out += frame.floating_point.empty() ? "false" : "true";
  each_frame_word(frame, [&](std::string_view name, FaultWord value) {
    out += ',';
    put_json_text(out, name);
    out += ':';
    put_json_hex(out, value);
  });
  out += "},\"frame_missing\":null";
}

}  // namespace

void put_fault_lines(const FaultReport& report, std::string& out) {
  out += report.sentence + '\n';
  for (const StatusBit* bit : report.bits) {
    out += bit->part;
    out += '.';
    out += bit->name;
    out += ": ";
    out += bit->meaning;
    out += '\n';
  }
  for (const FaultAddress& address : report.addresses) {
    out += address.name;
    out += ": ";
    put_hex(out, address.address);
    out += '\n';
  }
  // In thread mode the text ends here, without a word on the frame or why it is absent. The JSON
  // form has no such cut and writes exception 0 and the frame members too.
  if (report.exception == 0) return;
  out += "Exception: " + exception_name(report.exception) + " (" +
         std::to_string(report.exception) + ")\n";
  put_frame_line(report, out);
}

void put_fault_json(const FaultReport& report, std::span<const std::string> registers,
                    std::string& out) {
  out += "{\"fault\":";
  put_json_text(out, report.sentence);
  out += ",\"exception\":" + std::to_string(report.exception) + ",\"exception_name\":";
  put_json_text(out, exception_name(report.exception));
  out += ',';
  put_json_bits(report, out);
  out += ',';
  put_json_addresses(report, out);
  out += ',';
  put_json_frame(report, out);
  out += ",\"registers\":[";
  for (std::size_t i = 0; i < registers.size(); ++i) {
    if (i > 0) out += ',';
    // Each entry goes in as it is, neither quoted nor escaped, so it must already be a complete
    // JSON object without a line break to keep the output on one line.
    out += registers[i];
  }
  out += "]}\n";
}

}  // namespace hexlore
