#include "remote/client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pipe_server.hpp"

namespace hexlore::remote {
namespace {

using hexlore::testing::open_session;
using hexlore::testing::PipeServer;
using hexlore::testing::ServerSide;
using namespace std::chrono_literals;

// The script's server answers at once; the timeout only bounds a test whose client or script
// is broken, so it is long enough that a loaded machine never reaches it.
ClientOptions patient() {
  ClientOptions options;
  options.timeout = 30s;
  return options;
}

// The session with the server at the other end of the pair; "pipe" names it in messages.
Result<Client> open(PipeServer& server, const ClientOptions& options = patient()) {
  return Client::open(server.transport(), "pipe", options);
}

TEST(Client, ReadsMemoryInAcknowledgedModeAndDetachesAtTheEnd) {
  int acks_before_detach = 0;
  PipeServer server([&](ServerSide& side) {
    open_session(side, "PacketSize=100;qXfer:features:read+");
    side.expect("m40000000,4");
    side.reply("78563412");
    side.expect("D");
    acks_before_detach = side.acks_received();
    side.reply("OK");
  });
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  EXPECT_TRUE(client->acknowledged());
  EXPECT_EQ(client->packet_size(), 0x100U);
  Result<MemoryReply> read = client->read_memory(0x40000000, 4);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_FALSE(read->refused());
  EXPECT_EQ(read->bytes, std::string("\x78\x56\x34\x12"));
  EXPECT_TRUE(client->detach());
  server.wait();
  // Each of the three replies before the detach was acknowledged.
  EXPECT_EQ(acks_before_detach, 3);
}

TEST(Client, StopsAcknowledgingOnceTheServerAgreesToNoAckMode) {
  int acks_in_no_ack_mode = -1;
  PipeServer server([&](ServerSide& side) {
    side.expect("qSupported");
    side.reply("PacketSize=1000;QStartNoAckMode+");
    side.expect("QStartNoAckMode");
    side.reply("OK");
    side.set_acknowledging(false);
    side.expect("?");
    // The client acknowledged the OK itself, then no more.
    const int acks = side.acks_received();
    side.reply("T05thread:01;");
    side.expect("m20000000,2");
    side.reply("0100");
    side.expect("D");
    side.reply("OK");
    acks_in_no_ack_mode = side.acks_received() - acks;
  });
  {
    Result<Client> client = open(server);
    ASSERT_TRUE(client) << client.error().message();
    EXPECT_FALSE(client->acknowledged());
    Result<MemoryReply> read = client->read_memory(0x20000000, 2);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->bytes, std::string("\x01\x00", 2));
    // Detached by the destructor.
  }
  // The client has its "OK" before the script has counted: the count is there once the
  // script has ended.
  server.wait();
  EXPECT_EQ(acks_in_no_ack_mode, 0);
}

TEST(Client, TakesThePacketSizeAndNoAckModeFromTheFeaturesOffered) {
  struct Case {
    std::string features;
    std::size_t packet_size;
    bool acknowledged;
  };
  const std::vector<Case> cases = {
      {"", 400, true},
      {"qXfer:features:read+;PacketSize=3fff;QStartNoAckMode+", 0x3fff, false},
      {"PacketSize=10;PacketSize=20", 0x10, true},
      // Too small to carry a request, or not a number: the size of a server that says none.
      {"PacketSize=f", 400, true},
      {"PacketSize=12g4", 400, true},
      {"PacketSize=", 400, true},
      {"MaxPacketSize=100;QStartNoAckMode-", 400, true},
      {"PacketSize=ffffffffffff", 0xffffffffffffU, true},
  };
  for (const Case& c : cases) {
    PipeServer server([&](ServerSide& side) {
      side.expect("qSupported");
      side.reply(c.features);
      if (!c.acknowledged) {
        side.expect("QStartNoAckMode");
        side.reply("OK");
        side.set_acknowledging(false);
      }
      side.expect("?");
      side.reply("S05");
      side.expect("D");
      side.reply("OK");
    });
    Result<Client> client = open(server);
    ASSERT_TRUE(client) << c.features << ": " << client.error().message();
    EXPECT_EQ(client->packet_size(), c.packet_size) << c.features;
    EXPECT_EQ(client->acknowledged(), c.acknowledged) << c.features;
  }
}

TEST(Client, ExpandsRunsEscapesAndPassesOverConsoleOutputAndLateStopReplies) {
  PipeServer server([&](ServerSide& side) {
    open_session(side);
    side.expect("m0,4");
    side.reply("O68690a");  // "hi\n" on the target's console
    side.reply("T05thread:01;");
    side.reply("ab*!cd");
    side.expect("D");
    side.reply("OK");
  });
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  Result<MemoryReply> read = client->read_memory(0, 4);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->bytes, std::string("\xab\xbb\xbb\xcd"));
}

