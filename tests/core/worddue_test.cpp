// The word test's due rule at the boundaries of each level.
#include <gtest/gtest.h>

#include "core/worddue.h"

using namespace tl::word;

TEST(WordDue, LevelsAndIntervals) {
  const double hour = 1.0 / 24;
  struct Case {
    int level;
    double days;
    bool due;
    int next;
  } cases[] = {
      {0, 0, true, 1},          {0, 23 * hour, true, 1},  {0, 1, true, 2},
      {0, 6.99, true, 2},       {0, 7, true, 3},          {0, 10, true, 3},
      {1, 23.9 * hour, false, 0}, {1, 1, true, 2},        {1, 7 - hour, true, 2},
      {1, 7, true, 3},          {2, 6.999, false, 0},     {2, 7, true, 3},
      {3, 0, false, 0},         {3, 1000, false, 0},      {0, -hour, false, 0},
  };
  for (const auto& c : cases) {
    Due d = review(c.level, c.days);
    EXPECT_EQ(d.due, c.due) << c.level << " " << c.days;
    if (c.due) {
      EXPECT_EQ(d.nextlevel, c.next) << c.level << " " << c.days;
    }
  }
}

TEST(WordDue, CountsFromTheRegistrationOnTheWallClock) {
  const Stamp reg{2012, 2, 28, 9, 5, 7};
  EXPECT_FALSE(reviewAt(1, reg, {2012, 2, 29, 9, 5, 6}).due);  // across a leap day
  EXPECT_TRUE(reviewAt(1, reg, {2012, 2, 29, 9, 5, 7}).due);
  EXPECT_EQ(reviewAt(0, reg, {2012, 3, 6, 9, 5, 7}).nextlevel, 3);
  EXPECT_EQ(reviewAt(0, reg, {2012, 3, 6, 9, 5, 6}).nextlevel, 2);
}

// The word test skips lines by dueFrom: it must agree with reviewAt on
// either side of each boundary.
TEST(WordDue, DueFromAgreesWithTheRule) {
  const Stamp when{2012, 3, 4, 9, 5, 7};
  for (int level : {0, 1, 2, 3, 7}) {
    const int64_t from = dueFrom(level, when);
    for (int64_t s : {int64_t(-1), int64_t(0), int64_t(1), int64_t(86399), int64_t(86400), int64_t(604799),
                      int64_t(604800), int64_t(90 * 86400)}) {
      const int64_t t = stampSeconds(when) + s;
      const int64_t days = t / 86400, rest = t % 86400;
      // The moment t as a wall-clock stamp (days since 1970 to a civil date).
      const int64_t z = days + 719468, era = z / 146097, doe = z - era * 146097;
      const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
      const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
      const int d = (int)(doy - (153 * mp + 2) / 5 + 1), m = (int)(mp < 10 ? mp + 3 : mp - 9);
      const Stamp now{(int)(yoe + era * 400 + (m <= 2)), m, d, (int)(rest / 3600), (int)(rest / 60 % 60), (int)(rest % 60)};
      ASSERT_EQ(stampSeconds(now), t);
      EXPECT_EQ(reviewAt(level, when, now).due, t >= from) << level << " " << s;
    }
  }
}
