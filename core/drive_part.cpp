/*
 * Finds the volume part of a path by its shape: a drive letter with a colon, a device path with
 * its "\\?\" or "\\.\" prefix, a UNC server and share, or, in Posix style, an absolute path taken
 * whole. Helpers match the prefix without regard to case and cut the text at the backslash ending
 * the share.
 */
#include "drive_part.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "utf8.h"

namespace durnmark {

namespace {

constexpr char kBackslash = '\\';

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) ==
                  std::toupper(static_cast<unsigned char>(b));
         });
}

// The text up to, not including, the backslash that ends the share name,
// where server and share begin at `from`; the whole path when none follows.
std::string UpToEndOfShare(const std::string& path, size_t from) {
  const size_t serverEnd = path.find(kBackslash, from);
  if (serverEnd == std::string::npos) return path;
  const size_t shareEnd = path.find(kBackslash, serverEnd + 1);
  return shareEnd == std::string::npos ? path : path.substr(0, shareEnd);
}

// "\\?\" and "\\.\" paths keep their prefix.
std::string DevicePathDrive(const std::string& path) {
  // The prefix is four characters; for "\\?\UNC\srv\share\x" the server begins after "UNC\", at
  // index 8, giving "\\?\UNC\srv\share".
  constexpr size_t kPrefix = 4;
  if (StartsWithIgnoringCase(std::string_view(path).substr(kPrefix), "UNC\\")) {
    return UpToEndOfShare(path, kPrefix + 4);
  }
  // Other device paths end at the first backslash after the prefix: "\\?\C:\dir" gives "\\?\C:".
  const size_t end = path.find(kBackslash, kPrefix);
  return end == std::string::npos ? path : path.substr(0, end);
}

bool IsDevicePath(const std::string& path) {
  return path.size() >= 4 && path.starts_with("\\\\") && (path[2] == '?' || path[2] == '.') &&
         path[3] == kBackslash;
}

}  // namespace

std::string ExtractDrivePart(const std::string& path, PathStyle style) {
  if (HasColonAsSecondChar(path)) return path.substr(0, FirstSingleUnitCharLength(path) + 1);
  if (path.starts_with("\\\\")) {
    return IsDevicePath(path) ? DevicePathDrive(path) : UpToEndOfShare(path, 2);
  }
  if (style == PathStyle::Posix && path.starts_with('/')) return path;
  return "";
}

}  // namespace durnmark