TEST(Client, GivesAnErrorReplyBackAsARefusalAndGoesOn) {
  PipeServer server([&](ServerSide& side) {
    open_session(side);
    side.expect("m40004004,4");
    side.reply("E14");
    side.expect("m40004008,1");
    side.reply("2a");
    side.expect("M20000000,2:beef");
    side.reply("E01");
    side.expect("M20000000,1:07");
    side.reply("OK");
    side.expect("D");
    side.reply("OK");
  });
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  Result<MemoryReply> refused = client->read_memory(0x40004004, 4);
  ASSERT_TRUE(refused) << refused.error().message();
  EXPECT_EQ(refused->refusal, "the target replied E14");
  Result<MemoryReply> next = client->read_memory(0x40004008, 1);
  ASSERT_TRUE(next) << next.error().message();
  EXPECT_EQ(next->bytes, "\x2a");
  Result<MemoryReply> write_refused = client->write_memory(0x20000000, "\xbe\xef");
  ASSERT_TRUE(write_refused) << write_refused.error().message();
  EXPECT_EQ(write_refused->refusal, "the target replied E01");
  Result<MemoryReply> written = client->write_memory(0x20000000, "\x07");
  ASSERT_TRUE(written) << written.error().message();
  EXPECT_FALSE(written->refused());
}

TEST(Client, AsksAgainForADamagedReplyAndSendsAgainWhatTheServerAsksFor) {
  PipeServer server([&](ServerSide& side) {
    open_session(side);
    side.set_acknowledging(false);
    side.expect("m10,1");
    side.send_raw("-");  // the server asks for the request again, which it then gets
    side.set_acknowledging(true);
    side.expect("m10,1");
    side.send_raw("$5a#00");  // damaged: the client asks for it again with '-'
    side.reply("5a");
    side.expect("D");
    side.reply("OK");
  });
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  Result<MemoryReply> read = client->read_memory(0x10, 1);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->bytes, "\x5a");
}

TEST(Client, LetsTheTargetRunAndStopsItAgain) {
  PipeServer server([&](ServerSide& side) {
    open_session(side);
    side.expect("c");
    EXPECT_EQ(side.next_packet(), "\x03");
    side.reply("T02thread:p2a.1;");
    side.expect("c");
    // Detaching a running target stops it first; a process in the thread is named.
    EXPECT_EQ(side.next_packet(), "\x03");
    side.reply("T02thread:p2a.1;");
    side.expect("D;2a");
    side.reply("OK");
  });
  // The stop reply of "?" is S05, without a thread: the process comes from a later one.
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  ASSERT_TRUE(client->resume());
  ASSERT_TRUE(client->interrupt());
  ASSERT_TRUE(client->resume());
  EXPECT_TRUE(client->detach());
}

TEST(Client, DisconnectsWithoutTheDetachLeavingTheTargetStopped) {
  struct Case {
    const char* name;
    bool running;  // the target let run before the disconnect
    std::string requests;
  };
  const std::vector<Case> cases = {
      {"a stopped target", false, ""},
      // Stopped first, as a detach would stop it, then left so.
      {"a running target", true, "c \x03"},
  };
  for (const Case& c : cases) {
    std::string requests;
    PipeServer server([&](ServerSide& side) {
      open_session(side);
      for (std::string packet = side.next_packet(); !packet.empty(); packet = side.next_packet()) {
        requests += (requests.empty() ? "" : " ") + packet;
        if (packet == "\x03") side.reply("T02");
      }
    });
    {
      Result<Client> client = open(server);
      ASSERT_TRUE(client) << client.error().message();
      if (c.running) {
        ASSERT_TRUE(client->resume());
      }
      EXPECT_TRUE(client->disconnect()) << c.name;
      // The session is over: neither a detach nor the destructor sends anything more.
      EXPECT_TRUE(client->detach()) << c.name;
    }
    server.wait();
    EXPECT_EQ(requests, c.requests) << c.name;
  }
}

