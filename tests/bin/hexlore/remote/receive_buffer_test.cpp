/*
 * Feeds bytes to a ReceiveBuffer in uneven pieces and checks what each scan of its front reports.
 * The tests append, ask next what stands at the front, and take the consumed length before asking
 * about what follows. They cover split frames, an overlong body and a scan after a take.
 */
#include "remote/receive_buffer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hexlore::remote {
namespace {

TEST(ReceiveBuffer, GivesTheFramesAtItsFrontAsTheirBytesCome) {
  ReceiveBuffer buffer;
  EXPECT_EQ(buffer.next(100).kind, Scan::Kind::Incomplete);
  buffer.append("++$01");
  for (int ack = 0; ack < 2; ++ack) {
    const Scan found = buffer.next(100);
    ASSERT_EQ(found.kind, Scan::Kind::Ack);
    buffer.take(found.consumed);
  }
  EXPECT_EQ(buffer.next(100).kind, Scan::Kind::Incomplete);
  // The packet comes a byte at a time, the checksum last.
  for (const char c : std::string("02#c")) {
    buffer.append(std::string(1, c));
    EXPECT_EQ(buffer.next(100).kind, Scan::Kind::Incomplete) << c;
  }
  // The '3' completes the checksum, 0x30 + 0x31 + 0x30 + 0x32 = 0xc3; the '-' behind it must
  // outlast the take.
  buffer.append("3-");
  const Scan packet = buffer.next(100);
  ASSERT_EQ(packet.kind, Scan::Kind::Packet);
  EXPECT_EQ(packet.body, "0102");
  buffer.take(packet.consumed);
  EXPECT_EQ(buffer.pending(), "-");
  EXPECT_EQ(buffer.next(100).kind, Scan::Kind::Nack);
}

TEST(ReceiveBuffer, CutsOffAPacketThatGrowsPastItsBoundPieceByPiece) {
  ReceiveBuffer buffer;
  buffer.append("$");
  for (int piece = 0; piece < 4; ++piece) {
    buffer.append("00000000");
    EXPECT_EQ(buffer.next(32).kind, Scan::Kind::Incomplete) << piece;
  }
  // The four pieces filled the bound exactly, 4 * 8 = 32 digits, so this 33rd one exceeds it.
  buffer.append("0");
  EXPECT_EQ(buffer.next(32).kind, Scan::Kind::TooLong);
}

TEST(ReceiveBuffer, LooksForThePacketsEndAfreshOnceItsFrontIsTaken) {
  ReceiveBuffer buffer;
  buffer.append("+$0102");
  EXPECT_EQ(buffer.next(100).kind, Scan::Kind::Ack);
  // With the ack gone, the coming '#' lands at index 5, not 6.
  buffer.take(1);
  // Had the search of the ack's scan carried over, the '#' would be looked for too late.
  buffer.append("#c3");
  const Scan packet = buffer.next(100);
  ASSERT_EQ(packet.kind, Scan::Kind::Packet);
  EXPECT_EQ(packet.body, "0102");
}

}  // namespace
}  // namespace hexlore::remote
