// The client against servers that misbehave, one case a line of the table: each ends within
// its timeout with the error it names, or with what a careful client makes of the reply, and
// the server sees only the requests the case lists.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pipe_server.hpp"
#include "remote/client.hpp"

namespace hexlore::remote {
namespace {

using hexlore::testing::framed;
using hexlore::testing::PipeServer;
using hexlore::testing::requests_until_gone;
using hexlore::testing::ServerSide;
using namespace std::chrono_literals;

// What the client did with the reply, as text: "bytes 01020304", "refused the target replied
// E01", "error pipe: no answer within 0.3 s", "done" (a write, a detach).
std::string outcome_of(const Result<MemoryReply>& reply) {
  // A refusal is looked for before the bytes, since a reply without bytes would otherwise read as
  // "done".
  if (!reply) return "error " + reply.error().message();
  if (reply->refused()) return "refused " + reply->refusal;
  if (reply->bytes.empty()) return "done";
  return "bytes " + to_hex(reply->bytes);
}

std::string outcome_of(const Result<void>& done) {
  return done ? "done" : "error " + done.error().message();
}

// The length and address are captured by value: the function returned runs later, inside run(),
// when these parameters are gone.
std::function<std::string(Client&)> read(std::uint64_t address, std::size_t length) {
  return [=](Client& client) { return outcome_of(client.read_memory(address, length)); };
}

std::function<std::string(Client&)> write(std::uint64_t address, std::string bytes) {
  return [=](Client& client) { return outcome_of(client.write_memory(address, bytes)); };
}

// The server for `duration`, or until the client has gone, sending `bytes` again and again.
void flood(ServerSide& side, const std::string& bytes, std::chrono::milliseconds duration) {
  // A failed send means the client has hung up, and ends the flood early. A case may therefore ask
  // for a flood of several seconds and still finish as soon as the client gives up.
  for (const auto end = std::chrono::steady_clock::now() + duration;
       std::chrono::steady_clock::now() < end;) {
    if (!side.send_raw(bytes)) return;
    std::this_thread::sleep_for(5ms);
  }
}

// One line of a table: the script the server plays, the call the client makes, and the texts both
// must produce. The fields are filled by position, so a case that sets the timeout has to give
// `noted` too, even when it is empty.
struct Hostile {
  std::string name;
  std::string features;  // the qSupported reply
  // What the server does once the session is open; it notes in its second argument what the
  // case checks, such as the requests that came.
  std::function<void(ServerSide&, std::string&)> server;
  std::function<std::string(Client&)> client;
  std::string outcome;
  // Left out, it demands that the script noted nothing, as in cases whose script does not look at
  // later requests.
  std::string noted = {};
  // Short only where running out is the point: a server that does answer must never be
  // beaten by the clock, however slow the machine.
  std::chrono::milliseconds timeout = 30s;
};

// Plays each case against a server and a client of its own. The script's thread writes `noted`
// through a reference, so the string is declared before the server: the server is destroyed first,
// and its destructor joins the thread even when a failed assertion leaves the function early.
void run(const std::vector<Hostile>& cases) {
  for (const Hostile& c : cases) {
    std::string noted;
    PipeServer server([&](ServerSide& side) {
      side.expect("qSupported");
      side.reply(c.features);
      if (c.features.find("QStartNoAckMode+") != std::string::npos) {
        side.expect("QStartNoAckMode");
        side.reply("OK");
        // Only now, because the request that turns acknowledgements off is itself still
        // acknowledged; the "?" that follows is the first packet without a '+'.
        side.set_acknowledging(false);
      }
      side.expect("?");
      side.reply("S05");
      c.server(side, noted);
    });
    ClientOptions options;
    options.timeout = c.timeout;
    {
      // The inner block destroys the client before wait() is called. Scripts that end in
      // requests_until_gone() run until the client has gone, so waiting with the client still
      // alive would hang.
      Result<Client> client = Client::open(server.transport(), "pipe", options);
      ASSERT_TRUE(client) << c.name << ": " << client.error().message();
      EXPECT_EQ(c.client(*client), c.outcome) << c.name;
    }
    // Joining the thread is what makes `noted` readable here; without it the script could still be
    // writing.
    server.wait();
    EXPECT_EQ(noted, c.noted) << c.name;
  }
}

TEST(HostileServer, WhatHoldsTodayStillHolds) {
  run({
      {"an error reply", "PacketSize=1000",
       [](ServerSide& side, std::string& noted) {
         side.expect("m20000000,4");
         side.reply("E01");
         // The "D" expected here is the detach that comes before the client is gone. That nothing
         // stands before it shows that a refused read is not tried again.
         noted = requests_until_gone(side);
       },
       read(0x20000000, 4), "refused the target replied E01", "D"},
      {"an empty reply", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         side.reply("");
       },
       read(0x20000000, 4), "error pipe: the reply to a memory read is not 4 bytes: \"\""},
      {"an odd reply", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // Seven digits do not make whole bytes, so this is an error; a reply of whole bytes that
         // is merely too short is a refusal, as the last test of the file shows.
         side.reply("0102030");
       },
       read(0x20000000, 4), "error pipe: the reply to a memory read is not 4 bytes: \"0102030\""},
      {"a '$' in the data", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // The second '$' does not start a new packet: the message has to quote the whole payload,
         // with the '$' in its place.
         side.reply("0102$304");
       },
       read(0x20000000, 4), "error pipe: the reply to a memory read is not 4 bytes: \"0102$304\""},
      {"controls in the reply are escaped in the message", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         side.reply("\x1b[2J\x07");
       },
       read(0x20000000, 4),
       "error pipe: the reply to a memory read is not 4 bytes: \"\\x1b[2J\\x07\""},
      {"damaged replies, acknowledged", "PacketSize=1000",
       [](ServerSide& side, std::string& noted) {
         side.expect("m20000000,4");
         // The right checksum would be 8a: eight digits of 0x30 and up sum to 0x180 + 10 = 0x18a.
         // All four copies are there at once, so the client finds another damaged one each time it
         // looks again, and has to give up instead of asking for ever.
         side.send_raw("$01020304#00$01020304#00$01020304#00$01020304#00");
         noted = requests_until_gone(side);
       },
       read(0x20000000, 4), "error pipe: the server's packets keep arriving damaged", "D"},
      {"a damaged reply, without acknowledgements", "PacketSize=1000;QStartNoAckMode+",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // With acknowledgements off there is no '-' to ask for the packet again, so the first
         // damaged one already ends the read.
         side.send_raw("$01020304#00");
       },
       read(0x20000000, 4), "error pipe: a packet's checksum is wrong"},
      {"a flood of requests to send again", "PacketSize=1000",
       [](ServerSide& side, std::string& noted) {
         // The request must not be confirmed with '+', since the '-' bytes below are to be its
         // only answer.
         side.set_acknowledging(false);
         side.expect("m20000000,4");
         // The first three each bring the request once more, which makes the three noted; the
         // fourth exhausts the client's patience. Acknowledging is then turned on again for what
         // still arrives.
         side.send_raw("----");
         side.set_acknowledging(true);
         noted = requests_until_gone(side);
       },
       read(0x20000000, 4), "error pipe: the server kept asking for a packet again",
       "m20000000,4 m20000000,4 m20000000,4 D"},
      {"silence", "PacketSize=1000",
       [](ServerSide& side, std::string& noted) { noted = requests_until_gone(side); },
       read(0x20000000, 4), "error pipe: no answer within 0.3 s", "m20000000,4 D", 300ms},
      {"a close in the middle of a packet", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         side.send_raw("$0102");
       },
       read(0x20000000, 4), "error pipe: the server closed the connection"},
      {"a notification", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // A notification starts with '%' instead of '$'. The client reports it as it came and
         // does not skip it to wait for the real reply.
         side.send_raw("%Stop:T05#c1");
       },
       read(0x20000000, 4),
       "error pipe: the server sent \"%Stop:T05#c1\", which is not part of a packet"},
      {"a write the target refuses", "PacketSize=1000",
       [](ServerSide& side, std::string& noted) {
         side.expect("M20000000,2:beef");
         side.reply("E01");
         noted = requests_until_gone(side);
       },
       write(0x20000000, "\xbe\xef"), "refused the target replied E01", "D"},
      {"a detach answered with nonsense", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("D");
         // A detach has no refused outcome of its own: anything unexpected is an error, even a
         // well-formed error reply.
         side.reply("E01");
       },
       [](Client& client) { return outcome_of(client.detach()); },
       "error pipe: the reply to a detach is \"E01\""},
      {"a huge packet size", "PacketSize=ffffffffffffffff",
       [](ServerSide& side, std::string& noted) {
         // The size offered is the largest 64-bit number, so a limit computed by adding to it
         // would wrap round to something tiny. An ordinary read must still go through.
         side.expect("m20000000,8");
         side.reply("0102030405060708");
         noted = requests_until_gone(side);
       },
       read(0x20000000, 8), "bytes 0102030405060708", "D"},
  });
}