TEST(Client, AMovedClientCarriesOnTheSessionAndTheOneMovedFromLeavesItAlone) {
  std::string resent;
  std::string detach;
  std::string after_detach = "?";
  PipeServer server([&](ServerSide& side) {
    side.expect("qSupported");
    side.reply("PacketSize=1000");
    side.expect("?");
    side.reply("T05thread:p2a.1;");
    side.expect("c");
    // A late '-' asks for the last packet again: the moved client still knows it.
    side.send_raw("-");
    EXPECT_EQ(side.next_packet(), "\x03");
    resent = side.next_packet();
    side.reply("T02");
    detach = side.next_packet();
    side.reply("OK");
    after_detach = side.next_packet();
  });
  std::optional<Client> moved;
  {
    Result<Client> opened = open(server);
    ASSERT_TRUE(opened) << opened.error().message();
    ASSERT_TRUE(opened->resume());
    moved.emplace(std::move(*opened));
  }
  // Destroyed while the target runs: the moved client stops it, then detaches naming the
  // process of the first stop reply.
  moved.reset();
  server.wait();
  EXPECT_EQ(resent, "c");
  EXPECT_EQ(detach, "D;2a");
  // One detach: the client moved from sent nothing as it went.
  EXPECT_EQ(after_detach, "");
}

TEST(Client, StopsATargetWhoseResumeWentOutEvenWhenItsAcknowledgementDidNotCome) {
  std::string after_resume;
  PipeServer server([&](ServerSide& side) {
    open_session(side);
    // The continue arrives, but its '+' does not: the client's wait ends first.
    side.set_acknowledging(false);
    side.expect("c");
    side.set_acknowledging(true);
    after_resume = side.next_packet();
    side.reply("T02");
    side.expect("D");
    side.reply("OK");
  });
  ClientOptions hasty;
  hasty.timeout = 300ms;
  Result<Client> client = open(server, hasty);
  ASSERT_TRUE(client) << client.error().message();
  EXPECT_FALSE(client->resume());
  EXPECT_TRUE(client->detach());
  EXPECT_EQ(after_resume, "\x03");
}

TEST(Client, AfterASignalEveryRequestFailsAtOnceButTheDetachStillEnds) {
  std::string requests;
  PipeServer server([&](ServerSide& side) {
    open_session(side);
    // The read goes out, unanswered; its wait ends at once.
    requests = hexlore::testing::requests_until_gone(side);
  });
  volatile std::sig_atomic_t signals = 0;
  ClientOptions options = patient();
  options.stop = {&signals, nullptr};
  Result<Client> client = open(server, options);
  ASSERT_TRUE(client) << client.error().message();
  signals = 1;
  Result<MemoryReply> read = client->read_memory(0x20000000, 4);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message(), "pipe: interrupted");
  EXPECT_TRUE(client->detach());
  server.wait();
  EXPECT_EQ(requests, "m20000000,4 D");
}

TEST(Client, HandsAMonitorCommandToTheServerWithTheOutputItWrites) {
  struct Case {
    const char* name;
    std::vector<std::string> replies;  // to the qRcmd, in order
    std::string output;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      // "reset\n", in two packets, then done.
      {"carried out", {"O7265", "O7365740a", "OK"}, "reset\n", ""},
      {"silent", {"OK"}, "", ""},
      {"refused", {"O6e6f0a", "E01"}, "no\n", "the server replied E01"},
      {"unknown to the server", {""}, "", "the server takes no monitor commands"},
      // A stop reply that comes meanwhile answers nothing asked.
      {"stop reply between", {"T05thread:01;", "O6f6b", "OK"}, "ok", ""},
  };
  for (const Case& c : cases) {
    PipeServer server([&](ServerSide& side) {
      open_session(side);
      side.expect("qRcmd,73797374656d5f7265736574");  // "system_reset"
      for (const std::string& reply : c.replies) side.reply(reply);
      // The session goes on after it.
      side.expect("m0,1");
      side.reply("00");
      side.expect("D");
      side.reply("OK");
    });
    Result<Client> client = open(server);
    ASSERT_TRUE(client) << client.error().message();
    Result<MonitorReply> done = client->monitor("system_reset");
    ASSERT_TRUE(done) << c.name << ": " << done.error().message();
    EXPECT_EQ(done->output, c.output) << c.name;
    EXPECT_EQ(done->refusal, c.refusal) << c.name;
    EXPECT_TRUE(client->read_memory(0, 1)) << c.name;
    EXPECT_FALSE(client->broken()) << c.name;
  }
}

