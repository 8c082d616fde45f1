#pragma once

#include <memory>

#include "core/free_space_service.h"

namespace durnmark {

// The system's own free-space query, without a time limit.
std::shared_ptr<FreeSpaceService> CreateSystemFreeSpaceService();

}  // namespace durnmark
