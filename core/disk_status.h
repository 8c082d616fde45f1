#pragma once

#include <cstdint>
#include <string>

namespace durnmark {

enum TDiskStatus : std::uint8_t { dsOK = 0, dsWarning = 1 };

// The verdict of the most recent disk information refresh; the refresh is
// its only writer.
extern TDiskStatus DiskStatus;

// "OK", "Warning", or the empty text for any other value.
std::string DiskStatusText(TDiskStatus status);

}  // namespace durnmark
