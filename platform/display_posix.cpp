/*
 * Decides from environment variables alone; a variable set to the empty string counts as unset.
 */
#include <cstdlib>

#include "platform/display.h"

namespace durnmark {

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayAvailable() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

}  // namespace durnmark
