#pragma once

#include <string>

namespace durnmark {

// A size unit index selects KB, MB, GB or TB (powers of 1024). It is the
// item index of the unit radio group and is stored as its word.
constexpr int SizeUnitKB = 0;
constexpr int SizeUnitMB = 1;
constexpr int SizeUnitGB = 2;
constexpr int SizeUnitTB = 3;
constexpr int SizeUnitCount = 4;

bool IsValidSizeUnit(int index);

// "KB".."TB"; the empty text for an index outside 0..3.
std::string SizeUnitWord(int index);

// 1024^(index+1); 0 for an index outside 0..3, so callers must check.
double SizeUnitDivisor(int index);

}  // namespace durnmark
