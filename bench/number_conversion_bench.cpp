/*
 * Times StrToFloat on a space-padded text with a comma and an exponent under fixed settings, and
 * StrToInt on a 0x-prefixed text.
 */
#include <benchmark/benchmark.h>

#include "core/number_conversion.h"

namespace {

void BM_StrToFloat(benchmark::State& state) {
  const durnmark::TFormatSettings settings{".", ",", ":"};
  const std::string text = "  1234,5678e-2 ";
  for (auto _ : state) benchmark::DoNotOptimize(durnmark::StrToFloat(text, settings));
}
BENCHMARK(BM_StrToFloat);

void BM_StrToInt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(durnmark::StrToInt("0x24B"));
}
BENCHMARK(BM_StrToInt);

}  // namespace
