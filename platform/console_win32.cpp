/*
 * Maps the console calls onto the Win32 AllocConsole and FreeConsole, ignoring results.
 */
#include <windows.h>

#include "platform/console.h"

namespace durnmark {

void AllocateProcessConsole() { AllocConsole(); }
void FreeProcessConsole() { FreeConsole(); }

}  // namespace durnmark
