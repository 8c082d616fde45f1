/*
 * Counts the arguments after the program name, skipping null and empty ones.
 */
#include "command_line.h"

namespace durnmark {

int ParamCount(int argc, const char* const* argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && argv[i][0] != '\0') ++count;
  }
  return count;
}

}  // namespace durnmark
