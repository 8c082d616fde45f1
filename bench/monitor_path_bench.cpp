/*
 * Times two path functions on fixed inputs: NormalizeMonitorPath on a space-padded server path
 * read in Posix style, and ExtractDrivePart on a device path.
 */
#include <benchmark/benchmark.h>

#include "core/drive_part.h"
#include "core/monitor_path.h"

namespace {

void BM_NormalizeMonitorPath(benchmark::State& state) {
  const std::string path = "   \\\\fileserver\\department share\\reports\\2026\\  ";
  for (auto _ : state) {
    benchmark::DoNotOptimize(durnmark::NormalizeMonitorPath(path, durnmark::PathStyle::Posix));
  }
}
BENCHMARK(BM_NormalizeMonitorPath);

void BM_ExtractDrivePart(benchmark::State& state) {
  // This path takes the UNC device branch and yields "\\?\UNC\fileserver\share".
  const std::string path = "\\\\?\\UNC\\fileserver\\share\\reports\\2026\\";
  for (auto _ : state) {
    benchmark::DoNotOptimize(durnmark::ExtractDrivePart(path, durnmark::PathStyle::Windows));
  }
}
BENCHMARK(BM_ExtractDrivePart);

}  // namespace
