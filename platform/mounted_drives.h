#pragma once

#include <map>
#include <string>
#include <vector>

namespace durnmark {

// The drives and shares a user can pick: the mounted file systems, without
// the system's pseudo file systems. Each entry reads "<mount point>", a tab
// and a description: "[label]" ("[]" when the volume has none), or for a
// network file system its source (//SERVER/SHARE, server:/export). The tab
// keeps the description apart, so that the mount point, blanks and all, is
// what the monitored path becomes.
std::vector<std::string> DetectDrives();

// The same from the text of a mounts table (/proc/self/mounts) and the
// volume labels by device path.
std::vector<std::string> DrivesFromMountTable(const std::string& mounts,
                                              const std::map<std::string, std::string>& labels);

}  // namespace durnmark
