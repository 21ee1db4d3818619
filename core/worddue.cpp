#include "core/worddue.h"

namespace tl::word {

Due review(int level, double elapsedDays) {
  static const double kReviewDays[] = {0, 1, 7};
  for (int i = 2; i >= 0; --i) {
    if (elapsedDays >= kReviewDays[i] && i >= level) return {true, i + 1};
  }
  return {};
}

int64_t dueFrom(int level, const Stamp& when) {
  // The lowest step that is not below the level decides (review above).
  static const int64_t kStepSeconds[] = {0, 86400, 7 * 86400};
  const int step = level < 0 ? 0 : level;
  if (step > 2) return INT64_MAX;
  return stampSeconds(when) + kStepSeconds[step];
}

Due reviewAt(int level, const Stamp& when, const Stamp& now) {
  return review(level, (double)(stampSeconds(now) - stampSeconds(when)) / 86400.0);
}

}  // namespace tl::word
