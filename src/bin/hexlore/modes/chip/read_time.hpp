// The time of a read of watch --timestamps: the time since the watch's first read, in seconds
// with six decimals. The text views get it as a line of its own ("+1.250000") before what
// the read shows; the json view as the last key of each record ("time":1.250000), so that
// every line stays one object.
#pragma once

#include <chrono>
#include <string>

namespace hexlore {

// "1.250000"
std::string seconds_text(std::chrono::nanoseconds since_first);

// "+1.250000\n"
std::string time_line(std::chrono::nanoseconds since_first);

// ,"time":1.250000 added to the json record `record` (one object and its line end).
void add_time_key(std::string& record, std::chrono::nanoseconds since_first);

}  // namespace hexlore
