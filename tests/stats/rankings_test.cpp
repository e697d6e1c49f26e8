// Tests of stats/rankings.h.
#include "stats/rankings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::testing {
namespace {

// Checks how InsertRankEntry places users in the ten-entry rankings of a CompiledStats and how
// ClearRankings empties them. Each test offers users one after another to fresh stats, through the
// helpers here for downloads or with a UserRecord filled in place for other rankings, then reads
// back names and values by position. The order of the offers matters, because equal values rank by
// who came first. The tests never sort anything themselves, so what they read is the work of the
// insertions alone.
struct Rankings {
  CompiledStats stats;

  void offerDownloader(const std::string& name, std::int32_t kilobytes, std::int32_t files = 1) {
    UserRecord user;
    user.name = name;
    user.downloadKb = kilobytes;
    user.downloadFiles = files;
    InsertRankEntry(stats, Ranking::kTopDownloaders, user);
  }
  std::vector<std::string> downloaders() const {
    std::vector<std::string> names;
    for (const TransferRankEntry& entry : stats.topDownloaders) names.push_back(entry.name);
    return names;
  }
  std::vector<std::int32_t> downloadValues() const {
    std::vector<std::int32_t> values;
    for (const TransferRankEntry& entry : stats.topDownloaders) values.push_back(entry.kilobytes);
    return values;
  }
  // Ten entries holding 100, 90, ..., 10 for u100 .. u10.
  void fillTens() {
    for (int value = 100; value >= 10; value -= 10)
      offerDownloader("u" + std::to_string(value), value);
  }
};

TEST(RankingsTest, AValueGoesInFrontOfTheFirstSmallerEntryAndTheLastDropsOut) {
  Rankings rankings;
  rankings.fillTens();
  // 95 does not beat 100 but beats 90, so it takes index 1; u90 to u20 each move down one place
  // and u10 falls off the end.
  rankings.offerDownloader("new", 95);
  EXPECT_EQ(rankings.downloaders(), (std::vector<std::string>{"u100", "new", "u90", "u80", "u70",
                                                              "u60", "u50", "u40", "u30", "u20"}));
  EXPECT_EQ(rankings.downloadValues(),
            (std::vector<std::int32_t>{100, 95, 90, 80, 70, 60, 50, 40, 30, 20}));
}

TEST(RankingsTest, OnlyTheTenthIsReplacedByAUserWhoBeatsOnlyIt) {
  Rankings rankings;
  rankings.fillTens();
  // 15 beats only the 10 of u10, so the nine entries above keep their places.
  rankings.offerDownloader("new", 15);
  EXPECT_EQ(rankings.downloaders(), (std::vector<std::string>{"u100", "u90", "u80", "u70", "u60",
                                                              "u50", "u40", "u30", "u20", "new"}));
  // The tenth entry now holds 15, so none of these four values beats it and the last name stays.
  for (const std::int32_t value : {10, 5, 0, -1}) rankings.offerDownloader("low", value);
  EXPECT_EQ(rankings.downloaders().back(), "new");
}

TEST(RankingsTest, AnEqualValueStaysBehindTheUserReadEarlier) {
  Rankings rankings;
  rankings.offerDownloader("first", 50);
  rankings.offerDownloader("second", 50);
  // Offered last but larger, so it goes in front of both fifties, which move down together without
  // changing their order.
  rankings.offerDownloader("third", 60);
  EXPECT_EQ(rankings.downloaders()[0], "third");
  EXPECT_EQ(rankings.downloaders()[1], "first");
  EXPECT_EQ(rankings.downloaders()[2], "second");
  // A user who only equals the tenth entry is not entered.
  Rankings full;
  full.fillTens();
  full.offerDownloader("tie", 10);
  EXPECT_EQ(full.downloaders().back(), "u10");
  // This tie is with u90 at index 1: the newcomer goes behind it and in front of u80, which is
  // index 2.
  full.offerDownloader("tie", 90);
  EXPECT_EQ(full.downloaders()[2], "tie");
}

TEST(RankingsTest, ZeroAndNegativeValuesNeverEnterAndEmptyEntriesStay) {
  Rankings rankings;
  rankings.offerDownloader("nothing", 0);
  rankings.offerDownloader("negative", -5);
  rankings.offerDownloader("some", 3);
  // An unused entry holds 0 kilobytes and only a greater value gets in, so 0 and -5 leave no trace
  // and 3 takes the first place.
  EXPECT_EQ(rankings.downloaders(),
            (std::vector<std::string>{"some", "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(rankings.downloadValues()[1], 0);
}

// The ranked values and file counts are kept as stored: a 16-bit message
// count above 32767 and 32-bit counts above 65535 used to keep their low 16
// bits, so 40000 messages ranked behind 1 message and 70000 calls showed 4464.
TEST(RankingsTest, CountsAndFileNumbersKeepTheirFullValue) {
  struct Case {
    const char* what;
    Ranking ranking;
    std::int64_t big;    // offered first
    std::int64_t small;  // offered second, placed behind it
  };
  // The second value is picked so that a cut first value could not stay ahead: 65537 - 65536 = 1
  // and 70000 - 65536 = 4464 would only tie, while 40000 and 65535 read as signed 16-bit numbers
  // are -25536 and -1.
  const Case cases[] = {
      {"messages 40000", Ranking::kTopWriters, 40000, 1},
      {"messages 65535", Ranking::kTopWriters, 65535, 32767},
      {"calls 70000", Ranking::kTopCallers, 70000, 4464},
      {"calls 65537", Ranking::kTopCallers, 65537, 1},
      {"calls 2147483647", Ranking::kTopCallers, 2147483647, 65536},
  };
  for (const Case& c : cases) {
    Rankings rankings;
    for (const std::int64_t value : {c.big, c.small}) {
      UserRecord user;
      user.name = std::to_string(value);
      if (c.ranking == Ranking::kTopWriters) {
        // The cast goes to an unsigned 16-bit number, so message cases must stay at or below
        // 65535; larger counts belong to the calls.
        user.messagesPosted = static_cast<std::uint16_t>(value);
      } else {
        user.timesCalled = static_cast<std::int32_t>(value);
      }
      InsertRankEntry(rankings.stats, c.ranking, user);
    }
    const auto& ranking =
        c.ranking == Ranking::kTopWriters ? rankings.stats.topWriters : rankings.stats.topCallers;
    EXPECT_EQ(ranking[0].name, std::to_string(c.big)) << c.what;
    EXPECT_EQ(ranking[0].count, c.big) << c.what;
    EXPECT_EQ(ranking[1].count, c.small) << c.what;
  }

  Rankings rankings;
  rankings.offerDownloader("many files", 10, 70000);
  EXPECT_EQ(rankings.stats.topDownloaders[0].files, 70000);
}

// The five fields hold five different numbers, so a ranking that read a neighbour's field would
// show the wrong one.
TEST(RankingsTest, EachRankingTakesItsOwnValue) {
  Rankings rankings;
  UserRecord user;
  user.name = "all";
  user.downloadKb = 1;
  user.uploadKb = 2;
  user.uploadFiles = 3;
  user.messagesPosted = 4;
  user.timesCalled = 5;
  for (const Ranking ranking : {Ranking::kTopDownloaders, Ranking::kTopUploaders,
                                Ranking::kTopWriters, Ranking::kTopCallers}) {
    InsertRankEntry(rankings.stats, ranking, user);
  }
  const CompiledStats& stats = rankings.stats;
  EXPECT_EQ(stats.topDownloaders[0].kilobytes, 1);
  EXPECT_EQ(stats.topUploaders[0].kilobytes, 2);
  EXPECT_EQ(stats.topUploaders[0].files, 3);
  EXPECT_EQ(stats.topWriters[0].count, 4);
  EXPECT_EQ(stats.topCallers[0].count, 5);
}

TEST(RankingsTest, ClearRankingsEmptiesTheTransferRankingsAndTheBands) {
  Rankings rankings;
  rankings.fillTens();
  // Written straight into the fourth place, with the three before it empty, so that clearing has
  // to reach past the first unused entry.
  rankings.stats.topUploaders[3] = {"up", 7, 2};
  rankings.stats.ageBins[4] = 9;
  rankings.stats.lastCallBins[10] = 3;
  ClearRankings(rankings.stats);
  const CompiledStats& stats = rankings.stats;
  for (std::size_t index = 0; index < 10; ++index) {
    EXPECT_EQ(stats.topDownloaders[index].name, "");
    EXPECT_EQ(stats.topDownloaders[index].kilobytes, 0);
    EXPECT_EQ(stats.topUploaders[index].files, 0);
  }
  EXPECT_EQ(stats.ageBins, Bins{});
  EXPECT_EQ(stats.lastCallBins, Bins{});
}

}  // namespace
}  // namespace vorn::testing
