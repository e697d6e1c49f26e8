// The page and the JSON made from one board in memory: names from the BBS's
// files come out escaped in both, and the page needs nothing outside itself.
#include <gtest/gtest.h>

#include <string>

#include "report/board_report.h"
#include "report/report_html.h"
#include "report/report_json.h"
#include "support/json_value.h"

namespace vorn {
namespace {

// A name as a user could choose it, in CP437 (0x81 is u-umlaut).
const std::string kNastyName = "<b>\"M\x81ller\" & 'Co'</b>";

// Builds the board by hand, without reading files. The same call goes into callerSummary and
// todaysCallers separately, so a change to one must be made to the other for the report to stay
// consistent.
BoardReport NastyBoard() {
  BoardReport report;
  report.bbsName = "Bits & <Bytes>";
  // The last value is the offset from UTC in minutes: -90 is expected as -01:30 in the JSON's time
  // stamp.
  report.madeAt = MadeAt{2026, 12, 24, 9, 5, 7, -90};
  report.totalCalls = 1000;
  report.stats.totalUsers = 3;
  report.stats.topCallers[0] = {kNastyName, 77};
  LastCall call;
  call.name = kNastyName;
  call.city = "A&B";
  call.speed = 2400;
  // The JSON test expects a call with a count of 1 to be marked as a new caller.
  call.timesCalled = 1;
  call.logOnTime = "10:00";
  call.logOffTime = "10:05";
  report.callerSummary.count(call, "Local");
  report.todaysCallers.push_back(call);
  return report;
}

TEST(ReportPageTest, NamesAreConvertedFromCp437AndEscaped) {
  const std::string page = ReportHtml(NastyBoard());
  const std::string escaped = "&lt;b&gt;&quot;M\xC3\xBCller&quot; &amp; &#39;Co&#39;&lt;/b&gt;";
  EXPECT_NE(page.find("<td>" + escaped + "</td>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Bits &amp; &lt;Bytes&gt;</h1>"), std::string::npos);
  EXPECT_NE(page.find("<td data-label=\"City\">A&amp;B</td>"), std::string::npos);
}

TEST(ReportPageTest, ThePageNeedsNothingOutsideItself) {
  const std::string page = ReportHtml(NastyBoard());
  for (const char* outside :
       {"<script", "<link", "<img", "<iframe", "src=", "url(", "@import", "javascript:"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  // Links only to the page's own sections, from its contents list.
  int links = 0;
  for (std::size_t at = page.find("href="); at != std::string::npos;
       at = page.find("href=", at + 1)) {
    EXPECT_EQ(page.substr(at, 7), "href=\"#") << page.substr(at, 40);
    ++links;
  }
  EXPECT_GT(links, 0);
  const std::size_t style = page.find("<style>");
  ASSERT_NE(style, std::string::npos);
  EXPECT_EQ(page.find("<style", style + 1), std::string::npos) << "one style block";
  EXPECT_EQ(page.find("style=\""), std::string::npos) << "no inline styles beside it";
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width"), std::string::npos);
  // Four histograms and two bands, each with its chart.
  int charts = 0;
  for (std::size_t at = page.find("<svg "); at != std::string::npos;
       at = page.find("<svg ", at + 1))
    ++charts;
  EXPECT_EQ(charts, 6);
}

TEST(ReportPageTest, TheJsonHoldsTheNamesAsUnicodeText) {
  const std::string document = ReportJson(NastyBoard());
  std::string error;
  const auto json = testing::ParseJson(document, &error);
  ASSERT_TRUE(json) << error << "\n" << document;
  // Unlike in the page, the markup and ampersand stay as they are; only the CP437 letter changes,
  // and the parser has already undone the quoting.
  const std::string name = "<b>\"M\xC3\xBCller\" & 'Co'</b>";
  EXPECT_EQ((*json)["board"].text, "Bits & <Bytes>");
  EXPECT_EQ((*json)["made"].text, "2026-12-24T09:05:07-01:30");
  EXPECT_EQ((*json)["topTen"]["callers"][0]["name"].text, name);
  EXPECT_EQ((*json)["topTen"]["callers"][0]["calls"].text, "77");
  EXPECT_EQ((*json)["todaysCallers"]["calls"][0]["name"].text, name);
  EXPECT_TRUE((*json)["todaysCallers"]["calls"][0]["newCaller"].boolean);
  // The board's single call makes up the whole speed table, hence a share of 100.00.
  EXPECT_EQ((*json)["todaysCallers"]["bySpeed"][0]["speed"].text, "2400 bps");
  EXPECT_EQ((*json)["todaysCallers"]["bySpeed"][0]["share"].text, "100.00");
  // Switches off: no sex split and no mail; the average of 1000 calls by 3 users.
  EXPECT_TRUE((*json)["general"]["sexSplit"].isNull());
  EXPECT_TRUE((*json)["mail"].isNull());
  // 1000 / 3 = 333.33, with two decimals kept in the JSON text.
  EXPECT_EQ((*json)["general"]["averageCallsPerUser"].text, "333.33");
}

TEST(ReportPageTest, WithoutADropFileTheTotalCallsAreUnknown) {
  BoardReport report = NastyBoard();
  // An empty optional stands for an unknown total. The average is derived from it, so both must
  // become null instead of 0, and the page says so in words.
  report.totalCalls.reset();
  const auto json = testing::ParseJson(ReportJson(report));
  ASSERT_TRUE(json);
  EXPECT_TRUE((*json)["general"]["totalCalls"].isNull());
  EXPECT_TRUE((*json)["general"]["averageCallsPerUser"].isNull());
  EXPECT_NE(ReportHtml(report).find("<td class=\"n\">not known</td>"), std::string::npos);
}

// The page writes its figures for a reader: dates in words in the board's
// local time, numbers grouped, kilobytes as KB, and speed classes whose
// shares add up to the whole, the callers of no class shown as such.
TEST(ReportPageTest, FiguresAreWrittenForAReader) {
  BoardReport report = NastyBoard();
  report.totalCalls = 1234567;
  LastCall fast;
  fast.name = "Quick";
  fast.speed = 19200;
  fast.timesCalled = 3;
  fast.logOnTime = "11:00";
  report.callerSummary.count(fast, "Local");
  report.todaysCallers.push_back(fast);
  const std::string page = ReportHtml(report);
  EXPECT_NE(page.find("Figures of Thursday 24 December 2026, 09:05"), std::string::npos);
  EXPECT_NE(page.find("<footer>Made by vorn-report, VORN v1.09, on Thursday 24 December 2026, "
                      "09:05 (UTC-01:30).</footer>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"n\">1,234,567</td>"), std::string::npos);
  EXPECT_EQ(page.find("Kb"), std::string::npos);
  EXPECT_NE(page.find(">Downloaded KB<"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>2400 bps</td><td class=\"n\">1</td><td class=\"n\">50.00</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>Others, in no class above</td><td class=\"n\">1</td><td "
                      "class=\"n\">50.00</td></tr>"),
            std::string::npos);
  // Without a history kept, no trends and no word of them.
  EXPECT_EQ(page.find("id=\"trends\""), std::string::npos);
  EXPECT_EQ(ReportJson(report).find("\"trends\""), std::string::npos);
}

}  // namespace
}  // namespace vorn
