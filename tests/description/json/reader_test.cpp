/*
 * Checks the JSON description reader by turning each parse result into text and comparing it with
 * the exact text expected. outcome gives either a dump of the description or the error message
 * with its position, and most tests are tables of documents that run_cases sends through it.
 * with_registers and register_with build many of those documents, so expected columns depend on
 * the exact length of their text: a character added there shifts the positions in several tables.
 * Separate tests cover what a table cannot show, such as storage that moves, very deep nesting and
 * an allocation that fails.
 */
#include "description/json/reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/hwio.hpp"
#include "description/json/cursor.hpp"
#include "description/load.hpp"
#include "description/memory_limit.hpp"
#include "support/conformance.hpp"

namespace silkmap::parsers {
namespace {

// The macro has to expand to a string literal, because the path is formed by joining two adjacent
// literals at compile time.
const std::string kData = HEXLORE_TEST_DATA "/json";

// One "0x%08x, // NAME" line per register, in description order.
std::string register_listing(const Hwio& hwio) {
  // Peripherals add no line of their own, so registers of neighbouring peripherals run on without
  // a break and an empty description gives an empty string.
  std::string out;
  for (const Peripheral& peripheral : hwio.peripherals) {
    for (const Register& reg : peripheral.registers) {
      char address[32];
      // The cast makes the argument match %llx whatever integer type the address has. Eight digits
      // are a minimum: a 64-bit address prints up to sixteen, which with the prefix and the
      // terminator takes 19 of the 32 bytes.
      std::snprintf(address, sizeof address, "0x%08llx", static_cast<unsigned long long>(reg.addr));
      out += std::string(address) + ", // " + std::string(reg.name) + "\n";
    }
  }
  return out;
}

// Gives the spelling that dump prints, which is also the spelling the JSON documents use for the
// variant.
const char* perm_name(RegisterPerm perm) {
  switch (perm) {
    case RegisterPerm::Read:
      return "Read";
    case RegisterPerm::Write:
      return "Write";
    case RegisterPerm::ReadWrite:
      return "ReadWrite";
  }
  // Reached only by a value outside the three enumerators. With no default label above, a compiler
  // can still warn when a new enumerator has no case.
  return "?";
}

// Every field of every record, one record a line.
std::string dump(const Hwio& hwio) {
  // Indentation grows by one space per level, so a record that ends up under the wrong parent
  // changes the text. An empty list adds no line. Numbers are decimal and names go out unescaped,
  // so a line feed in a name really breaks the line.
  std::ostringstream out;
  out << "hwio " << hwio.name << "\n";
  for (const Peripheral& p : hwio.peripherals) {
    out << " peripheral " << p.name << " " << p.addr << "\n";
    for (const Register& r : p.registers) {
      out << "  register " << r.name << " " << r.addr << " " << r.offset << " " << r.width << " "
          << r.reset_value << " " << perm_name(r.perm) << "\n";
      for (const Field& f : r.fields) {
        out << "   field " << f.name << " " << f.mask << "\n";
        for (const FieldValue& v : f.values) {
          out << "    value " << v.name << " " << v.value << " " << (v.applied ? "true" : "false")
              << "\n";
        }
      }
    }
  }
  return out.str();
}

// The dump of the description, or "error: " and the message.
std::string outcome(std::string_view document) {
  // The description is turned into an owned string while it is still alive, so the caller may drop
  // the document and compare the text later.
  Result<Hwio> hwio = parse_json(document);
  if (!hwio) return "error: " + hwio.error().message();
  return dump(*hwio);
}

// ---------------------------------------------------------------------------------------
// The conformance documents: each with the exact message or register listing it gives.

TEST(JsonReaderConformance, EveryDocumentGivesItsExactResult) {
  const std::vector<hexlore::testing::ConformanceRow> rows =
      hexlore::testing::read_conformance_rows(kData + "/expected.tsv");
  // Pins the number of rows, since a table that came back short or empty would otherwise let the
  // loop pass with little or nothing checked.
  ASSERT_EQ(rows.size(), 41u);
  for (const hexlore::testing::ConformanceRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Goes through load_description instead of parse_json, so these rows also exercise reading a
    // real file and choosing its reader.
    Result<Hwio> hwio = load_description(kData + "/cases/" + row.name);
    if (row.kind == "error") {
      // The streamed listing is evaluated only when the assertion fails, that is, when there is a
      // description to dereference. The same holds for the error message in the other branch.
      ASSERT_FALSE(hwio) << register_listing(*hwio);
      EXPECT_EQ(hwio.error().message(), row.text);
    } else {
      // A row whose kind is neither of the two words fails here instead of being taken for a
      // listing.
      ASSERT_EQ(row.kind, "ok");
      ASSERT_TRUE(hwio) << hwio.error().message();
      EXPECT_EQ(register_listing(*hwio), row.text);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Edge cases the conformance documents leave out. Most put one value into a register.

struct Case {
  // Goes into the failure trace; it is the only thing that tells rows of one table apart in a
  // report.
  const char* what;
  std::string document;
  std::string expected;  // the dump, or "error: " and the message
};

// Uses a non-fatal check, so one failing row does not hide the rows after it.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome(c.document), c.expected);
  }
}

// The register list sits at column 62 of the document.
std::string with_registers(const std::string& registers) {
  // The fixed text before the list is 61 characters long. The argument is pasted in as raw JSON,
  // so a caller can pass several registers, a broken one or nothing at all.
  return R"({"name":"x","peripherals":[{"name":"P","addr":0,"registers":[)" + registers + "]}]}";
}

// The arguments are raw JSON text, not values: perm needs its own quotes, and malformed numbers or
// whole objects can be passed as they are.
std::string register_with(const std::string& addr, const std::string& width = "32",
                          const std::string& perm = R"("Read")") {
  // The keys stand in the same order as the elements of the array form. With a one-digit address
  // and the defaults the text is 85 characters long, which fills columns 62 to 146 inside
  // with_registers.
  return R"({"name":"R","addr":)" + addr + R"(,"offset":0,"width":)" + width +
         R"(,"reset_value":0,"perm":)" + perm + R"(,"fields":[]})";
}

// The counterpart of register_with for input that parses. Here perm is the bare variant name
// without quotes, and the offset and reset value are the zeros that register_with writes.
std::string one_register_dump(const std::string& addr, const std::string& width = "32",
                              const std::string& perm = "Read") {
  return "hwio x\n peripheral P 0\n  register R " + addr + " 0 " + width + " 0 " + perm + "\n";
}

// register_with puts the value of `addr` at column 82, `width` after the address.
std::string at(int column) {
  // Fits only errors on the first line; cases with a line feed before the error spell their
  // position out.
  return " at line 1 column " + std::to_string(column);
}

// The form of a number decides its type before its size is checked against the field. A fraction
// or an exponent makes it a float, so `1e3` is refused although it equals 1000. So do `-0` and
// integers below the i64 range or above the u64 range, which is why 18446744073709551616 as a
// width is called a floating point and not a value too large.
TEST(JsonReaderNumbers, WordsAcceptOnlyUnsignedDecimalIntegers) {
  // A number of the wrong type is reported at its last character: the address text begins in
  // column 81, so `0.5` gives column 83. A malformed one is reported where a digit was missing: in
  // `5.` that is the comma, also column 83. Floats are printed back from the parsed double, hence
  // `70.0` for `7E1`. 1e400 overflows and is an error, while 1e-400 underflows quietly to `0.0`.
  const std::vector<Case> cases = {
      {"zero", with_registers(register_with("0")), one_register_dump("0")},
      {"one digit", with_registers(register_with("9")), one_register_dump("9")},
      {"one digit and a fraction", with_registers(register_with("0.5")),
       "error: invalid type: floating point `0.5`, expected u64" + at(83)},
      {"one digit and a capital exponent", with_registers(register_with("7E1")),
       "error: invalid type: floating point `70.0`, expected u64" + at(83)},
      {"one digit and a point", with_registers(register_with("5.")),
       "error: invalid number" + at(83)},
      {"largest u64", with_registers(register_with("18446744073709551615")),
       one_register_dump("18446744073709551615")},
      {"minus zero is a float", with_registers(register_with("-0")),
       "error: invalid type: floating point `-0.0`, expected u64" + at(82)},
      {"exponent", with_registers(register_with("1e3")),
       "error: invalid type: floating point `1000.0`, expected u64" + at(83)},
      {"signed exponent", with_registers(register_with("1E+2")),
       "error: invalid type: floating point `100.0`, expected u64" + at(84)},
      {"small exponent", with_registers(register_with("1e-7")),
       "error: invalid type: floating point `1e-7`, expected u64" + at(84)},
      {"tiny", with_registers(register_with("2.5e-300")),
       "error: invalid type: floating point `2.5e-300`, expected u64" + at(88)},
      {"1e16 switches to scientific", with_registers(register_with("1e16")),
       "error: invalid type: floating point `1e+16`, expected u64" + at(84)},
      {"1e-5 stays plain", with_registers(register_with("0.00001")),
       "error: invalid type: floating point `0.00001`, expected u64" + at(87)},
      {"fraction and exponent", with_registers(register_with("123.456e1")),
       "error: invalid type: floating point `1234.56`, expected u64" + at(89)},
      {"smallest i64 is an integer", with_registers(register_with("-9223372036854775808")),
       "error: invalid value: integer `-9223372036854775808`, expected u64" + at(100)},
      {"below i64 is a float", with_registers(register_with("-9223372036854775809")),
       "error: invalid type: floating point `-9.223372036854776e+18`, expected u64" + at(100)},
      {"too large for a double", with_registers(register_with("1e400")),
       "error: number out of range" + at(85)},
      {"too large negative", with_registers(register_with("-1e400")),
       "error: number out of range" + at(86)},
      {"too small for a double is zero", with_registers(register_with("1e-400")),
       "error: invalid type: floating point `0.0`, expected u64" + at(86)},
      {"fraction without digits", R"({"name":"n","peripherals":[1.5e]})",
       "error: invalid number" + at(32)},
      {"largest width", with_registers(register_with("1", "4294967295")),
       one_register_dump("1", "4294967295")},
      {"width beyond u64", with_registers(register_with("1", "18446744073709551616")),
       "error: invalid type: floating point `1.8446744073709552e+19`, expected u32" + at(121)},
      {"negative width", with_registers(register_with("1", "-1")),
       "error: invalid value: integer `-1`, expected u32" + at(103)},
  };
  run_cases(cases);
}

TEST(JsonReaderNumbers, EveryDigitCountReadsBack) {
  // Numbers of 1 to 20 digits, both near the end of the document and far from it.
  std::vector<std::string> numbers;
  // Grows by one digit per round, giving the largest number of each length: 9, 99, 999 and so on.
  std::string nines;
  for (int digits = 1; digits <= 20; ++digits) {
    nines += '9';
    // Twenty nines exceed the largest u64, 18446744073709551615, so that length is left out here.
    if (digits < 20) numbers.push_back(nines);
    // The smallest number of each length. The 20-digit one, 10000000000000000000, still fits in a
    // u64.
    numbers.push_back("1" + std::string(static_cast<std::size_t>(digits - 1), '0'));
    // Mixed digits would expose digits swapped or weighted wrongly, which runs of equal digits can
    // hide. The source has 19 digits, so the last round repeats the 19-digit number.
    numbers.push_back(std::string("1234567890123456789").substr(0, std::min(digits, 19)));
  }
  for (const std::string& number : numbers) {
    SCOPED_TRACE(number);
    // The unknown key `pad` is skipped by the reader and serves only to keep bytes after the
    // number. The number is the peripheral's address here.
    const std::string far =
        R"({"name":"x","peripherals":[["P",)" + number + R"(,[]]],"pad":"............."})";
    EXPECT_EQ(outcome(far), "hwio x\n peripheral P " + number + "\n");
    // Only an empty list and closing brackets follow the number, which is a field's mask here, so
    // a reader that fetches several digits at once has little room left.
    const std::string near = R"(["x",[["P",0,[["R",1,0,32,0,"Read",[["F",)" + number + ",[]]]]]]]]";
    EXPECT_EQ(outcome(near),
              "hwio x\n peripheral P 0\n  register R 1 0 32 0 Read\n   field F " + number + "\n");
  }
}

// After the `null` of the object form only a closing brace is accepted, so a second key and a
// trailing comma fail alike. Both are reported in column 139, the last letter of `null`, not at
// the comma in 140. An unknown variant is reported at the closing quote of its name, before the
// value is looked at: `Reed` with its quotes covers columns 129 to 134.
TEST(JsonReaderPerm, StringOrOneKeyObjectWithNull) {
  // The perm value starts at column 128.
  const std::vector<Case> cases = {
      {"object form", with_registers(register_with("1", "32", R"({"ReadWrite":null})")),
       one_register_dump("1", "32", "ReadWrite")},
      {"empty object", with_registers(register_with("1", "32", "{}")),
       "error: expected value" + at(129)},
      {"two keys", with_registers(register_with("1", "32", R"({"Read":null,"Write":null})")),
       "error: expected value" + at(139)},
      {"trailing comma", with_registers(register_with("1", "32", R"({"Read":null,})")),
       "error: expected value" + at(139)},
      {"value not null", with_registers(register_with("1", "32", R"({"Read":true})")),
       "error: invalid type: boolean `true`, expected unit" + at(139)},
      {"key not a string", with_registers(register_with("1", "32", R"({1:null})")),
       "error: key must be a string" + at(129)},
      {"unknown key", with_registers(register_with("1", "32", R"({"Reed":null})")),
       "error: unknown variant `Reed`, expected one of `Read`, `Write`, `ReadWrite`" + at(134)},
      {"missing colon", with_registers(register_with("1", "32", R"({"Read" null})")),
       "error: expected `:`" + at(136)},
      {"null", with_registers(register_with("1", "32", "null")), "error: expected value" + at(128)},
      {"array", with_registers(register_with("1", "32", "[]")), "error: expected value" + at(128)},
      {"end of input after the brace",
       R"({"name":"x","peripherals":[{"name":"P","addr":0,"registers":[{"perm":{)",
       "error: EOF while parsing an object" + at(70)},
  };
  run_cases(cases);
}

// Too few elements are reported at the closing bracket together with the number found. Once the
// last element is read, a comma is already an error: followed by the bracket it is a trailing
// comma, followed by anything else it is trailing characters. Object forms report the first
// missing field in declaration order, so `{}` names only `name`.
TEST(JsonReaderRecords, ArrayFormsHaveExactlyTheFieldCount) {
  // Leaves the field list and the register open, so each case has to supply `]}` itself. Inside
  // with_registers this text ends in column 144 and the first field starts in 145, which puts the
  // closing bracket of `["F",1]` in column 151.
  const std::string field_prefix =
      R"({"name":"R","addr":1,"offset":0,"width":32,"reset_value":0,"perm":"Read","fields":[)";
  // Positions count from column 1 and start again after a line feed: in the case with text on
  // another line, the `x` stands after one space and so in column 2. For a list given as a map the
  // column is that of the colon, 26, because the brace has not been consumed when the type is
  // refused.
  const std::vector<Case> cases = {
      {"Hwio short", R"(["x"])",
       "error: invalid length 1, expected struct Hwio with 2 elements" + at(5)},
      {"Hwio long", R"(["x",[],1])", "error: trailing characters" + at(9)},
      {"Hwio trailing comma", R"(["x",[],])", "error: trailing comma" + at(9)},
      {"Peripheral short", R"({"name":"x","peripherals":[["P",0]]})",
       "error: invalid length 2, expected struct Peripheral with 3 elements" + at(34)},
      {"Peripheral long", R"({"name":"x","peripherals":[["P",0,[],"extra"]]})",
       "error: trailing characters" + at(38)},
      {"Peripheral trailing comma", R"({"name":"x","peripherals":[["P",0,[],]]})",
       "error: trailing comma" + at(38)},
      {"Register short", with_registers(R"(["R",1,0,32,0,"Read"])"),
       "error: invalid length 6, expected struct Register with 7 elements" + at(82)},
      {"Register trailing comma", with_registers(R"(["R",1,0,32,0,"Read",[],])"),
       "error: trailing comma" + at(86)},
      {"Register empty", with_registers("[]"),
       "error: invalid length 0, expected struct Register with 7 elements" + at(63)},
      {"Field short", with_registers(field_prefix + R"(["F",1]]})"),
       "error: invalid length 2, expected struct Field with 3 elements" + at(151)},
      {"Field long", with_registers(field_prefix + R"(["F",1,[],null]]})"),
       "error: trailing characters" + at(155)},
      {"Field trailing comma", with_registers(field_prefix + R"(["F",1,[],]]})"),
       "error: trailing comma" + at(155)},
      {"FieldValue long",
       with_registers(field_prefix + R"({"name":"F","mask":1,"values":[["V",1,true,0]]}]})"),
       "error: trailing characters" + at(188)},
      {"FieldValue trailing comma",
       with_registers(field_prefix + R"({"name":"F","mask":1,"values":[["V",1,true,]]}]})"),
       "error: trailing comma" + at(188)},
      {"root as string", R"("x")",
       "error: invalid type: string \"x\", expected struct Hwio" + at(3)},
      {"list as map", R"({"name":"n","peripherals":{}})",
       "error: invalid type: map, expected a sequence" + at(26)},
      {"first missing field of the root", "{}", "error: missing field `name`" + at(2)},
      {"trailing comma in a record", R"({"name":"n","peripherals":[],})",
       "error: trailing comma" + at(30)},
      {"end of input in a record", R"({"name":"n")", "error: EOF while parsing an object" + at(11)},
      {"end of input after a comma", R"({"name":"n",)",
       "error: EOF while parsing a value" + at(12)},
      {"text after the root", R"({"name":"n","peripherals":[]}x)",
       "error: trailing characters" + at(30)},
      {"text after the root on another line", "{\"name\":\"n\",\"peripherals\":[]} \n x",
       "error: trailing characters at line 2 column 2"},
      {"white space around the root", " \t\r\n{\"name\":\"n\",\"peripherals\":[]}\r\n\n ",
       "hwio n\n"},
      {"expected ident",
       R"({"name":"x","peripherals":[["P",0,[["R",1,0,32,0,"Read",[["F",1,[["V",1,tru]]]]]]]]})",
       "error: expected ident" + at(76)},
  };
  run_cases(cases);
}

// Two records may be separated by white space on either side of the comma, and the forms of
// neighbours are independent. The tables vary only what follows the first register, so a wrong
// result points at the handling of the separator.
TEST(JsonReaderRecords, ListsOfRecordsByTheirSeparators) {
  // The second register starts at column 148, right after the comma of the first.
  const std::string r = register_with("1");
  // Repeats the opening text of with_registers without the closing brackets, so that the input can
  // end exactly at the point a case is about.
  const std::string prefix = R"({"name":"x","peripherals":[{"name":"P","addr":0,"registers":[)";
  // Despite its name this covers just the first register and its parents; each case that parses
  // appends the line of its second register.
  const std::string two = "hwio x\n peripheral P 0\n  register R 1 0 32 0 Read\n";
  // The first register ends in column 146, so a comma directly after it is column 147. Without a
  // comma, the next brace is reported in 147 itself; with one space between, in 148. Where the
  // input ends, the position is that of the last byte: 146 after the record, 147 after the comma,
  // 148 after the second brace.
  const std::vector<Case> cases = {
      {"compact", with_registers(r + "," + r), two + "  register R 1 0 32 0 Read\n"},
      {"space after the comma", with_registers(r + ", " + r), two + "  register R 1 0 32 0 Read\n"},
      {"space before the comma", with_registers(r + " ," + r),
       two + "  register R 1 0 32 0 Read\n"},
      {"line break after the comma", with_registers(r + ",\n" + r),
       two + "  register R 1 0 32 0 Read\n"},
      {"array form after the comma", with_registers(r + R"(,["S",2,0,32,0,"Write",[]])"),
       two + "  register S 2 0 32 0 Write\n"},
      {"trailing comma", with_registers(r + ","), "error: trailing comma" + at(148)},
      {"trailing comma and space", with_registers(r + ", "), "error: trailing comma" + at(149)},
      {"no comma", with_registers(r + r), "error: expected `,` or `]`" + at(147)},
      {"space and no comma", with_registers(r + " " + r), "error: expected `,` or `]`" + at(148)},
      {"two commas", with_registers(r + ",," + r), "error: expected value" + at(148)},
      {"not a record", with_registers(r + ",1"),
       "error: invalid type: integer `1`, expected struct Register" + at(148)},
      {"brace and then the list's end", with_registers(r + ",{"),
       "error: key must be a string" + at(149)},
      {"empty record", with_registers(r + ",{}"), "error: missing field `name`" + at(149)},
      {"record with its name only", with_registers(r + R"(,{"name":"S"})"),
       "error: missing field `addr`" + at(159)},
      {"end of input after the brace", prefix + r + ",{",
       "error: EOF while parsing an object" + at(148)},
      {"end of input after the comma", prefix + r + ",",
       "error: EOF while parsing a value" + at(147)},
      {"end of input after a record", prefix + r, "error: EOF while parsing a list" + at(146)},
  };
  run_cases(cases);
}

// Fields also come out of declaration order here, down to `peripherals` before the root's `name`,
// so a reader that relied on the order of keys would fail.
TEST(JsonReaderRecords, ReadsEveryFieldOfEveryRecordKind) {
  // Object and array forms, all three perm variants in both of their forms, escapes in
  // names, empty lists at every level, and two registers sharing name and address.
  const std::string document = R"({
    "peripherals": [
      ["EMPTY", 0, []],
      {"addr": 8192, "name": "P\u00e9", "registers": [
        ["R0", 8196, 4, 8, 255, "Write", [
          ["F", 3, [["A", 0, true], {"applied": false, "value": 18446744073709551615, "name": "B"}]],
          {"values": [], "mask": 0, "name": "NOVALS"}]],
        {"name": "R0", "addr": 8196, "offset": 0, "width": 0, "reset_value": 1,
         "perm": {"ReadWrite": null}, "fields": []},
        {"fields": [], "perm": "Read", "reset_value": 2, "width": 32, "offset": 8,
         "addr": 1, "name": "n\"\\\/\b\f\n\r\t\ud83d\ude00"},
        ["W", 2, 0, 16, 0, {"Write" : null}, []],
        ["RW", 3, 0, 16, 0, "ReadWrite", []],
        ["RO", 4, 0, 16, 0, {"Read":null}, []]]}],
    "name": "chip"})";
  // The escaped name shows up decoded: its line feed and carriage return are real characters in
  // the middle of the expected line, and the surrogate pair d83d de00 becomes the four UTF-8 bytes
  // of U+1F600. Both registers called R0 are kept, in document order.
  EXPECT_EQ(outcome(document),
            "hwio chip\n"
            " peripheral EMPTY 0\n"
            " peripheral P\xC3\xA9 8192\n"
            "  register R0 8196 4 8 255 Write\n"
            "   field F 3\n"
            "    value A 0 true\n"
            "    value B 18446744073709551615 false\n"
            "   field NOVALS 0\n"
            "  register R0 8196 0 0 1 ReadWrite\n"
            "  register n\"\\/\b\f\n\r\t\xF0\x9F\x98\x80 1 8 32 2 Read\n"
            "  register W 2 0 16 0 Write\n"
            "  register RW 3 0 16 0 ReadWrite\n"
            "  register RO 4 0 16 0 Read\n");
}

TEST(JsonReaderRecords, DenseDocumentsOutgrowTheirReserveAndKeepEveryList) {
  // Records in array form with short names are several times denser than descriptions
  // usually are, so every record array grows during the parse and may move; each list has
  // to end up with its own children all the same.
  std::string document = R"(["x",[["P",0,[)";
  std::string expected = "hwio x\n peripheral P 0\n";
  // Builds the input and the expected dump side by side. The remainders below yield 6000 fields
  // and 9000 values in total.
  for (int r = 0; r < 3000; ++r) {
    const std::string reg = std::to_string(r);
    document += (r > 0 ? ",[\"R" : "[\"R") + reg + "\"," + reg + ",0,32,0,\"Read\",[";
    expected += "  register R" + reg + " " + reg + " 0 32 0 Read\n";
    // Zero to four fields per register, so empty and filled lists alternate. Register 7 gets 7 % 5
    // = 2 fields.
    for (int f = 0; f < r % 5; ++f) {
      const std::string field = std::to_string(f);
      document += (f > 0 ? ",[\"F" : "[\"F") + field + "\"," + field + ",[";
      expected += "   field F" + field + " " + field + "\n";
      // The number of values depends on both counters, so neighbouring lists differ in length and
      // a mix-up shows. In register 7, F0 gets 7 % 4 = 3 values and F1 gets 8 % 4 = 0.
      for (int v = 0; v < (r + f) % 4; ++v) {
        const std::string value = std::to_string(v);
        document += (v > 0 ? ",[\"V" : "[\"V") + value + "\"," + value + ",true]";
        expected += "    value V" + value + " " + value + " true\n";
      }
      // Closes the list of values, then the field.
      document += "]]";
    }
    // Closes the list of fields, then the register.
    document += "]]";
  }
  // Closes the four brackets of the opening text: registers, peripheral, peripherals and root.
  document += "]]]]";
  EXPECT_EQ(outcome(document), expected);
}

// A description has to hand its storage over when it is moved: names and child lists refer to
// memory that must stay where it is, or they would dangle.
TEST(JsonReaderRecords, ViewsStayValidAfterTheDescriptionMoves) {
  Result<Hwio> loaded = parse_json(
      R"({"name":"chip","peripherals":[{"name":"P","addr":1,"registers":[
         {"name":"R","addr":2,"offset":0,"width":32,"reset_value":0,"perm":"Read",
          "fields":[{"name":"F","mask":1,"values":[["V",1,false]]}]}]}]})");
  ASSERT_TRUE(loaded) << loaded.error().message();
  // Taken before the moves, because the original can no longer be relied on afterwards.
  const std::string before = dump(*loaded);
  // These raw addresses are compared after the moves. Equal text alone would also pass if the
  // contents had been copied to a new place.
  const char* name_bytes = loaded->name.data();
  const Register* reg = loaded->peripherals.data()->registers.data();

  // Covers move construction here and move assignment below, since either could leave views behind
  // on its own.
  Hwio moved = std::move(*loaded);
  Hwio assigned;
  assigned = std::move(moved);
  // Replacing the source also destroys what it still held, so a view that pointed into it would be
  // caught by the checks that follow or by a memory checker.
  loaded = Result<Hwio>(Hwio{});  // the moved-from original is gone

  EXPECT_EQ(dump(assigned), before);
  EXPECT_EQ(assigned.name.data(), name_bytes);
  EXPECT_EQ(assigned.peripherals[0].registers.data(), reg);
  EXPECT_EQ(assigned.peripherals[0].registers[0].fields[0].values[0].name, "V");
}