TEST(HostileServer, AReplyLongerThanItMayBeIsAnErrorAtOnce) {
  // Runs of 97 more: 200 bytes that would expand to 9701.
  std::string bomb = "0";
  // The character after '*' is a count plus 29, and '~' is 126, hence 97 more each time: 1 + 100 *
  // 97 = 9701. PacketSize is in hex, so the limit is 0x1000 = 4096, which the reply passes only
  // once expanded.
  for (int run = 0; run < 100; ++run) bomb += "*~";
  run({
      {"runs that expand past the packet size", "PacketSize=1000",
       [bomb](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         side.reply(bomb);
       },
       read(0x20000000, 4),
       "error pipe: a reply is longer than 4096 bytes, more than the request and the packet "
       "size allow"},
      {"a reply that does not end", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // The packet is opened but no '#' ever follows, so the client must stop at the limit and
         // not wait for the end. The flood lasts 5 s and the case's timeout is 30 s, so the clock
         // cannot be what ends the read.
         side.send_raw("$");
         flood(side, std::string(4096, '0'), 5s);
       },
       read(0x20000000, 4),
       "error pipe: a reply is longer than 4096 bytes, more than the request and the packet "
       "size allow"},
      {"a reply longer than the packet size offered", "PacketSize=100",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // PacketSize=100 is 256 bytes. 258 digits are the shortest reply of whole bytes beyond
         // it.
         side.reply(std::string(258, '0'));
       },
       read(0x20000000, 4),
       "error pipe: a reply is longer than 256 bytes, more than the request and the packet "
       "size allow"},
      {"a reply as long as the packet size offered", "PacketSize=100",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // Exactly 256 is still accepted as a packet, so the failure comes one step later, from
         // the read that wanted 8 digits. The message quotes only the beginning of the reply.
         side.reply(std::string(256, '0'));
       },
       read(0x20000000, 4),
       "error pipe: the reply to a memory read is not 4 bytes: "
       "\"00000000000000000000000000000000\""},
      // A size the server offers is believed up to 64 KiB.
      {"a reply that does not end, from a server of huge packets", "PacketSize=ffffffffffff",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         side.send_raw("$");
         flood(side, std::string(65536, '0'), 5s);
       },
       read(0x20000000, 4),
       "error pipe: a reply is longer than 65536 bytes, more than the request and the packet "
       "size allow"},
      {"console output longer than the packet size", "PacketSize=100",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // Console output is held to the same limit as a reply: the 'O' and 300 digits make 301
         // bytes, over 256.
         side.reply("O" + std::string(300, '4'));
       },
       read(0x20000000, 4),
       "error pipe: a reply is longer than 256 bytes, more than the request and the packet "
       "size allow"},
  });
}