TEST(Client, AReplyThatMakesNoSenseBreaksTheSession) {
  struct Case {
    const char* name;
    std::function<bool(Client&)> request;  // whether it succeeded
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"monitor", [](Client& client) { return client.monitor("info").has_value(); }, "m00"},
      {"memory read", [](Client& client) { return client.read_memory(0, 1).has_value(); }, "zz"},
  };
  for (const Case& c : cases) {
    PipeServer server([&](ServerSide& side) {
      open_session(side);
      (void)side.next_packet();
      side.reply(c.reply);
      hexlore::testing::requests_until_gone(side);
    });
    Result<Client> client = open(server);
    ASSERT_TRUE(client) << client.error().message();
    EXPECT_FALSE(client->broken()) << c.name;
    EXPECT_FALSE(c.request(*client)) << c.name;
    EXPECT_TRUE(client->broken()) << c.name;
  }
}

TEST(Client, AMonitorCommandLongerThanThePacketsIsNotSent) {
  std::string requests;
  PipeServer server([&](ServerSide& side) {
    open_session(side, "PacketSize=20");
    requests = hexlore::testing::requests_until_gone(side);
  });
  Result<Client> client = open(server);
  ASSERT_TRUE(client) << client.error().message();
  // "qRcmd," and 20 hex digits are 26 bytes, 30 once framed; 16 hex digits more are past 32.
  EXPECT_FALSE(client->broken());
  Result<MonitorReply> done = client->monitor("0123456789abcdef");
  ASSERT_TRUE(done) << done.error().message();
  EXPECT_EQ(done->refusal,
            "the server's packets (at most 32 bytes) cannot carry a command of 16 bytes");
  EXPECT_TRUE(client->detach());
  server.wait();
  EXPECT_EQ(requests, "D");
}

TEST(Client, EndsWithAnErrorNamingTheServer) {
  struct Case {
    const char* name;
    std::function<void(ServerSide&)> script;
    std::string message;
    // Short only where running out is the point: a server that does answer must never be
    // beaten by the clock, however slow the machine.
    std::chrono::milliseconds timeout = 30s;
  };
  const std::vector<Case> cases = {
      {"closed", [](ServerSide& side) { side.expect("qSupported"); },
       "the server closed the connection"},
      {"silent",
       [](ServerSide& side) {
         side.expect("qSupported");
         side.expect("");  // waits until the client gives up and goes
       },
       "no answer within 0.2 s", 200ms},
      {"nonsense",
       [](ServerSide& side) {
         side.expect("qSupported");
         side.send_raw("hello");
       },
       "which is not part of a packet"},
      {"damaged",
       [](ServerSide& side) {
         side.expect("qSupported");
         side.reply("");
         side.expect("?");
         side.send_raw("$S05#00$S05#00$S05#00$S05#00");
         side.expect("D");  // a session that failed half-way is still detached
       },
       "keep arriving damaged"},
  };
  for (const Case& c : cases) {
    PipeServer server(c.script);
    ClientOptions options;
    options.timeout = c.timeout;
    Result<Client> client = open(server, options);
    ASSERT_FALSE(client) << c.name;
    const std::string& message = client.error().message();
    EXPECT_EQ(message.rfind("pipe: ", 0), 0U) << c.name << ": " << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
  }
}

TEST(Endpoint, ReadsHostAndPort) {
  struct Case {
    std::string text;
    std::string host;
    std::uint16_t port;
  };
  const std::vector<Case> good = {
      {"localhost:3333", "localhost", 3333},
      {"10.0.0.2:2331", "10.0.0.2", 2331},
      {"[::1]:4242", "::1", 4242},
      {"probe.local:65535", "probe.local", 65535},
  };
  for (const Case& c : good) {
    Result<Endpoint> endpoint = parse_endpoint(c.text);
    ASSERT_TRUE(endpoint) << c.text << ": " << endpoint.error().message();
    EXPECT_EQ(endpoint->host, c.host);
    EXPECT_EQ(endpoint->port, c.port);
    EXPECT_EQ(endpoint->text(), c.text);
  }
  for (const std::string bad : {"localhost", ":3333", "localhost:", "localhost:0",
                                "localhost:65536", "localhost:33x", "::1:3333", "host:-1"}) {
    EXPECT_FALSE(parse_endpoint(bad)) << bad;
  }
}

}  // namespace
}  // namespace hexlore::remote
