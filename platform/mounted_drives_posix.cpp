/*
 * Lists the mounts a user can pick from the kernel's mounts table. DetectDrives reads
 * /proc/self/mounts whole and collects volume labels from /dev/disk/by-label. DrivesFromMountTable
 * then walks the table line by line: it unescapes the source and mount point, drops pseudo file
 * system types and mounts under system folders, and keeps the first entry per mount point with a
 * tab and a description. Labels and sources are both resolved to canonical device paths first, so
 * two links to one device still meet.
 */
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/mounted_drives.h"

namespace durnmark {

namespace {

// The type field is compared whole, so "fuse.gvfsd-fuse" must be listed exactly; no prefix
// matching is done.
constexpr std::array<std::string_view, 26> kPseudoTypes = {
    "proc",       "sysfs",    "devtmpfs",  "devpts",      "cgroup",          "cgroup2",
    "securityfs", "pstore",   "bpf",       "tracefs",     "debugfs",         "mqueue",
    "hugetlbfs",  "configfs", "fusectl",   "binfmt_misc", "autofs",          "rpc_pipefs",
    "nsfs",       "efivarfs", "selinuxfs", "ramfs",       "fuse.gvfsd-fuse", "fuse.portal",
    "squashfs",   "nfsd"};

// For these types the description is the mount source itself rather than a bracketed label.
constexpr std::array<std::string_view, 8> kNetworkTypes = {"cifs", "smb3",       "smbfs", "nfs",
                                                           "nfs4", "fuse.sshfs", "9p",    "afs"};

// Folders where only the system mounts its own things.
constexpr std::array<std::string_view, 4> kSystemFolders = {"/proc", "/sys", "/dev", "/run"};

template <size_t N>
bool OneOf(std::string_view value, const std::array<std::string_view, N>& list) {
  for (auto entry : list) {
    if (value == entry) return true;
  }
  return false;
}

bool UnderSystemFolder(const std::string& mountPoint) {
  for (auto folder : kSystemFolders) {
    // The added "/" keeps "/device" from counting as under "/dev", while "/dev/shm" does.
    if (mountPoint == folder || mountPoint.starts_with(std::string(folder) + "/")) return true;
  }
  return false;
}

// The mounts table writes blanks, tabs, line breaks and backslashes as
// three octal digits after a backslash.
bool IsOctal(char c) { return c >= '0' && c <= '7'; }

std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Four characters are needed from the backslash, and the first digit must be at most 3 so the
    // value fits in a byte; "\477" is copied as written.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] <= '3' && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      // For example "\040" gives 0*64 + 4*8 + 0 = 32, a blank, and "\134" gives 64 + 24 + 4 = 92,
      // a backslash.
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string Description(const std::string& source, const std::string& type,
                        const std::map<std::string, std::string>& labels) {
  if (OneOf(type, kNetworkTypes)) return source;
  const auto label = labels.find(source);
  // A local volume without a label reads "[]".
  return "[" + (label == labels.end() ? std::string() : label->second) + "]";
}

// Devices are named by links too (/dev/disk/by-uuid/...); only a device path
// is resolved, never a source such as "tmpfs" that is no path at all.
std::string CanonicalDevice(const std::string& path) {
  if (!path.starts_with("/dev/")) return path;
  char resolved[PATH_MAX];
  // realpath follows the links; a path it cannot resolve is kept as given.
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Labels from /dev/disk/by-label, whose names escape characters as \xNN.
std::map<std::string, std::string> VolumeLabels() {
  std::map<std::string, std::string> labels;
  const std::string folder = "/dev/disk/by-label";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return labels;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string label;
    for (size_t i = 0; i < name.size(); ++i) {
      // Two hex digits must follow "\x"; the i += 3 plus the loop's ++i skip all four characters,
      // so "My\x20Disk" becomes "My Disk".
      if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size()) {
        label += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        label += name[i];
      }
    }
    // Keyed by the device the link resolves to, so a mount source canonicalised the same way finds
    // its label.
    labels[CanonicalDevice(folder + "/" + name)] = label;
  }
  closedir(dir);
  return labels;
}

}  // namespace

std::vector<std::string> DrivesFromMountTable(const std::string& mounts,
                                              const std::map<std::string, std::string>& labels) {
  std::set<std::string> seen;
  std::vector<std::string> drives;
  std::istringstream lines(mounts);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, mountPoint, type;
    // A line with fewer than three fields is skipped.
    if (!(fields >> source >> mountPoint >> type)) continue;
    source = Unescape(source);
    mountPoint = Unescape(mountPoint);
    if (OneOf(type, kPseudoTypes) || UnderSystemFolder(mountPoint)) continue;
    // The earliest line for a mount point wins, so its description is the one shown.
    if (!seen.insert(mountPoint).second) continue;  // mounted over: listed once
    // For example "/mnt/backup\t[Backup]" or "/mnt/share\t//SERVER/SHARE".
    drives.push_back(mountPoint + "\t" + Description(CanonicalDevice(source), type, labels));
  }
  return drives;
}

std::vector<std::string> DetectDrives() {
  std::ifstream file("/proc/self/mounts");
  std::stringstream content;
  content << file.rdbuf();
  return DrivesFromMountTable(content.str(), VolumeLabels());
}

}  // namespace durnmark