TEST(HostileServer, TheTimeoutBoundsTheAnswerToARequestHoweverMuchElseComes) {
  // The flood lasts 1500 ms against a timeout of 300 ms, and a proper reply follows it. A client
  // that restarted its clock at every packet would last until that reply and return the bytes,
  // which fails the case.
  const auto reply_after = [](std::string bytes) {
    return [bytes](ServerSide& side, std::string&) {
      side.expect("m20000000,4");
      flood(side, bytes, 1500ms);
      side.reply("01020304");
    };
  };
  const auto interrupt = [](Client& client) {
    // The target has to be running before it can be interrupted, so the script sees "c" first and
    // then the interrupt byte. A failed resume is reported as the outcome, so it cannot pass for
    // the expected timeout.
    if (Result<void> resumed = client.resume(); !resumed) return outcome_of(resumed);
    return outcome_of(client.interrupt());
  };
  run({
      {"endless console output", "PacketSize=1000", reply_after(framed("O4142")),
       read(0x20000000, 4), "error pipe: no answer within 0.3 s", "", 300ms},
      {"a flood of acknowledgements", "PacketSize=1000", reply_after("+"), read(0x20000000, 4),
       "error pipe: no answer within 0.3 s", "", 300ms},
      {"a flood of stop replies", "PacketSize=1000", reply_after(framed("T05")),
       read(0x20000000, 4), "error pipe: no answer within 0.3 s", "", 300ms},
      {"a reply trickled a byte at a time", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("m20000000,4");
         // The frame has 12 bytes, '$', 8 digits, '#' and 2 more, so with 100 ms between them it
         // takes over a second. No single gap comes near 300 ms: only a limit on the whole answer
         // catches this.
         for (const char c : framed("01020304")) {
           if (!side.send_raw(std::string(1, c))) return;
           std::this_thread::sleep_for(100ms);
         }
       },
       read(0x20000000, 4), "error pipe: no answer within 0.3 s", "", 300ms},
      {"console output instead of a stop", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("c");
         side.expect("\x03");
         flood(side, framed("O4142"), 1500ms);
         side.reply("T02");
       },
       interrupt, "error pipe: no answer within 0.3 s", "", 300ms},
      {"console output instead of the detach's answer", "PacketSize=1000",
       [](ServerSide& side, std::string&) {
         side.expect("D");
         flood(side, framed("O4142"), 1500ms);
         side.reply("OK");
       },
       [](Client& client) { return outcome_of(client.detach()); },
       "error pipe: no answer within 0.3 s", "", 300ms},
  });
}

