/*
 * Times FormatSizeNumber under fixed settings on a size of about 115 units.
 */
#include <benchmark/benchmark.h>

#include "core/size_format.h"

namespace {

void BM_FormatSizeNumber(benchmark::State& state) {
  const durnmark::TFormatSettings settings{",", ".", ":"};
  double value = 123456789012.0 / 1073741824.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(durnmark::FormatSizeNumber(value, settings));
    // Each pass formats a new value.
    value += 0.001;
  }
}
BENCHMARK(BM_FormatSizeNumber);

}  // namespace
