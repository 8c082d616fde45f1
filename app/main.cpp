// The program's entry: parameter mode or GUI mode.
#include <cstdio>
#include <exception>
#include <memory>

#include "core/command_line.h"
#include "core/disk_probe.h"
#include "core/monitor_path.h"
#include "core/size_format.h"
#include "core/size_units.h"
#include "core/time_limited_free_space.h"
#include "platform/console.h"
#include "platform/free_space.h"
#include "platform/path_style.h"
#include "platform/regional_settings.h"

namespace {

// Parameter mode does no work at all.
void P_RunConsole() {}

void RunParameterMode() {
  durnmark::AllocateProcessConsole();
  try {
    P_RunConsole();
  } catch (...) {
    durnmark::FreeProcessConsole();
    throw;
  }
  durnmark::FreeProcessConsole();
}

// Until the windows exist, GUI mode shows what the measuring core sees for
// the root folder, in the form the main window will show it.
void RunGuiMode() {
  const auto settings = durnmark::ReadRegionalSettings();
  durnmark::TimeLimitedFreeSpaceService service(durnmark::CreateSystemFreeSpaceService());
  const durnmark::DiskProbe probe(service, durnmark::NativePathStyle());
  const std::string path = durnmark::NormalizeMonitorPath("/", durnmark::NativePathStyle());
  const double free = probe.GetFreeSpace(durnmark::SizeUnitGB, path);
  std::printf("%s\nCurrent free space\t: %s %s\n", path.c_str(),
              durnmark::FormatSizeNumber(free, settings).c_str(),
              durnmark::SizeUnitWord(durnmark::SizeUnitGB).c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    if (durnmark::ParamCount(argc, argv) > 0) {
      RunParameterMode();
    } else {
      RunGuiMode();
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown error\n");
  }
  return 1;
}