TEST(HostileServer, ARegisterGoesInOneRequestOrNotAtAll) {
  // The one request the case allows, and its reply; whatever else the client sends lands in
  // `noted` and shows up beside the expected "D".
  const auto only = [](std::string request, std::string reply) {
    return [=](ServerSide& side, std::string& noted) {
      side.expect(request);
      side.reply(reply);
      noted = requests_until_gone(side);
    };
  };
  // For cases the client must turn down by itself: a memory request sent after all would be noted
  // before the "D".
  const auto nothing = [](ServerSide& side, std::string& noted) {
    noted = requests_until_gone(side);
  };
  // The sizes are in hex and count the whole frame. A read of 8 bytes needs a reply of 16 digits
  // and 4 bytes around them, 20 or 0x14, so 0x13 is one too few. For a write at 0x10, the header
  // and the frame already take 16 bytes and leave no room for data.
  run({
      // 0x18 bytes: "$M20000000,4:01020304#cs" just fits.
      {"a write that fits the smallest packets", "PacketSize=18",
       only("M20000000,4:01020304", "OK"), write(0x20000000, "\x01\x02\x03\x04"), "done", "D"},
      {"a write one byte too long", "PacketSize=17", nothing, write(0x20000000, "\x01\x02\x03\x04"),
       "refused the server's packets (at most 23 bytes) cannot carry 4 bytes in one request", "D"},
      {"a write into packets too small for a header", "PacketSize=10", nothing,
       write(0x20000000, "\x01\x02\x03\x04"),
       "refused the server's packets (at most 16 bytes) cannot carry 4 bytes in one request", "D"},
      {"a read whose reply fits", "PacketSize=14", only("m20000000,8", "0102030405060708"),
       read(0x20000000, 8), "bytes 0102030405060708", "D"},
      {"a read whose reply does not fit", "PacketSize=13", nothing, read(0x20000000, 8),
       "refused the server's packets (at most 19 bytes) cannot carry 8 bytes in one request", "D"},
      {"a read of one byte", "PacketSize=10", only("m20000000,1", "2a"), read(0x20000000, 1),
       "bytes 2a", "D"},
  });
}

TEST(HostileServer, AShortReplyIsAFailedReadAndNothingMoreIsAsked) {
  run({
      {"one byte of four", "PacketSize=1000",
       [](ServerSide& side, std::string& noted) {
         side.expect("m20000000,4");
         // Two digits are one whole byte, so the reply is well formed but short. The client
         // neither returns the byte it got nor asks for the other three, as the lone "D" shows.
         side.reply("2a");
         noted = requests_until_gone(side);
       },
       read(0x20000000, 4), "refused the target replied with 1 of the 4 bytes", "D"},
      {"three bytes of eight", "PacketSize=1000",
       [](ServerSide& side, std::string& noted) {
         side.expect("m20000000,8");
         side.reply("010203");
         noted = requests_until_gone(side);
       },
       read(0x20000000, 8), "refused the target replied with 3 of the 8 bytes", "D"},
  });
}

}  // namespace
}  // namespace hexlore::remote