TEST(JsonReaderKeys, KeysAreDecodedBeforeTheyAreMatched) {
  // A duplicate is reported just before its colon, after any white space, and takes precedence
  // over a missing colon: in `"name"}` the error is still the duplicate, at the brace. The literal
  // with \xFF is split because the `a` that follows is a hex digit and would otherwise become part
  // of the escape.
  const std::vector<Case> cases = {
      {"escaped field name", R"({"n\u0061me":"n","peri\u0070herals":[]})", "hwio n\n"},
      {"white space around colons and commas", "{ \"name\" :\t\"n\" ,\r\n\"peripherals\"\n: [ ] }",
       "hwio n\n"},
      {"duplicate after decoding", R"({"name":"n","n\u0061me":"m","peripherals":[]})",
       "error: duplicate field `name`" + at(23)},
      {"duplicate position covers white space up to the colon",
       "{\"name\":\"n\",\"name\" \n :\"m\",\"peripherals\":[]}",
       "error: duplicate field `name` at line 2 column 1"},
      {"duplicate before a closing brace", R"({"name":"n","name"})",
       "error: duplicate field `name`" + at(19)},
      {"unknown key with invalid UTF-8",
       "{\"n\xFF"
       "ame\":1,\"name\":\"n\",\"peripherals\":[]}",
       "error: invalid unicode code point" + at(8)},
      {"key not a string", R"({"name":"n",1:2})", "error: key must be a string" + at(13)},
      // Keys compared as bytes while they come in declaration order, then decoded.
      {"unknown key between fields in order", R"({"name":"n","x":1,"peripherals":[]})", "hwio n\n"},
      {"key longer than the next field's", R"({"names":"m","name":"n","peripherals":[]})",
       "hwio n\n"},
      {"key shorter than the next field's", R"({"nam":1,"name":"n","peripherals":[]})", "hwio n\n"},
      {"end of input inside the next key", R"({"name":"n","periph)",
       "error: EOF while parsing a string" + at(19)},
      {"missing field after the fields in order", R"({"name":"n"})",
       "error: missing field `peripherals`" + at(12)},
  };
  run_cases(cases);
}

