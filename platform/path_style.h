#pragma once

#include "core/path_style.h"

namespace durnmark {

// The path forms this system measures.
PathStyle NativePathStyle();

}  // namespace durnmark
