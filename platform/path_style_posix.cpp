/*
 * Reports the POSIX path forms for this build.
 */
#include "platform/path_style.h"

namespace durnmark {

PathStyle NativePathStyle() { return PathStyle::Posix; }

}  // namespace durnmark
