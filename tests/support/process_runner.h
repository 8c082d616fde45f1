#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace durnmark::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit by itself
  bool timedOut = false;
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string workingDirectory;
  std::map<std::string, std::string> environment;  // added to or replacing ours
  std::vector<std::string> unsetEnvironment;
  // A guard against a hanging program, not a speed goal.
  std::chrono::milliseconds limit{std::chrono::seconds(60)};
};

// Runs a program to its end, collecting what it prints; a program still
// running at the limit is killed.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

}  // namespace durnmark::testing
