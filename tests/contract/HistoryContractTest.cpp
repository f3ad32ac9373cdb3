// The history port on both subjects: what Find and Recent give once visits have landed (every
// word, in any case of its Latin letters, in the address, the title or the readings; the most
// visited first; the limit), a new title, forgetting one and all, and the listeners told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

class HistoryContract : public PortContract {
 protected:
  std::vector<std::string> Found(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const HistoryEntry& e : P().history.Find(words, 8)) out.push_back(e.address);
    return out;
  }
  // Waits, with the loop running, until the words find what is expected.
  bool Finds(const std::vector<std::string>& words, const std::vector<std::string>& expected) {
    return subject->PassTime(15000, [&] { return Found(words) == expected; });
  }
};

TEST_P(HistoryContract, FindTakesEveryWordAnywhereAndRanksTheMostVisitedFirst) {
  int told = 0;
  P().history.OnChanged([&told] { ++told; });
  P().history.RecordVisit("http://news.example/", "News Today", "xinwen xw");
  for (int i = 0; i < 3; ++i)
    P().history.RecordVisit("http://www.example/weather", "Weather", "tianqi tq");
  ASSERT_TRUE(Finds({"example"}, {"http://www.example/weather", "http://news.example/"}))
      << Found({"example"}).size();
  EXPECT_TRUE(subject->PassTime(15000, [&] { return told > 0; }));
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> found;
  } cases[] = {
      {{"NEWS"}, {"http://news.example/"}},
      {{"xinwen"}, {"http://news.example/"}},
      {{"xw"}, {"http://news.example/"}},
      {{"weather", "www"}, {"http://www.example/weather"}},
      {{"weather", "news"}, {}},
      {{"nowhere"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(c.words), c.found) << c.words.size();
  EXPECT_EQ(P().history.Find({"example"}, 1).size(), 1u);
  const std::vector<HistoryEntry> weather = P().history.Find({"tianqi"}, 8);
  ASSERT_EQ(weather.size(), 1u);
  EXPECT_EQ(weather[0].title, "Weather");
  EXPECT_EQ(weather[0].visits, 3);
  EXPECT_GT(weather[0].lastVisit, 0);
  EXPECT_EQ(P().history.Recent({}, 8).size(), 2u);
  EXPECT_EQ(P().history.Recent({"xinwen"}, 8).size(), 1u);
  EXPECT_FALSE(P().history.TakeStartedAnew());
}

TEST_P(HistoryContract, ANewTitleReplacesTheOldAndForgettingLeavesNothing) {
  P().history.RecordVisit("http://a.example/", "Alpha", "");
  P().history.RecordVisit("http://b.example/", "Bravo", "");
  P().history.Retitle("http://a.example/", "Charlie", "cha");
  ASSERT_TRUE(Finds({"charlie"}, {"http://a.example/"}));
  EXPECT_TRUE(Found({"alpha"}).empty());
  EXPECT_EQ(Found({"cha"}), std::vector<std::string>{"http://a.example/"});
  const std::vector<HistoryEntry> a = P().history.Find({"charlie"}, 8);
  ASSERT_EQ(a.size(), 1u);
  P().history.Forget(a[0].id);
  ASSERT_TRUE(Finds({"example"}, {"http://b.example/"}));
  P().history.ForgetAll();
  ASSERT_TRUE(Finds({"example"}, {}));
  EXPECT_TRUE(P().history.Recent({}, 8).empty());
}

INSTANTIATE_TEST_SUITE_P(Both, HistoryContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
