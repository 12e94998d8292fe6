// The client's reads of a core's registers (`g`, `p`), of the files of a target description
// in parts, and the end of a session without the detach; and the registers a target
// description names, numbered as a debugger numbers them.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "pipe_server.hpp"
#include "remote/client.hpp"
#include "remote/target_description.hpp"
#include "server_side.hpp"

namespace hexlore::remote {
namespace {

using hexlore::testing::open_session;
using hexlore::testing::PipeServer;
using hexlore::testing::ServerSide;
using namespace std::chrono_literals;

// Opens a client on the in-process connection. The name "pipe" given here is the prefix of the
// client's error messages that the tests compare.
Result<Client> open(PipeServer& server) {
  ClientOptions options;
  options.timeout = 30s;
  return Client::open(server.transport(), "pipe", options);
}

// The script answers requests in the order the calls below make them. A register number travels in
// hex but is reported in decimal, so 0x1c is asked for as "p1c" and named 28 in the message.
TEST(ClientRegisters, ReadsAllAndOneAndTakesARefusalOrNothingForWhatItIs) {
  PipeServer server([](ServerSide& side) {
    open_session(side);
    side.expect("g");
    side.reply("0100000002000000");
    side.expect("p1a");
    side.reply("f8ffffff");
    side.expect("p1b");
    side.reply("E14");
    side.expect("p1c");
    side.reply("");
    side.expect("p1d");
    side.reply("nonsense");
  });
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  Result<MemoryReply> all = client->read_registers();
  ASSERT_TRUE(all) << all.error().message();
  // The length is given because the bytes contain zeros: built from the literal alone, the string
  // would end after "\x01".
  EXPECT_EQ(all->bytes, std::string("\x01\0\0\0\x02\0\0\0", 8));
  Result<MemoryReply> one = client->read_register(0x1a);
  ASSERT_TRUE(one) << one.error().message();
  EXPECT_EQ(one->bytes, "\xf8\xff\xff\xff");
  Result<MemoryReply> refused = client->read_register(0x1b);
  // An error reply still makes a successful Result, with the reason in refusal; so does the empty
  // reply below. Only the reply that is not hex makes the Result itself an error.
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusal, "the target replied E14");
  Result<MemoryReply> unknown = client->read_register(0x1c);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->refusal, "the server does not give register 28");
  Result<MemoryReply> garbled = client->read_register(0x1d);
  ASSERT_FALSE(garbled);
  EXPECT_EQ(garbled.error().message(),
            "pipe: the reply to a read of register 29 is not hex: \"nonsense\"");
  EXPECT_TRUE(client->disconnect());
  server.wait();
}

TEST(ClientRegisters, ReadsATargetFileInPartsAndNothingWhereThereIsNone) {
  // Starts as something other than "", so that the last check passes only if the script really
  // reached its final assignment.
  std::string after_disconnect = "unset";
  PipeServer server([&](ServerSide& side) {
    // 0x40 is 64 bytes; less 4 for '$', '#' and two checksum digits, and 1 for the leading letter,
    // 59 remain, which is the 3b in each request.
    open_session(side, "PacketSize=40;qXfer:features:read+");
    // What is left of a 0x40 packet: its frame and the 'm' or 'l'.
    side.expect("qXfer:features:read:target.xml:0,3b");
    // 'm' says that more follows. The text after it is 20 characters long, so the next request
    // starts at offset 0x14.
    side.reply("m<target><xi:include ");
    side.expect("qXfer:features:read:target.xml:14,3b");
    // 'l' marks the last part, so no further request for this file may come.
    side.reply("lhref=\"a.xml\"/></target>");
    side.expect("qXfer:features:read:a.xml:0,3b");
    side.reply("");
    // No detach: the next thing the server sees is the end of the connection.
    after_disconnect = side.next_packet();
  });
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  Result<std::optional<std::string>> file = client->read_target_file("target.xml");
  ASSERT_TRUE(file) << file.error().message();
  ASSERT_TRUE(*file);
  EXPECT_EQ(**file, "<target><xi:include href=\"a.xml\"/></target>");
  Result<std::optional<std::string>> none = client->read_target_file("a.xml");
  ASSERT_TRUE(none) << none.error().message();
  // A file the server does not have is no error: the Result holds an empty optional.
  EXPECT_FALSE(*none);
  EXPECT_TRUE(client->disconnect());
  server.wait();
  // A detach packet would have been recorded here as its payload.
  EXPECT_EQ(after_disconnect, "");
}

