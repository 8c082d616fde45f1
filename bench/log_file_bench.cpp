// Appending to big logs, against reading them once. The logs lie in a folder
// under /tmp (on the project's machines a disk, not a tmpfs) and are read
// from the page cache after the first run; every append is flushed to the
// disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log_file.h"
#include "core/log_text.h"
#include "platform/file_access.h"

namespace {

namespace fs = std::filesystem;
using namespace durnmark;

constexpr std::int64_t kMB = 1000000;

// The logs, made once per size, removed at the end.
class LogFolder {
 public:
  LogFolder() {
    char pattern[] = "/tmp/durnmark-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder_ = pattern;
  }
  ~LogFolder() { fs::remove_all(folder_); }

  // A canonical log of about this size, of typical check lines.
  std::string Log(std::int64_t bytes) {
    const fs::path path = folder_ / ("Durnmark-" + std::to_string(bytes) + ".log");
    if (!fs::exists(path)) {
      std::ofstream file(path, std::ios::binary);
      file << kUtf8Bom;
      for (std::int64_t written = 0, i = 0; written < bytes; ++i) {
        const std::string line =
            "2025-03-14 07:30:02  Current free space : " + std::to_string(1000 + i % 9000) +
            ".5 GB (OK)\r\n";
        file << line;
        written += static_cast<std::int64_t>(line.size());
      }
    }
    return path.string();
  }

 private:
  fs::path folder_;
};

LogFolder& Logs() {
  static LogFolder logs;
  return logs;
}

LogContext Context() {
  return {SystemFileAccess(), PathStyle::Posix, InvariantFormatSettings(), [] {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            return local;
          }};
}

void BM_AppendLogLine(benchmark::State& state) {
  const std::string path = Logs().Log(state.range(0) * kMB);
  const LogContext log = Context();
  for (auto _ : state) P_AppendLogLine(log, path, "Current free space : 1,234.5 GB");
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMB);
}
BENCHMARK(BM_AppendLogLine)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A module dump: 60 lines in one call.
void BM_AppendLogLines60(benchmark::State& state) {
  const std::string path = Logs().Log(state.range(0) * kMB);
  const LogContext log = Context();
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) {
    lines.push_back("/usr/lib/x86_64-linux-gnu/libmodule" + std::to_string(i) + ".so.1 1.2.3");
  }
  for (auto _ : state) P_AppendLogLines(log, path, lines);
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMB);
}
BENCHMARK(BM_AppendLogLines60)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: reading the log once, in the same pieces, through the same
// locked file.
void BM_ReadLogOnce(benchmark::State& state) {
  const std::string path = Logs().Log(state.range(0) * kMB);
  for (auto _ : state) {
    auto file = SystemFileAccess().OpenLocked(path, OpenMode::OpenExisting);
    const std::uint64_t size = file->Size();
    for (std::uint64_t offset = 0; offset < size;) {
      const std::string piece = file->ReadAt(offset, std::size_t{1} << 20);
      benchmark::DoNotOptimize(piece.data());
      offset += piece.size();
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMB);
}
BENCHMARK(BM_ReadLogOnce)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The checking pass alone, on bytes in memory.
void BM_CheckCanonicalInMemory(benchmark::State& state) {
  std::ifstream file(Logs().Log(state.range(0) * kMB), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (auto _ : state) benchmark::DoNotOptimize(IsCanonicalLogContent(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_CheckCanonicalInMemory)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
