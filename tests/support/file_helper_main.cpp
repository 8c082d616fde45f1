// A second copy of the program's file work, for the tests that need several
// processes on one file: started beside the test, and killed by it.
//
//   durnmark_file_helper append-log <file> <tag> <count>
//       appends the lines "<tag> 1" .. "<tag> <count>" to the log, one by one
//   durnmark_file_helper locked-append <file> <bytes>
//       waits for the lock of the file, then appends the bytes
#include <ctime>
#include <exception>
#include <iostream>
#include <string>

#include "core/log_file.h"
#include "platform/file_access.h"

namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int AppendLog(const std::string& file, const std::string& tag, long count) {
  const durnmark::LogContext log{
      durnmark::SystemFileAccess(), durnmark::PathStyle::Posix, {}, LocalNow};
  for (long i = 1; i <= count; ++i)
    durnmark::P_AppendLogLine(log, file, tag + " " + std::to_string(i));
  return 0;
}

int LockedAppend(const std::string& file, const std::string& bytes) {
  auto locked = durnmark::SystemFileAccess().OpenLocked(file, durnmark::OpenMode::OpenOrCreate);
  locked->Append(bytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "append-log" && argc == 5)
      return AppendLog(argv[2], argv[3], std::stol(argv[4]));
    if (command == "locked-append" && argc == 4) return LockedAppend(argv[2], argv[3]);
    std::cerr << "usage: append-log FILE TAG COUNT | locked-append FILE BYTES\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}
