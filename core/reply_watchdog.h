#pragma once

#include <chrono>
#include <optional>

namespace durnmark {

enum class TimeoutKind { None, Connect, Read };

// Limits each wait of a send rather than the whole dialogue: the connection
// must stand within the connect limit, and after that no wait for the server
// may last longer than the reply limit. A slow but steady server gets through;
// a silent one is given up on.
class ReplyWatchdog {
 public:
  using Clock = std::chrono::steady_clock;

  ReplyWatchdog(Clock::duration connectLimit, Clock::duration replyLimit, Clock::time_point start);

  // Bytes went to or came from the server, so a new wait begins.
  void Activity(Clock::time_point now);

  // Which limit has run out, given when the connection came to stand (none
  // yet: nullopt). Once a limit has run out, it stays run out.
  TimeoutKind Check(Clock::time_point now, std::optional<Clock::time_point> connectedAt);

 private:
  Clock::duration connectLimit_;
  Clock::duration replyLimit_;
  Clock::time_point start_;
  Clock::time_point lastActivity_;
  TimeoutKind expired_ = TimeoutKind::None;
};

}  // namespace durnmark
