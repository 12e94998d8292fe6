#include "remote/deadline.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace hexlore::remote {

Deadline::Deadline(Clock::duration timeout, StopSignals signals, std::sig_atomic_t seen)
    : at_(Clock::now() + timeout), timeout_(timeout), signals_(signals), seen_(seen) {}

int Deadline::milliseconds_left() const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

silkmap::parsers::Error Deadline::expired() const {
  const double seconds = std::chrono::duration<double>(timeout_).count();
  return silkmap::parsers::Error(fmt::format("no answer within {:g} s", seconds));
}

}  // namespace hexlore::remote
