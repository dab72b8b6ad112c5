// SPDX-License-Identifier: GPL-3.0-or-later

// A seeded random user on a session: thousands of events over every control, with the state
// checked and each event timed. POLISHSIM_MONKEY_EVENTS, POLISHSIM_MONKEY_SEEDS (first seed and
// count, "1,4"), POLISHSIM_MONKEY_SECONDS (a wall-time budget per seed) and
// POLISHSIM_MONKEY_CLAMP=0 make the long run of scripts/soak.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/reliability/monkey.h"
#include "tests/support/temp_folder.h"

namespace polishsim::reliability {
namespace {

long envLong(const char *name, long fallback) {
  const char *v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

TEST(SessionMonkey, RandomEventsKeepTheStateSoundAndEveryEventEnds) {
  const long events = envLong("POLISHSIM_MONKEY_EVENTS", 500);
  long firstSeed = 1;
  long seeds = 4;
  if (const char *s = std::getenv("POLISHSIM_MONKEY_SEEDS"); s != nullptr && *s != '\0') {
    char *end = nullptr;
    firstSeed = std::strtol(s, &end, 10);
    seeds = *end == ',' ? std::strtol(end + 1, nullptr, 10) : 1;
  }
  long total = 0;
  double seconds = 0;
  for (long seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    test_support::TempFolder folder("polishsim-rel");
    ASSERT_FALSE(folder.path().empty());
    MonkeyOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    options.events = events;
    options.budgetSeconds = static_cast<double>(envLong("POLISHSIM_MONKEY_SECONDS", 0));
    options.clampSlow = envLong("POLISHSIM_MONKEY_CLAMP", 1) != 0;
    const MonkeyReport report = runSessionMonkey(options, folder.path());
    ASSERT_EQ(report.failure, "");
    total += report.events;
    seconds += report.seconds;
    std::printf("seed %ld: %ld events in %.1f s, slowest %.2f s (%s), %ld passes, %ld averages, "
                "%lld messages, %lld questions\n",
                seed, report.events, report.seconds, report.slowestSeconds,
                report.slowestEvent.c_str(), report.passes, report.averages, report.messages,
                report.questions);
  }
  std::printf("monkey total: %ld events, %ld seeds, %.1f s, no crash, no hang\n", total, seeds,
              seconds);
}

} // namespace
} // namespace polishsim::reliability