TEST(TargetDescription, ReadsRegistersAndInclusionsInOrderPassingOverTheRest) {
  // The traps are a reg inside an XML comment, an element whose name merely begins with "reg",
  // single quotes, and blanks around '='. The inclusion has to keep its place before the
  // registers.
  const auto pieces = target_pieces(
      "<?xml version=\"1.0\"?><!-- <reg name=\"hidden\" bitsize=\"32\"/> -->"
      "<target><xi:include href='core.xml'/><feature name=\"x\">"
      "<reg name=\"msp\" bitsize=\"32\" regnum=\"26\" type=\"data_ptr\"/>"
      "<regular name=\"no\"/><reg  bitsize = \"32\"  name = \"psp\" /></feature></target>");
  ASSERT_EQ(pieces.size(), 3U);
  EXPECT_EQ(pieces[0].include, "core.xml");
  EXPECT_EQ(pieces[1].name, "msp");
  EXPECT_EQ(pieces[1].number, 26U);
  EXPECT_EQ(pieces[1].bits, 32U);
  EXPECT_EQ(pieces[2].name, "psp");
  // Without a regnum the number stays open here; it is settled when registers are added to a
  // TargetRegisters.
  EXPECT_FALSE(pieces[2].number);
}

TEST(TargetDescription, NumbersRegistersAndPlacesThemInTheReplyToG) {
  TargetRegisters described;
  for (const char* name : {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11",
                           "r12", "sp", "lr", "pc"}) {
    // Registers added without a number count up from 0, so the sixteen names take 0 to 15.
    described.add(name, std::nullopt, 32);
  }
  described.add("xPSR", 25, 32);
  // Follows the explicit 25 of xPSR and so becomes 26.
  described.add("MSP", std::nullopt, 32);
  struct Case {
    const char* name;
    std::optional<unsigned> number;
    std::optional<std::size_t> offset;  // in a reply of 68 bytes
  };
  // Lookup ignores case and knows other names for a register: r13 finds sp, cpsr finds xPSR.
  // Offsets follow the registers described, not their numbers: sp is at 13 * 4 = 52, and xPSR,
  // numbered 25, comes right after pc at 16 * 4 = 64. MSP would start at 68, where the reply ends,
  // so it has no offset; psp was never added.
  const std::vector<Case> cases = {
      {"r0", 0, 0},
      {"r13", 13, 52},
      {"SP", 13, 52},
      {"pc", 15, 60},
      {"xpsr", 25, 64},
      {"cpsr", 25, 64},
      {"msp", 26, std::nullopt},
      {"psp", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const DescribedRegister* reg = described.find(c.name);
    ASSERT_EQ(reg != nullptr, c.number.has_value()) << c.name;
    if (reg == nullptr) continue;
    EXPECT_EQ(reg->number, *c.number) << c.name;
    EXPECT_EQ(described.offset_in_all(*reg, 68), c.offset) << c.name;
  }

  // Without a description, cpsr comes after the old floating-point registers.
  const TargetRegisters assumed = TargetRegisters::without_description();
  const DescribedRegister* cpsr = assumed.find("xpsr");
  ASSERT_NE(cpsr, nullptr);
  EXPECT_EQ(cpsr->number, 25U);
  // The sixteen core registers take 64 bytes and the floating-point ones 100, which puts cpsr at
  // 164, the last 4 bytes of a 168-byte reply. A reply of 68 bytes ends long before that.
  EXPECT_EQ(assumed.offset_in_all(*cpsr, 168), 164U);
  EXPECT_EQ(assumed.offset_in_all(*cpsr, 68), std::nullopt);
}

}  // namespace
}  // namespace hexlore::remote