// UTF-8 is checked once the whole string has been read, so a bad escape later in the string wins
// over an invalid byte before it, and the encoding error is reported at the closing quote.
TEST(JsonReaderStrings, EscapesAndUtf8) {
  const std::vector<Case> cases = {
      {"lone leading surrogate", R"({"name":"a\ud800x","peripherals":[]})",
       "error: unexpected end of hex escape" + at(17)},
      {"lone trailing surrogate", R"({"name":"a\udc00","peripherals":[]})",
       "error: lone leading surrogate in hex escape" + at(16)},
      {"leading surrogate without its pair", R"({"name":"a\ud800\u0041","peripherals":[]})",
       "error: lone leading surrogate in hex escape" + at(22)},
      {"bad hex digit", R"({"name":"a\u12G4","peripherals":[]})", "error: invalid escape" + at(16)},
      {"end of input in a hex escape", R"({"name":"a\u12)",
       "error: EOF while parsing a string" + at(14)},
      {"raw line feed in a read string", "{\"name\":\"a\nb\",\"peripherals\":[]}",
       "error: control character (\\u0000-\\u001F) found while parsing a string at line 2 column "
       "0"},
      {"control byte in a skipped string",
       "{\"x\":\"a\x01"
       "b\",\"name\":\"n\",\"peripherals\":[]}",
       "error: control character (\\u0000-\\u001F) found while parsing a string" + at(7)},
      {"raw line feed in a skipped string", "{\"x\":\"a\nb\",\"name\":\"n\",\"peripherals\":[]}",
       "error: control character (\\u0000-\\u001F) found while parsing a string" + at(7)},
      {"invalid UTF-8 in a skipped string",
       "{\"x\":\"\xFF\xC0\xED\xA0\x80\",\"name\":\"n\",\"peripherals\":[]}", "hwio n\n"},
      {"invalid UTF-8 reported after a later error", "{\"name\":\"\xFF\\q\",\"peripherals\":[]}",
       "error: invalid escape" + at(12)},
      {"overlong encoding", "{\"name\":\"\xC0\xAF\",\"peripherals\":[]}",
       "error: invalid unicode code point" + at(12)},
      {"encoded surrogate", "{\"name\":\"\xED\xA0\x80\",\"peripherals\":[]}",
       "error: invalid unicode code point" + at(13)},
      {"truncated sequence", "{\"name\":\"\xE2\x82\",\"peripherals\":[]}",
       "error: invalid unicode code point" + at(12)},
      {"valid multi-byte text", "{\"name\":\"\xE2\x82\xAC\xF0\x9F\x98\x80\",\"peripherals\":[]}",
       "hwio \xE2\x82\xAC\xF0\x9F\x98\x80\n"},
      {"string in a message is escaped",
       R"({"name":"n","peripherals":[{"name":"P","addr":"a\u0301\u200b\ue000\u00a0\t\"\\\u0000\u00e9\u001b'","registers":[]}]})",
       "error: invalid type: string "
       "\"a\\u{301}\\u{200b}\\u{e000}\\u{a0}\\t\\\"\\\\\\0\xC3\xA9\\u{1b}'\", expected u64" +
           at(98)},
      {"variant name stands raw", with_registers(register_with("1", "32", R"("a\"b")")),
       "error: unknown variant `a\"b`, expected one of `Read`, `Write`, `ReadWrite`" + at(133)},
  };
  run_cases(cases);
}

