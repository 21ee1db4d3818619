// The per-slot tables kept sparse: they must read and write as the vectors
// they stand for, whichever slots are kept densely.
#include <gtest/gtest.h>

#include "core/slotstrings.h"

using tl::SlotLists;
using tl::SlotStrings;

TEST(SlotTable, ReadsWritesAndResizesAsAVector) {
  SlotStrings s;
  s.assign(5, "");
  const SlotStrings& c = s;
  EXPECT_EQ(c[3], "");
  s[3] = "memo";
  s[0] = "first";
  EXPECT_EQ(s, (std::vector<std::string>{"first", "", "", "memo", ""}));
  s.resize(3);  // what lies beyond goes, and does not come back with a larger size
  s.resize(5);
  EXPECT_EQ(s, (std::vector<std::string>{"first", "", "", "", ""}));
  s.assign(3, "m");  // a non-empty value fills every slot
  EXPECT_EQ(s, (std::vector<std::string>{"m", "m", "m"}));
  for (auto& m : s) m = "x";
  EXPECT_EQ(s, (std::vector<std::string>{"x", "x", "x"}));
  s = std::vector<std::string>{"a", "", "b"};
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s[2], "b");
}

TEST(SlotTable, CuesAndGapsOfADenseTableStayApart) {
  SlotLists l;
  l.assign(7, {});
  l[3] = {"nts000Alpha"};
  l[4] = {"gap"};
  l[6] = {"last"};
  EXPECT_EQ(l, (std::vector<std::vector<std::string>>{{}, {}, {}, {"nts000Alpha"}, {"gap"}, {}, {"last"}}));
  l.resize(5);  // the cue below stays, the gap at the end goes
  l.resize(7);
  EXPECT_EQ(l, (std::vector<std::vector<std::string>>{{}, {}, {}, {"nts000Alpha"}, {"gap"}, {}, {}}));
  l = {{"a"}, {"b"}, {"c"}};
  EXPECT_EQ(l[1], std::vector<std::string>{"b"});
  EXPECT_EQ(l[0], std::vector<std::string>{"a"});
}
