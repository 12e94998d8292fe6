// The guard of mapped reads (file_bytes.hpp) for this process: a SIGBUS handler, installed
// for the time a mapping is watched, that turns the pages a shrunken file no longer backs into
// zero pages. A SIGBUS that is not a fault of the watched mapping is handed on as if the
// handler had never been there.
#pragma once

#include <cstddef>

#include "description/files/file_bytes.hpp"

namespace hexlore {

// The process has one SIGBUS disposition, so there is one guard at a time.
class BusErrorGuard final : public silkmap::parsers::MappingGuard {
 public:
  BusErrorGuard() = default;
  BusErrorGuard(const BusErrorGuard&) = delete;
  BusErrorGuard& operator=(const BusErrorGuard&) = delete;

  void watch(const char* begin, std::size_t size) override;
  bool stop_watching() override;
};

}  // namespace hexlore