// String content is scanned sixteen or eight bytes at a time, then byte by byte near the
// end of the document: each byte that stops a run must be found at every offset of a block,
// in the text of a record (followed by more of the document, or right before its end) and
// in a skipped string.
TEST(JsonReaderStrings, EveryStopByteAtEveryOffsetOfABlock) {
  // One row serves three documents. An empty message marks text that reads well; skipped_ok is
  // separate because invalid UTF-8 fails in a string that is read and passes in one that is
  // skipped.
  struct Stop {
    const char* what;
    std::string raw;      // as it stands in the document, after k bytes of plain text
    std::string decoded;  // the text read, or empty for an error
    std::string message;  // the error when the text is read
    int column_after;     // the error's column minus k, for a text that starts at column 10
    bool skipped_ok;      // whether the same bytes pass in a skipped string
    int skipped_column;   // the error's column minus k there, for a string at column 7
  };
  const std::string control = "control character (\\u0000-\\u001F) found while parsing a string";
  // Example for the bad escape with k = 5: the opening text takes 9 columns and the plain bytes
  // reach 14, so the backslash is 15 and the `q` is 16, which is k + 11. In the skipped string the
  // text starts in column 7, so the `q` is 13, or k + 8. Literals are split before a `b` because
  // it would extend the hex escape.
  const std::vector<Stop> stops = {
      {"closing quote", "", "", "", 0, true, 0},
      {"escaped quote", "\\\"b", "\"b", "", 0, true, 0},
      {"escaped backslash", "\\\\b", "\\b", "", 0, true, 0},
      {"two-byte UTF-8",
       "\xC3\xA9"
       "b",
       "\xC3\xA9"
       "b",
       "", 0, true, 0},
      {"four-byte UTF-8", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "", 0, true, 0},
      {"control byte",
       "\x01"
       "b",
       "", control, 10, false, 6},
      {"raw tab", "\tb", "", control, 10, false, 6},
      {"DEL is plain",
       "\x7F"
       "b",
       "\x7F"
       "b",
       "", 0, true, 0},
      {"invalid UTF-8",
       "\xFF"
       "b",
       "", "invalid unicode code point", 12, true, 0},
      {"bad escape", "\\qb", "", "invalid escape", 11, false, 8},
  };
  // 48 offsets span three blocks of sixteen bytes or six of eight, so a stop byte falls on each
  // position of a block, in the first block and in later ones.
  for (int k = 0; k < 48; ++k) {
    const std::string plain(static_cast<std::size_t>(k), 'a');
    for (const Stop& stop : stops) {
      SCOPED_TRACE(std::string(stop.what) + " after " + std::to_string(k) + " bytes");
      const std::string text = plain + stop.raw;
      const bool ok = stop.message.empty();
      const std::string error = "error: " + stop.message + at(k + stop.column_after);
      // Here more of the document follows the string, which leaves room for reading whole blocks
      // past short texts.
      EXPECT_EQ(outcome(R"({"name":")" + text + R"(","peripherals":[]})"),
                ok ? "hwio " + plain + stop.decoded + "\n" : error);
      // The same text right before the end of the document, 17 bytes further on.
      EXPECT_EQ(outcome(R"({"peripherals":[],"name":")" + text + R"("})"),
                ok ? "hwio " + plain + stop.decoded + "\n"
                   : "error: " + stop.message + at(k + stop.column_after + 17));
      // The skipped string comes before the known keys, so `hwio n` also proves that reading
      // resumed right after its closing quote.
      EXPECT_EQ(
          outcome(R"({"x":")" + text + R"(","name":"n","peripherals":[]})"),
          stop.skipped_ok ? "hwio n\n" : "error: " + stop.message + at(k + stop.skipped_column));
    }
    // Cut inside the string: the end of input at every offset.
    EXPECT_EQ(outcome(R"({"name":")" + plain), "error: EOF while parsing a string" + at(9 + k));
    // The same cut in a skipped string, whose opening text is 6 bytes long, so the last byte is in
    // column 6 + k.
    EXPECT_EQ(outcome(R"({"x":")" + plain), "error: EOF while parsing a string" + at(6 + k));
  }
}

// Skipped values must still be well-formed JSON, but limits of the description do not apply to
// them: `1e999` passes here, though a number out of range is an error as an address.
TEST(JsonReaderSkipping, UnknownValuesAreCheckedButNotKept) {
  // Completes a document whose unknown keys come first. The other cases put `x` last instead, so
  // that its value starts in column 34.
  const std::string tail = R"("name":"n","peripherals":[]})";
  // Commas are reported differently here than in records: a trailing comma gives `expected value`
  // in an array and `key must be a string` in an object, each at the closing bracket. For `[1,]`
  // that is column 37.
  const std::vector<Case> cases = {
      {"scalars of any size",
       R"({"a":1e999,"b":-0.5E-999,"c":123456789012345678901234567890,"d":[true,false,null,""],)" +
           tail,
       "hwio n\n"},
      {"trailing comma in an array", R"({"name":"n","peripherals":[],"x":[1,]})",
       "error: expected value" + at(37)},
      {"trailing comma in an object", R"({"name":"n","peripherals":[],"x":{"a":1,}})",
       "error: key must be a string" + at(41)},
      {"missing comma", R"({"name":"n","peripherals":[],"x":[1 2]})",
       "error: expected `,` or `]`" + at(37)},
      {"missing colon", R"({"name":"n","peripherals":[],"x":{"a" 1}})",
       "error: expected `:`" + at(39)},
      {"leading zero", R"({"name":"n","peripherals":[],"x":01})", "error: invalid number" + at(35)},
      {"fraction without digits", R"({"name":"n","peripherals":[],"x":1.})",
       "error: invalid number" + at(36)},
      {"exponent without digits", R"({"name":"n","peripherals":[],"x":1e})",
       "error: invalid number" + at(36)},
      {"lone minus", R"({"name":"n","peripherals":[],"x":-})", "error: invalid number" + at(35)},
      {"misspelt literal", R"({"name":"n","peripherals":[],"x":tru})",
       "error: expected ident" + at(37)},
      {"bad escape", R"({"name":"n","peripherals":[],"x":"\q"})", "error: invalid escape" + at(36)},
      {"mismatched bracket", R"({"name":"n","peripherals":[],"x":[}})",
       "error: expected value" + at(35)},
      {"end of input", R"({"name":"n","peripherals":[],"x":[[)",
       "error: EOF while parsing a list" + at(35)},
  };
  run_cases(cases);
}

TEST(JsonReaderSkipping, DeepNestingUnderAnUnknownKeyLoads) {
  // Large enough that a reader using a call frame per level would risk exhausting the call stack.
  constexpr std::size_t depth = 100'000;
  std::string arrays = R"({"deep":)" + std::string(depth, '[') + std::string(depth, ']') +
                       R"(,"name":"n","peripherals":[]})";
  EXPECT_EQ(outcome(arrays), "hwio n\n");

  // Objects are tested apart from arrays because each level also needs a key and a colon before it
  // opens the next one.
  std::string objects = R"({"deep":)";
  for (std::size_t i = 0; i < depth; ++i) objects += R"({"a":)";
  objects += "1" + std::string(depth, '}') + R"(,"name":"n","peripherals":[]})";
  EXPECT_EQ(outcome(objects), "hwio n\n");

  // Nothing closes the brackets, so the error has to carry the position of the very last byte: 8
  // characters of opening text plus 100000 brackets give column 100008.
  const std::string unclosed = R"({"deep":)" + std::string(depth, '[');
  EXPECT_EQ(outcome(unclosed),
            "error: EOF while parsing a list" + at(static_cast<int>(unclosed.size())));
}

TEST(JsonReaderSkipping, NestingDeeperThanTheMemoryLeftIsAnError) {
  // Each open bracket takes a byte of the skipping stack, far more than the child may have.
  const std::string document(std::size_t{64} << 20, '[');
  // The 64 MiB document is built before this call, outside the callback, so the 8 MiB passed here
  // concern only what skipping itself needs.
  const int status = exit_status_with_headroom(std::size_t{8} << 20, [&] {
    // Drives the cursor directly, so that the failure can only come from skipping and not from
    // building a description.
    json::Cursor cursor(document, nullptr, nullptr);
    // Both conditions matter: skipping has to report failure, and the reason has to be the
    // allocation and not a syntax error. This text carries no line or column.
    if (!cursor.skip_value() && cursor.error_text() == "Cannot allocate memory (os error 12)")
      return 0;
    // Shows what happened instead, since the returned number alone would not say.
    std::fprintf(stderr, "%s\n", cursor.error_text().c_str());
    return 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace silkmap::parsers
