/*
 * Tracks two deadlines for a send. Before the connection stands, the time since the start is held
 * against the connect limit; after it, the time since the later of the connection and the last
 * activity is held against the reply limit. The first verdict is kept in expired_.
 */
#include "core/reply_watchdog.h"

#include <algorithm>

namespace durnmark {

ReplyWatchdog::ReplyWatchdog(Clock::duration connectLimit, Clock::duration replyLimit,
                             Clock::time_point start)
    : connectLimit_(connectLimit), replyLimit_(replyLimit), start_(start), lastActivity_(start) {}

void ReplyWatchdog::Activity(Clock::time_point now) {
  // std::max keeps an earlier timestamp that arrives late from moving the start of the wait back.
  lastActivity_ = std::max(lastActivity_, now);
}

TimeoutKind ReplyWatchdog::Check(Clock::time_point now,
                                 std::optional<Clock::time_point> connectedAt) {
  if (expired_ != TimeoutKind::None) return expired_;
  if (!connectedAt) {
    if (now - start_ >= connectLimit_) expired_ = TimeoutKind::Connect;
  } else if (now - std::max(*connectedAt, lastActivity_) >= replyLimit_) {
    expired_ = TimeoutKind::Read;
  }
  return expired_;
}

}  // namespace durnmark
