/*
 * Both console calls do nothing here, so callers need no platform checks.
 */
#include "platform/console.h"

namespace durnmark {

void AllocateProcessConsole() {}
void FreeProcessConsole() {}

}  // namespace durnmark
