/*
 * Builds the statistics page as one string. ReportHtml writes the head and the style, then hands a
 * single Page to the section writers, which append to it, so the order of the calls is the order
 * on the page. Each section takes its numbers from the shared figure functions and puts them into
 * tables; histograms and bands add a bar chart of the same rows. Page itself escapes only section
 * titles, so column headings, cells and raw text have to be escaped, or converted from CP437,
 * before they reach it.
 */
#include "report/report_html.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/cp437.h"
#include "report/report_figures.h"
#include "report/report_json.h"

namespace vorn {

namespace {

// The greys with an alpha digit are partly transparent and the chart text uses currentColor, so
// rules, row stripes and charts follow either background that color-scheme lets the browser
// choose.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light dark; --bar: #2f6fb5; --rule: #8884; }
* { box-sizing: border-box; }
body { margin: 0 auto; padding: 1rem; max-width: 56rem;
       font: 16px/1.45 system-ui, sans-serif; }
h1 { font-size: 1.5rem; margin: 0 0 .25rem; }
h2 { font-size: 1.15rem; margin: 2rem 0 .5rem; border-bottom: 1px solid var(--rule); }
p.made { margin: 0; opacity: .75; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; margin: .25rem 0 .75rem; }
th, td { padding: .2rem .6rem; text-align: left; vertical-align: top; }
th { font-weight: 600; border-bottom: 1px solid var(--rule); }
td.n, th.n { white-space: nowrap; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
@media (max-width: 30rem) {
  body { padding: .5rem; font-size: 15px; }
  th, td { padding: .15rem .35rem; }
}
tbody tr:nth-child(even) { background: #8881; }
svg { display: block; width: 100%; max-width: 36rem; height: auto; margin-bottom: .5rem; }
svg text { font: 12px system-ui, sans-serif; fill: currentColor; }
svg rect { fill: var(--bar); }
p.footer { margin: 0 0 .5rem; }
)";

struct Column {
  std::string heading;  // escaped HTML
  bool numeric = false;
};

// Collects the page's text. A table needs beginTable, then its rows, then endTable: each writes
// only its own part of the markup, and nothing here checks the order.
class Page {
 public:
  // Appends the text as it stands, without escaping. The view is read only during the call, so a
  // temporary string may be passed.
  void text(std::string_view html) { out_ += html; }
  // Moves the text out, so this has to be the last call on a Page.
  std::string take() { return std::move(out_); }

  void heading(std::string_view title) { out_ += "<h2>" + HtmlEscaped(title) + "</h2>\n"; }

  void beginTable(const std::vector<Column>& columns) {
    out_ += "<div class=\"scroll\"><table>\n<thead><tr>";
    // The flags left by the previous table have to go first, or its alignment would be applied to
    // this table's columns.
    numeric_.clear();
    for (const Column& column : columns) {
      out_ += column.numeric ? "<th class=\"n\">" : "<th>";
      out_ += column.heading + "</th>";
      numeric_.push_back(column.numeric);
    }
    out_ += "</tr></thead>\n<tbody>\n";
  }

  // One row of escaped cells.
  void row(const std::vector<std::string>& cells) {
    out_ += "<tr>";
    for (std::size_t index = 0; index < cells.size(); ++index) {
      // The cell takes its alignment from the heading at the same position. A row with more cells
      // than headings is still written; the extra cells count as not numeric.
      const bool numeric = index < numeric_.size() && numeric_[index];
      out_ += numeric ? "<td class=\"n\">" : "<td>";
      out_ += cells[index] + "</td>";
    }
    out_ += "</tr>\n";
  }

  void endTable() { out_ += "</tbody>\n</table></div>\n"; }

 private:
  std::string out_;
  std::vector<bool> numeric_;
};

struct Bar {
  std::string label;  // plain UTF-8
  std::int64_t users = 0;
  std::string share;
};

// A horizontal bar for each row, scaled to the largest; each bar's users and
// share written behind it.
std::string BarChart(std::string_view title, const std::vector<Bar>& bars) {
  // These are units of the viewBox, which the browser scales to the space it has. Of the 360, 104
  // go to the labels and 96 to the values, which leaves 160 for the longest bar. Eleven rows give
  // a height of 22 * 11 + 4 = 246, with 2 units free above and below.
  constexpr int kWidth = 360, kRowHeight = 22, kLabelWidth = 104, kValueWidth = 96;
  constexpr int kBarSpace = kWidth - kLabelWidth - kValueWidth;
  std::int64_t largest = 0;
  for (const Bar& bar : bars) largest = std::max(largest, bar.users);
  const int height = kRowHeight * static_cast<int>(bars.size()) + 4;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"" + HtmlEscaped(title) + "\"><title>" +
                    HtmlEscaped(title) + "</title>\n";
  int y = 2;
  for (const Bar& bar : bars) {
    // Rounds to the nearest unit: if the largest row has 20 users, a row of 5 gives 5 * 160 / 20 +
    // 0.5 = 40.5, cut to 40. Testing largest first avoids a division by zero when no row has
    // users.
    const int length =
        largest <= 0 ? 0
                     : static_cast<int>(static_cast<double>(bar.users) * kBarSpace / largest + 0.5);
    // SVG places text by its baseline, so it goes 4 units below the row's centre: 2 + 11 + 4 = 17
    // for the first row.
    const std::string middle = std::to_string(y + kRowHeight / 2 + 4);
    svg += "<text x=\"" + std::to_string(kLabelWidth - 6) + "\" y=\"" + middle +
           "\" text-anchor=\"end\">" + HtmlEscaped(bar.label) + "</text>";
    // A row with users gets a bar at least 1 unit wide. With 1 user against a largest of 1000, the
    // length is 0.16 + 0.5, cut to 0, yet a thin bar is still drawn. Rows without users get width
    // 0.
    svg += "<rect x=\"" + std::to_string(kLabelWidth) + "\" y=\"" + std::to_string(y + 3) +
           "\" width=\"" + std::to_string(std::max(length, bar.users > 0 ? 1 : 0)) +
           "\" height=\"" + std::to_string(kRowHeight - 6) + "\"/>";
    svg += "<text x=\"" + std::to_string(kLabelWidth + length + 6) + "\" y=\"" + middle + "\">" +
           std::to_string(bar.users) + " (" + bar.share + "%)</text>\n";
    y += kRowHeight;
  }
  svg += "</svg>\n";
  return svg;
}

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string BoundsText(const HistogramRowFigure& row) {
  return row.upper ? Number(row.lower) + " - " + Number(*row.upper)
                   : Number(row.lower) + " or more";
}

void WriteGeneral(Page& page, const BoardReport& report) {
  page.heading("Some General Statistics");
  page.beginTable({{"Figure"}, {"Value", true}});
  page.row({"Total Calls", report.totalCalls ? Number(*report.totalCalls) : "not known"});
  page.row({"Total messages in the message base", Number(report.totalMessages)});
  page.row({"Total Users", Number(report.stats.totalUsers)});
  if (report.config.sexSplit()) {
    for (const ShareFigure& figure : SexSplitFigures(report)) {
      // The figure names serve as member names in the JSON, so the page maps them to its own
      // words. A name other than the first two is shown as "Unknown".
      const std::string name = figure.name == "male"     ? "Male"
                               : figure.name == "female" ? "Female"
                                                         : "Unknown";
      page.row({name, Number(figure.users) + " (" + figure.share + "%)"});
    }
  }
  const auto average = AverageCallsFigure(report);
  page.row({"Average Calls per user", average ? *average : "not known"});
  page.endTable();
}

void WriteHistogram(Page& page, const HistogramFigure& histogram) {
  page.heading(histogram.title);
  std::vector<Column> columns{{HtmlFromCp437(histogram.boundsHeading)},
                              {HtmlEscaped(histogram.usersHeading), true}};
  // Columns and cells are built side by side: the share of writers is third in both or missing
  // from both. Changing one without the other would put figures under the wrong headings.
  if (histogram.sharesOfWriters) columns.push_back({"% of Writing Users", true});
  columns.push_back({"% of Total Users", true});
  page.beginTable(columns);
  std::vector<Bar> bars;
  for (const HistogramRowFigure& row : histogram.rows) {
    std::vector<std::string> cells{BoundsText(row), Number(row.users)};
    if (histogram.sharesOfWriters) cells.push_back(row.shareOfWriters);
    cells.push_back(row.share);
    page.row(cells);
    // The chart prints the share of all users for every histogram, including the messages, whose
    // table also has the share of writers.
    bars.push_back({BoundsText(row), row.users, row.share});
  }
  page.endTable();
  page.text(BarChart(histogram.title, bars));
  if (histogram.sharesOfWriters) {
    page.text("<p class=\"footer\">Total Writers: " + Number(histogram.writers) + "</p>\n");
  }
  if (histogram.transfer) {
    page.text("<p class=\"footer\">Users shown: " + Number(histogram.usersShown) + "; " +
              Number(histogram.kilobytes) + " Kb in " + Number(histogram.files) + " files</p>\n");
  }
}

void WriteBands(Page& page, std::string_view title, std::string_view labelHeading,
                const std::array<BandFigure, 11>& bands) {
  page.heading(title);
  page.beginTable({{HtmlEscaped(labelHeading)}, {"Total Users", true}, {"% of Total Users", true}});
  std::vector<Bar> bars;
  for (const BandFigure& band : bands) {
    page.row({HtmlEscaped(band.label), Number(band.users), band.share});
    // The bar gets the plain label because BarChart escapes it itself, while the table cell above
    // must be escaped before it is passed. Escaping the bar's label here too would show the
    // references as text.
    bars.push_back({band.label, band.users, band.share});
  }
  page.endTable();
  page.text(BarChart(title, bars));
}

void WriteTopTen(Page& page, const TopTenFigure& ranking) {
  page.heading(ranking.title);
  // The first heading is already UTF-8, unlike the figure heading and the names, which come as
  // CP437 and are converted.
  std::vector<Column> columns{
      {"N\xC2\xBA", true}, {"User"}, {HtmlFromCp437(ranking.figureHeading), true}};
  if (ranking.hasFiles) columns.push_back({"Files", true});
  page.beginTable(columns);
  for (const PlaceFigure& place : ranking.places) {
    std::vector<std::string> cells{Number(place.place), HtmlFromCp437(place.name),
                                   Number(place.figure)};
    if (ranking.hasFiles) cells.push_back(Number(place.files));
    page.row(cells);
  }
  page.endTable();
}

void WriteTodaysCallers(Page& page, const BoardReport& report) {
  const std::string localSpeedText = report.config.localSpeedText();
  page.heading("Last Human Callers today");
  page.beginTable({{report.config.showHandles() ? "Handle" : "User Name"},
                   {"City"},
                   {"Bps", true},
                   {"Online"},
                   {"Offline"},
                   {"Times Called", true},
                   {"Line", true}});
  for (const LastCall& call : report.todaysCallers) {
    // The cells follow the order of the seven headings above. For a new caller the word "New"
    // takes the place of the count.
    page.row({HtmlFromCp437(ShownCallerName(report, call)), HtmlFromCp437(call.city),
              HtmlFromCp437(SpeedText(call, localSpeedText)), HtmlFromCp437(call.logOnTime),
              HtmlFromCp437(call.logOffTime),
              IsNewCaller(call) ? std::string("New") : Number(call.timesCalled),
              Number(call.line)});
  }
  page.endTable();
  // A second table under the same heading splits today's callers by speed. The total row leaves
  // its percent cell empty so that it still has three cells.
  page.beginTable({{"Callers today"}, {"Callers", true}, {"%", true}});
  page.row({"Total Callers today", Number(report.callerSummary.callers), ""});
  for (const ShareFigure& speedClass : SpeedClassFigures(report)) {
    page.row({HtmlEscaped(speedClass.name), Number(speedClass.users), speedClass.share});
  }
  page.endTable();
}

// Serves both directions of mail. The rows list the single sessions, while the totals below come
// from the day's summary and are not added up from the rows.
void WriteMailDay(Page& page, std::string_view title, const MailDay& day) {
  page.heading(title);
  page.beginTable({{"Time", true},
                   {"System Name"},
                   {"Received Bytes", true},
                   {"Sent Bytes", true},
                   {"Node Number"}});
  for (const MailCall& call : day.sessions) {
    page.row({Trimmed(MailTimeText(call)), HtmlFromCp437(call.systemName),
              Number(call.bytesReceived), Number(call.bytesSent),
              HtmlEscaped(MailAddressText(call))});
  }
  page.endTable();
  page.text("<p class=\"footer\">Mail sessions today: " + Number(day.summary.sessions) +
            "; bytes received " + Number(day.summary.bytesReceived) + ", sent " +
            Number(day.summary.bytesSent) + "</p>\n");
}

}  // namespace

// Goes through the text once, so the ampersand of a reference just added is not escaped again. The
// bytes of a multi-byte UTF-8 character never equal one of the five signs, so such characters pass
// unchanged. Text that is already escaped would be escaped a second time.
std::string HtmlEscaped(std::string_view utf8) {
  std::string escaped;
  escaped.reserve(utf8.size());
  for (const char ch : utf8) {
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += ch;
    }
  }
  return escaped;
}

// Converts first, because HtmlEscaped expects UTF-8.
std::string HtmlFromCp437(std::string_view cp437) { return HtmlEscaped(Cp437TextToUtf8(cp437)); }

std::string ReportHtml(const BoardReport& report) {
  Page page;
  const std::string board = HtmlFromCp437(report.bbsName);
  // The declared charset has to stay UTF-8: the dash in the title is written as its three UTF-8
  // bytes, and the names are converted to the same encoding.
  page.text(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      board + " \xE2\x80\x94 statistics</title>\n<style>");
  page.text(kStyle);
  page.text("</style>\n</head>\n<body>\n<h1>" + board + "</h1>\n<p class=\"made\">Made " +
            HtmlEscaped(MadeAtText(report.madeAt)) + "</p>\n");
  WriteGeneral(page, report);
  for (const HistogramFigure& histogram : HistogramFigures(report)) WriteHistogram(page, histogram);
  WriteBands(page, "Age Statistics", "Age", AgeBandFigures(report));
  WriteBands(page, "Last time called", "Month", LastCallBandFigures(report));
  for (const TopTenFigure& ranking : TopTenFigures(report)) WriteTopTen(page, ranking);
  WriteTodaysCallers(page, report);
  // A direction without a mail day gets no section at all, whereas the JSON keeps its member and
  // writes null.
  if (report.inbound) WriteMailDay(page, "Inbound Mail Calls today", *report.inbound);
  if (report.outbound) WriteMailDay(page, "Outbound Mail Calls today", *report.outbound);
  page.text("</body>\n</html>\n");
  return page.take();
}

}  // namespace vorn
