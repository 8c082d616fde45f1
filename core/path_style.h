#pragma once

namespace durnmark {

// Which path forms the system understands. Windows knows drive roots and
// network shares; POSIX also takes an absolute folder beginning with "/".
enum class PathStyle { Windows, Posix };

}  // namespace durnmark
