#pragma once

namespace durnmark {

// The number of parameters after the program name. The shell has already
// split and unquoted them; an empty argument ("") counts for nothing.
int ParamCount(int argc, const char* const* argv);

}  // namespace durnmark
