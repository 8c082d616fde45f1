/*
 * Maps a size unit index to its word and to its divisor in bytes through two parallel tables,
 * giving "" or 0 for an index outside the range.
 */
#include "size_units.h"

#include <array>

namespace durnmark {

namespace {
constexpr std::array<const char*, SizeUnitCount> kWords = {"KB", "MB", "GB", "TB"};
// Each divisor is 1024 times the one before it, from 1024^1 to 1024^4.
constexpr std::array<double, SizeUnitCount> kDivisors = {1024.0, 1048576.0, 1073741824.0,
                                                         1099511627776.0};
}  // namespace

bool IsValidSizeUnit(int index) { return index >= 0 && index < SizeUnitCount; }

std::string SizeUnitWord(int index) {
  return IsValidSizeUnit(index) ? kWords[static_cast<size_t>(index)] : "";
}

double SizeUnitDivisor(int index) {
  return IsValidSizeUnit(index) ? kDivisors[static_cast<size_t>(index)] : 0.0;
}

}  // namespace durnmark
