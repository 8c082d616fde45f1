#pragma once

namespace durnmark {

// Parameter mode gives the process a console and frees it again; on POSIX
// a process started from a terminal already has one, so both do nothing.
void AllocateProcessConsole();
void FreeProcessConsole();

}  // namespace durnmark
