/*
 * Reports the Windows path forms for this build.
 */
#include "platform/path_style.h"

namespace durnmark {

PathStyle NativePathStyle() { return PathStyle::Windows; }

}  // namespace durnmark
