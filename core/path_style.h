#pragma once

namespace durnmark {

// Which path forms the system understands. Windows knows drive roots and
// network shares; POSIX also takes an absolute folder beginning with "/".
enum class PathStyle { Windows, Posix };

// The delimiter between a folder and the name in it.
constexpr char PathDelimiter(PathStyle style) { return style == PathStyle::Posix ? '/' : '\\'; }

}  // namespace durnmark
