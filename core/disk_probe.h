#pragma once

#include <cstdint>
#include <string>

#include "format_settings.h"
#include "free_space_service.h"
#include "path_style.h"

namespace durnmark {

// Measures volumes and judges their free space. A volume that cannot be
// measured is -1 bytes (or -1.0 in a unit); nothing here throws for it.
class DiskProbe {
 public:
  DiskProbe(FreeSpaceService& service, PathStyle style) : service_(service), style_(style) {}

  // Take a drive part as ExtractDrivePart gives it.
  std::int64_t GetFreeBytes(const std::string& drivePart) const;
  std::int64_t GetTotalBytes(const std::string& drivePart) const;

  // Take any path; -1.0 when it cannot be measured.
  double GetFreeSpaceKB(const std::string& path) const;
  double GetFreeSpaceMB(const std::string& path) const;
  double GetFreeSpaceGB(const std::string& path) const;
  double GetFreeSpaceTB(const std::string& path) const;
  double GetFreeSpace(int sizeUnit, const std::string& path) const;

  // "931.323 GB". A failed probe is deliberately not tested for: it shows
  // as -1 divided by the unit (-0.001 KB, 0 MB, 0 GB, 0 TB).
  std::string FormatTotalSize(int sizeUnit, const std::string& path,
                              const TFormatSettings& settings) const;

  // True only when the free space in the unit is strictly greater than the
  // minimum. A failed probe is again not tested for: -1 byte is just below
  // zero, so it is false for any minimum of zero or more.
  bool IsAboveMinFreeSpace(double minimum, int sizeUnit, const std::string& path) const;

 private:
  std::string DrivePart(const std::string& path) const;

  FreeSpaceService& service_;
  PathStyle style_;
};

}  // namespace durnmark
