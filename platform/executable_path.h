#pragma once

#include <string>

namespace durnmark {

// The full path of the running program file; empty when the system cannot say.
std::string ExecutableFilePath();

// The folder of a file name with its trailing delimiter ("/opt/x/durnmark" -> "/opt/x/").
std::string FolderOfFile(const std::string& fileName);

// The root of the file system that holds a path, with a trailing delimiter
// ("/" or "/mnt/data/"); "/" when the path cannot be examined.
std::string MountPointOf(const std::string& path);

}  // namespace durnmark
