#include "remote/packet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore::remote {
namespace {

TEST(Packet, FramesWithTheChecksumAndEscapesTheBytesThatMeanSomething) {
  struct Case {
    std::string payload;
    std::string framed;
  };
  const std::vector<Case> cases = {
      {"", "$#00"},
      {"OK", "$OK#9a"},
      {"m40000000,4", "$m40000000,4#51"},
      // '$' '#' '}' '*' go as '}' and the byte XOR 0x20; the checksum is over what is sent.
      {"a$b",
       "$a}\x04"
       "b#44"},
      {"#}*", "$}\x03}]}\x0a#e1"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame(c.payload), c.framed) << c.payload;
}

TEST(Packet, ScansWhatTheFrontOfTheReceivedBytesHolds) {
  struct Case {
    std::string received;
    Scan::Kind kind;
    std::size_t consumed;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"", Scan::Kind::Incomplete, 0, ""},
      {"$OK#9", Scan::Kind::Incomplete, 0, ""},
      {"$OK", Scan::Kind::Incomplete, 0, ""},
      {"+$OK#9a", Scan::Kind::Ack, 1, ""},
      {"-", Scan::Kind::Nack, 1, ""},
      {"$OK#9a+", Scan::Kind::Packet, 6, "OK"},
      {"$OK#9A", Scan::Kind::Packet, 6, "OK"},
      {"$OK#9b", Scan::Kind::BadChecksum, 6, "OK"},
      {"$OK#zz", Scan::Kind::BadChecksum, 6, "OK"},
      {"x$OK#9a", Scan::Kind::Garbage, 1, ""},
  };
  for (const Case& c : cases) {
    const Scan found = scan(c.received);
    EXPECT_EQ(found.kind, c.kind) << c.received;
    EXPECT_EQ(found.consumed, c.consumed) << c.received;
    EXPECT_EQ(found.body, c.body) << c.received;
  }
}

TEST(Packet, ScansOnWhereTheSearchStoppedAndCutsOffAPacketLongerThanItMayBe) {
  struct Case {
    std::string received;
    std::size_t searched;
    std::size_t longest;
    Scan::Kind kind;
    std::size_t consumed;
    std::size_t searched_after;  // for Incomplete
  };
  const std::vector<Case> cases = {
      {"$0102", 0, 100, Scan::Kind::Incomplete, 0, 5},
      // The first three bytes were searched before: the search goes on after them.
      {"$0102", 3, 100, Scan::Kind::Incomplete, 0, 5},
      {"$0102#c", 5, 100, Scan::Kind::Incomplete, 0, 5},
      {"$0102#c3", 5, 100, Scan::Kind::Packet, 8, 0},
      // A '#' in the bytes already searched is not looked for again.
      {"$01#0102#63", 4, 100, Scan::Kind::BadChecksum, 11, 0},
      // As long as it may be, and one more byte without its end.
      {"$0102", 0, 4, Scan::Kind::Incomplete, 0, 5},
      {"$01020", 0, 4, Scan::Kind::TooLong, 0, 0},
      {"$01020#93", 0, 4, Scan::Kind::TooLong, 0, 0},
      // Short as it comes, long once its runs are expanded: 0 and 3 more, then 3 more again.
      {"$0* #7a", 0, 4, Scan::Kind::Packet, 7, 0},
      {"$0* * #c4", 0, 7, Scan::Kind::Packet, 9, 0},
      {"$0* * #c4", 0, 6, Scan::Kind::TooLong, 0, 0},
      // A damaged packet is asked for again, whatever it would expand to.
      {"$0* * #00", 0, 6, Scan::Kind::BadChecksum, 9, 0},
  };
  for (const Case& c : cases) {
    const Scan found = scan(c.received, c.searched, c.longest);
    EXPECT_EQ(found.kind, c.kind) << c.received << " " << c.longest;
    EXPECT_EQ(found.consumed, c.consumed) << c.received << " " << c.longest;
    if (c.kind == Scan::Kind::Incomplete) {
      EXPECT_EQ(found.searched, c.searched_after) << c.received;
    }
  }
}

TEST(Packet, ExpandsRunsAndEscapes) {
  struct Case {
    std::string body;
    std::string expanded;
  };
  const std::vector<Case> cases = {
      {"0123", "0123"},
      // ' ' is 32: three more of the byte before it.
      {"0* ", "0000"},
      {"ab*!cd", "abbbbbcd"},
      // A count of 29 ('\x1d') repeats nothing.
      {"a*\x1d", "a"},
      {"}\x03}]", "#}"},
      // An escaped byte can be repeated like any other.
      {"}]* ", "}}}}"},
  };
  for (const Case& c : cases) {
    Result<std::string> expanded = expand(c.body);
    ASSERT_TRUE(expanded) << c.body << ": " << expanded.error().message();
    EXPECT_EQ(*expanded, c.expanded) << c.body;
  }
  for (const std::string broken : {"*!", "ab}", "ab*", "a*\x01"}) {
    EXPECT_FALSE(expand(broken)) << broken;
  }
}

TEST(Packet, HexGoesBothWays) {
  const std::string bytes("\x00\x7f\x80\xff", 4);
  EXPECT_EQ(to_hex(bytes), "007f80ff");
  EXPECT_EQ(from_hex("007F80ff").value_or("?"), bytes);
  EXPECT_FALSE(from_hex("abc"));
  EXPECT_FALSE(from_hex("0g"));
}

}  // namespace
}  // namespace hexlore::remote
