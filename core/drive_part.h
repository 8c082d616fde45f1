#pragma once

#include <string>

#include "path_style.h"

namespace durnmark {

// The part of a path that names its volume:
//   "D:\data\file.txt" -> "D:"      "\\server\share\dir\" -> "\\server\share"
//   "\\?\C:\dir" -> "\\?\C:"        "\\?\UNC\srv\share\x" -> "\\?\UNC\srv\share"
//   "data\x", "\x", "" -> ""
// With PathStyle::Posix an absolute folder ("/mnt/data/") is its own volume
// part: it is measured as it stands.
std::string ExtractDrivePart(const std::string& path, PathStyle style);

}  // namespace durnmark
