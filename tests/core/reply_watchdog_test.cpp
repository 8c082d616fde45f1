/*
 * Checks ReplyWatchdog, built with two limits and a start time. Check takes the current time and
 * the optional time the connection stood, and reports which limit ran out. Activity restarts the
 * wait for a reply. All times are offsets from a default-constructed time point, so no real clock
 * is read.
 */
#include "core/reply_watchdog.h"

#include <gtest/gtest.h>

namespace durnmark {
namespace {

using Clock = ReplyWatchdog::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{};

Clock::time_point At(int ms) { return kStart + milliseconds(ms); }

// Both limits are 8000 ms, so these tests cannot tell the two constructor arguments apart.
ReplyWatchdog Watchdog() { return ReplyWatchdog(milliseconds(8000), milliseconds(8000), kStart); }

TEST(ReplyWatchdog, ConnectLimitRunsUntilTheConnectionStands) {
  ReplyWatchdog watchdog = Watchdog();
  EXPECT_EQ(watchdog.Check(At(7999), std::nullopt), TimeoutKind::None);
  // The limit counts as run out at exactly 8000 ms, while 7999 ms is still within it.
  EXPECT_EQ(watchdog.Check(At(8000), std::nullopt), TimeoutKind::Connect);
}

TEST(ReplyWatchdog, ReplyLimitStartsWhenConnected) {
  ReplyWatchdog watchdog = Watchdog();
  // Connected after 7.5 s: the greeting has its own 8 s from then.
  EXPECT_EQ(watchdog.Check(At(15499), At(7500)), TimeoutKind::None);
  // The wait runs from the connect time: 7500 + 8000 = 15500.
  EXPECT_EQ(watchdog.Check(At(15500), At(7500)), TimeoutKind::Read);
}

TEST(ReplyWatchdog, EveryExchangeStartsANewWait) {
  ReplyWatchdog watchdog = Watchdog();
  // A reply every 2 s for a minute never runs out.
  for (int ms = 2000; ms <= 60000; ms += 2000) {
    watchdog.Activity(At(ms));
    EXPECT_EQ(watchdog.Check(At(ms + 1999), At(10)), TimeoutKind::None) << ms;
  }
  // The last Activity was at 60000, so the wait runs out at 60000 + 8000 = 68000. The connect time
  // of 10 does not restart it.
  EXPECT_EQ(watchdog.Check(At(68000), At(10)), TimeoutKind::Read);
}

TEST(ReplyWatchdog, OnceRunOutItStaysRunOut) {
  ReplyWatchdog watchdog = Watchdog();
  ASSERT_EQ(watchdog.Check(At(9000), std::nullopt), TimeoutKind::Connect);
  // After a timeout, Activity does not clear it, so Check keeps giving Connect even with a connect
  // time that would now be within the limits.
  watchdog.Activity(At(9001));
  EXPECT_EQ(watchdog.Check(At(9002), At(9001)), TimeoutKind::Connect);
}

}  // namespace
}  // namespace durnmark
