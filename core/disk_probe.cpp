/*
 * Measures volumes through a free-space service and turns byte counts into size units. Each public
 * method reduces its path to a drive part with the stored path style, queries the service, and
 * maps a missing answer to -1 bytes; the unit methods then divide by the unit's divisor, so an
 * invalid unit or a failed probe gives -1.0 from GetFreeSpace.
 */
#include "disk_probe.h"

#include "drive_part.h"
#include "size_format.h"
#include "size_units.h"

namespace durnmark {

std::int64_t DiskProbe::GetFreeBytes(const std::string& drivePart) const {
  const auto space = service_.Query(drivePart);
  return space ? space->freeBytesAvailable : -1;
}

std::int64_t DiskProbe::GetTotalBytes(const std::string& drivePart) const {
  const auto space = service_.Query(drivePart);
  return space ? space->totalBytes : -1;
}

std::string DiskProbe::DrivePart(const std::string& path) const {
  return ExtractDrivePart(path, style_);
}

double DiskProbe::GetFreeSpace(int sizeUnit, const std::string& path) const {
  if (!IsValidSizeUnit(sizeUnit)) return -1.0;
  const std::int64_t bytes = GetFreeBytes(DrivePart(path));
  if (bytes < 0) return -1.0;
  return static_cast<double>(bytes) / SizeUnitDivisor(sizeUnit);
}

// The four unit methods only fix the unit index for GetFreeSpace.
double DiskProbe::GetFreeSpaceKB(const std::string& path) const {
  return GetFreeSpace(SizeUnitKB, path);
}
double DiskProbe::GetFreeSpaceMB(const std::string& path) const {
  return GetFreeSpace(SizeUnitMB, path);
}
double DiskProbe::GetFreeSpaceGB(const std::string& path) const {
  return GetFreeSpace(SizeUnitGB, path);
}
double DiskProbe::GetFreeSpaceTB(const std::string& path) const {
  return GetFreeSpace(SizeUnitTB, path);
}

std::string DiskProbe::FormatTotalSize(int sizeUnit, const std::string& path,
                                       const TFormatSettings& settings) const {
  // No caller passes another index; show it as a failed measurement.
  if (!IsValidSizeUnit(sizeUnit)) return FormatSizeNumber(-1.0, settings) + " ";
  const auto total = static_cast<double>(GetTotalBytes(DrivePart(path)));
  // The unit word follows one space; an invalid unit above gets the space with no word.
  return FormatSizeNumber(total / SizeUnitDivisor(sizeUnit), settings) + " " +
         SizeUnitWord(sizeUnit);
}

bool DiskProbe::IsAboveMinFreeSpace(double minimum, int sizeUnit, const std::string& path) const {
  // A check that cannot be judged in a known unit never says OK.
  if (!IsValidSizeUnit(sizeUnit)) return false;
  const auto free = static_cast<double>(GetFreeBytes(DrivePart(path)));
  return free / SizeUnitDivisor(sizeUnit) > minimum;
}

}  // namespace durnmark
