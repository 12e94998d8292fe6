// The debug-server client against whatever a server may send: the input is the server's
// side of a whole session (the answers to the set-up, one register read and one write, and
// the detach), handed over in pieces whose sizes the input also chooses. Whatever comes,
// every request ends, a read gives all the bytes asked for or a refusal, and no reply is
// taken past the bounds of its request.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "remote/client.hpp"
#include "remote/transport.hpp"

namespace {

using hexlore::remote::Deadline;
using silkmap::parsers::Result;

// Hands out the scripted bytes, the first byte of each piece saying how many follow; once
// they are gone the server has closed the connection. What the client sends is counted.
class ScriptedServer final : public hexlore::remote::Transport {
 public:
  explicit ScriptedServer(std::string_view script) : script_(script) {}

  Result<void> send(std::string_view bytes, const Deadline& /*deadline*/) override {
    if (closed_) return silkmap::parsers::fail("the connection is closed");
    sent_ += bytes.size();
    return {};
  }

  Result<std::size_t> receive(char* into, std::size_t capacity,
                              const Deadline& /*deadline*/) override {
    if (closed_ || script_.empty())
      return silkmap::parsers::fail("the server closed the connection");
    const std::size_t wanted = static_cast<unsigned char>(script_.front()) % 64 + 1;
    script_.remove_prefix(1);
    const std::size_t count = std::min({wanted, capacity, script_.size()});
    if (count == 0) return silkmap::parsers::fail("the server closed the connection");
    std::copy_n(script_.data(), count, into);
    script_.remove_prefix(count);
    return count;
  }

  void close() override { closed_ = true; }

 private:
  std::string_view script_;
  std::size_t sent_ = 0;
  bool closed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  hexlore::remote::ClientOptions options;
  options.timeout = std::chrono::milliseconds(50);
  auto client =
      hexlore::remote::Client::open(std::make_unique<ScriptedServer>(script), "fuzz:3333", options);
  if (!client) return 0;
  constexpr std::size_t kAsked = 4;
  if (auto read = client->read_memory(0x40004000, kAsked); read && !read->refused()) {
    if (read->bytes.size() != kAsked) std::abort();
  }
  (void)client->write_memory(0x40004000, std::string("\x01\x02\x03\x04", 4));
  (void)client->detach();
  return 0;
}
