// What the tests of the shipped files share: finding the programs a user has, a scratch
// folder, and running any program with the PATH of the tests.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {

// The program's full path, found along this process's PATH as a shell would.
inline std::optional<std::string> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// A fresh folder under the system's temporary one, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hexlore-pkg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  bool ok() const { return !path_.empty(); }

  // Creates an empty file, or a folder when `name` ends in '/'.
  void touch(const std::string& name) const {
    if (name.ends_with('/')) {
      std::filesystem::create_directories(path_ / name);
    } else {
      std::ofstream(path_ / name).flush();
    }
  }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `program` run with `args`, this process's PATH and the extra variables given.
inline Invocation tool(const std::string& program, std::vector<std::string> args,
                       std::vector<std::string> env = {}) {
  Invocation invocation;
  invocation.program = program;
  invocation.args = std::move(args);
  invocation.env = std::move(env);
  invocation.with_path();
  return invocation;
}

}  // namespace hexlore::testing
