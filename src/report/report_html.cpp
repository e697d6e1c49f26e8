// The definitions of what report_html.h declares.
#include "report/report_html.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/version.h"
#include "platform/cp437.h"
#include "report/calendar.h"
#include "report/report_figures.h"
#include "report/svg_chart.h"

namespace vorn {

namespace {

// Builds the statistics page as one HTML string with its styles inline. ReportHtml writes the
// parts in reading order, each Write function appending its markup to the one Page it is handed,
// so the order of the calls is the order on the page and a tag opened by one call must be closed
// by a later one. Report text passes through HtmlEscaped, or HtmlFromCp437 when it is CP437,
// before it joins the markup. Charts come as finished markup from the chart functions, and each
// has a table of the same figures folded under it. A figure the report does not have is written as
// "not known" or "no figures", not as zero.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light dark; --text: #1c1e21; --page: #fbfbfa; --card: #fff;
        --muted: #5b6068; --rule: #d5d7db; --stripe: #f1f2f4; --bar: #2f6fb5; --line: #b5482f; }
@media (prefers-color-scheme: dark) {
  :root { --text: #e4e6ea; --page: #15171b; --card: #1f2228; --muted: #a3a8b0;
          --rule: #3a3f47; --stripe: #1b1e23; --bar: #6ea8fe; --line: #f08a6c; }
}
* { box-sizing: border-box; }
html { background: var(--page); color: var(--text); }
body { margin: 0 auto; padding: 1rem 1.25rem 2rem; max-width: 78rem;
       font: 16px/1.45 system-ui, sans-serif; }
h1 { font-size: 1.7rem; margin: .5rem 0 0; overflow-wrap: anywhere; }
h2 { font-size: 1.3rem; margin: 2.25rem 0 .75rem; padding-bottom: .2rem;
     border-bottom: 1px solid var(--rule); }
h3 { font-size: 1.05rem; margin: 0 0 .4rem; }
a { color: var(--bar); }
p { margin: .25rem 0 .75rem; }
.made, .note, footer { color: var(--muted); }
ul.cards { list-style: none; margin: 1rem 0; padding: 0; display: grid; gap: .75rem;
           grid-template-columns: repeat(auto-fit, minmax(min(100%, 9.5rem), 1fr)); }
ul.cards li { background: var(--card); border: 1px solid var(--rule); border-radius: .5rem;
              padding: .6rem .8rem; min-width: 0; }
.cards .label { display: block; color: var(--muted); font-size: .9rem; }
.cards .value { display: block; font-size: 1.6rem; font-weight: 650;
                font-variant-numeric: tabular-nums; overflow-wrap: anywhere; }
.cards .change { display: block; font-size: .85rem; color: var(--muted); }
nav ol { margin: 0; padding-left: 1.4rem; columns: 2 14rem; }
.grid { display: grid; gap: 1.75rem 2.5rem;
        grid-template-columns: repeat(auto-fill, minmax(min(100%, 30rem), 1fr)); }
.grid > * { min-width: 0; }
figure { margin: 0; }
figcaption { margin-bottom: .4rem; }
figcaption strong { display: block; font-size: 1.05rem; }
svg { display: block; width: 100%; max-width: 32rem; height: auto; margin: .25rem 0 .5rem; }
svg text { font: 14px sans-serif; fill: currentColor; }
svg .bar { fill: var(--bar); }
svg .axis { stroke: var(--muted); stroke-width: 1; }
svg .trend { fill: none; stroke: var(--line); stroke-width: 2; }
svg .point { fill: var(--line); }
details { margin: .25rem 0 .5rem; }
summary { cursor: pointer; color: var(--muted); }
table { border-collapse: collapse; margin: .4rem 0 .75rem; max-width: 100%; }
th, td { padding: .2rem .6rem; text-align: left; vertical-align: top; overflow-wrap: anywhere; }
th { font-weight: 600; border-bottom: 1px solid var(--rule); }
td.n, th.n { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
tbody tr:nth-child(even) { background: var(--stripe); }
footer { margin-top: 3rem; padding-top: .5rem; border-top: 1px solid var(--rule); font-size: .9rem; }
@media (max-width: 40rem) {
  body { padding: .75rem .75rem 1.5rem; font-size: 15px; }
  th, td { padding: .15rem .35rem; }
  table.reflow, table.reflow tbody, table.reflow tr, table.reflow td { display: block; width: 100%; }
  table.reflow thead { display: none; }
  table.reflow tr { border: 1px solid var(--rule); border-radius: .4rem; margin: 0 0 .5rem;
                    padding: .25rem .5rem; }
  table.reflow td, table.reflow td.n { display: flex; justify-content: space-between; gap: 1rem;
                                       padding: .1rem 0; text-align: right; white-space: normal; }
  table.reflow td::before { content: attr(data-label); font-weight: 600; text-align: left; }
}
)";

// A table of four columns or more does not fit a phone's width: there each
// row becomes a block of its cells, each labelled with its column.
constexpr std::size_t kReflowColumns = 4;

// One column of a table. The heading goes unchanged into both the header cell and the data-label
// attribute of the body cells, so quotes in it must be escaped as well as angle brackets.
struct Column {
  std::string heading;  // escaped HTML
  bool numeric = false;
};

// Collects the page's markup and remembers the columns of the table being written. There is room
// for one table's columns only, so a table must be ended before the next begins, and rows must
// follow their own beginTable.
class Page {
 public:
  // Appends the markup as it is, without escaping; the caller must have escaped any report text in
  // it.
  void text(std::string_view html) { out_ += html; }
  // Moves the collected markup out, so it belongs at the very end: nothing may count on the Page's
  // content afterwards.
  std::string take() { return std::move(out_); }

  // Keeps a copy of the columns, because row needs their alignment and headings for each cell and
  // the callers often pass a temporary list.
  void beginTable(const std::vector<Column>& columns) {
    columns_ = columns;
    // Decided once per table, so the table's class and the labels on its cells agree: three
    // columns stay a plain table, four get the reflow class.
    reflow_ = columns.size() >= kReflowColumns;
    out_ += reflow_ ? "<table class=\"reflow\">\n<thead><tr>" : "<table>\n<thead><tr>";
    for (const Column& column : columns) {
      out_ += column.numeric ? "<th class=\"n\">" : "<th>";
      out_ += column.heading + "</th>";
    }
    out_ += "</tr></thead>\n<tbody>\n";
  }

  // One row of escaped cells.
  void row(const std::vector<std::string>& cells) {
    out_ += "<tr>";
    for (std::size_t index = 0; index < cells.size(); ++index) {
      // Cells are matched to columns by position. The bounds check lets a row hold more cells than
      // there are columns; the extra ones get neither alignment nor label.
      const bool numeric = index < columns_.size() && columns_[index].numeric;
      out_ += "<td";
      if (numeric) out_ += " class=\"n\"";
      // On a narrow screen the style sheet hides the header row and shows this attribute before
      // the cell instead, so without it the figures there would stand unnamed.
      if (reflow_ && index < columns_.size())
        out_ += " data-label=\"" + columns_[index].heading + "\"";
      out_ += ">" + cells[index] + "</td>";
    }
    out_ += "</tr>\n";
  }

  void endTable() { out_ += "</tbody>\n</table>\n"; }

  // Takes the title as plain text and escapes it here, so an already escaped title would be
  // escaped twice. The id is written as it is and must equal the one in the contents list, or the
  // link there leads nowhere.
  void beginSection(std::string_view id, std::string_view title) {
    out_ += "<section id=\"" + std::string(id) + "\">\n<h2>" + HtmlEscaped(title) + "</h2>\n";
  }
  void endSection() { out_ += "</section>\n"; }

 private:
  std::string out_;
  // The columns of the latest beginTable, left in place by endTable until the next table replaces
  // them.
  std::vector<Column> columns_;
  bool reflow_ = false;
};

std::string Number(std::int64_t value) { return GroupedNumber(value); }

// Adds the plus sign that Number leaves out: 12 becomes "+12", -3 stays "-3", and 0 gets no sign.
std::string SignedNumber(std::int64_t value) {
  return value > 0 ? "+" + Number(value) : Number(value);
}

std::string TimeOfDay(int hour, int minute) {
  // The remainders keep each part to two digits, so even the longest result, "-99:-99", fits the
  // eight bytes with its terminator.
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hour % 100, minute % 100);
  return text;
}

// The casts are spelled out because brace initialization refuses a narrowing conversion. A value
// outside 0 to 65535 would wrap around, so the fields must hold an ordinary calendar date.
Date DateOf(const MadeAt& madeAt) {
  return Date{static_cast<std::uint16_t>(madeAt.year), static_cast<std::uint16_t>(madeAt.month),
              static_cast<std::uint16_t>(madeAt.day)};
}

// "Saturday 2 January 2027, 09:00"
std::string MadeText(const MadeAt& madeAt) {
  return LongDateText(DateOf(madeAt)) + ", " + TimeOfDay(madeAt.hour, madeAt.minute);
}

// The sign is taken off before the minutes are split, since division and remainder would otherwise
// both come out negative. For example -330 gives 330, then 5 and 30, and so "UTC-05:30"; zero
// gives "UTC+00:00".
std::string UtcOffsetText(int minutes) {
  const int offset = std::abs(minutes);
  return "UTC" + std::string(minutes < 0 ? "-" : "+") + TimeOfDay(offset / 60, offset % 60);
}

// A row without an upper bound is open-ended. A row from 1000 to 1999 reads "1,000 - 1,999", one
// from 5000 without an upper bound "5,000 or more". The text holds nothing that needs escaping, so
// it can go straight into a cell.
std::string BoundsText(const HistogramRowFigure& row) {
  return row.upper ? Number(row.lower) + " - " + Number(*row.upper)
                   : Number(row.lower) + " or more";
}

// The screens' headings, in the page's words: "Kb's" there is "KB" here.
std::string PageHeading(std::string_view screenHeading) {
  std::string heading = Cp437TextToUtf8(screenHeading);
  // The longer spelling is tried first: with "Kb" first, "Kb's" would turn into "KB's". Only the
  // first match is replaced, then the loop ends.
  for (const std::string_view kilobytes : {"Kb's", "Kb"}) {
    const std::size_t at = heading.find(kilobytes);
    if (at != std::string::npos) {
      heading.replace(at, kilobytes.size(), "KB");
      break;
    }
  }
  // Escaped last, so the search above runs on the plain text; the result is ready for a Column
  // heading and must not be escaped again.
  return HtmlEscaped(heading);
}

// Tells a missing figure from a real zero: an empty value reads "not known", while 0 reads "0".
std::string FigureOrUnknown(const std::optional<std::int64_t>& value) {
  return value ? Number(*value) : "not known";
}

// One of the large figures at the top of the page. An empty value still shows the card, as "not
// known"; an empty change just leaves out the line under the figure.
struct Card {
  std::string_view label;
  std::optional<std::int64_t> value;
  std::optional<std::int64_t> change;
};

// Writes the four headline figures, each with its change since an earlier day when the trends hold
// one.
void WriteCards(Page& page, const BoardReport& report) {
  // The conditional yields a temporary, which this const reference keeps alive until the function
  // ends. Without trends it is empty, and so are all the changes taken from it.
  const std::optional<FigureChange>& change =
      report.trends ? report.trends->change : std::optional<FigureChange>{};
  // Picks one figure of the change by pointer to member, so the test for a missing change stands
  // in one place. The result is empty when there is no change at all or when just this figure has
  // none.
  const auto changeOf = [&](std::optional<std::int64_t> FigureChange::*figure) {
    return change ? (*change).*figure : std::nullopt;
  };
  std::optional<std::int64_t> totalCalls;
  if (report.totalCalls) totalCalls = *report.totalCalls;
  // Today's callers are given no change on purpose of the fixed empty value, so that card shows
  // the figure alone.
  const std::array<Card, 4> cards{{
      {"Users", report.stats.totalUsers, changeOf(&FigureChange::users)},
      {"Total calls", totalCalls, changeOf(&FigureChange::totalCalls)},
      {"Messages", report.totalMessages, changeOf(&FigureChange::messages)},
      {"Callers today", report.callerSummary.callers, std::nullopt},
  }};
  page.text("<ul class=\"cards\">\n");
  for (const Card& card : cards) {
    page.text("<li><span class=\"label\">" + HtmlEscaped(card.label) +
              "</span><span class=\"value\">" + FigureOrUnknown(card.value) + "</span>");
    if (card.change) {
      // Reading change->since is valid here, because a card has a change only when changeOf found
      // the whole change present. A difference of zero is put in words, as "no change since" and
      // the day, instead of a bare "0".
      page.text("<span class=\"change\">" +
                (*card.change == 0 ? std::string("no change") : SignedNumber(*card.change)) +
                " since " + HtmlEscaped(DayAndMonthText(change->since)) + "</span>");
    }
    page.text("</li>\n");
  }
  page.text("</ul>\n");
}

// An entry of the contents list. Its id and title repeat those given to beginSection, and the two
// must be changed together.
struct Section {
  std::string_view id;
  std::string_view title;
};

void WriteContents(Page& page, const std::vector<Section>& sections) {
  page.text("<nav aria-labelledby=\"contents\">\n<h2 id=\"contents\">Contents</h2>\n<ol>\n");
  for (const Section& section : sections) {
    page.text("<li><a href=\"#" + std::string(section.id) + "\">" + HtmlEscaped(section.title) +
              "</a></li>\n");
  }
  page.text("</ol>\n</nav>\n");
}

// A chart with its caption, its notes and its table folded under it.
void BeginFigure(Page& page, std::string_view title, std::string_view caption) {
  page.text("<figure>\n<figcaption><strong>" + HtmlEscaped(title) + "</strong>" +
            HtmlEscaped(caption) + "</figcaption>\n");
}

// Opens the details element and the table in it; rows follow through Page::row, then
// EndFoldedTable. The element has no open attribute, so the reader sees only the summary line at
// first.
void BeginFoldedTable(Page& page, const std::vector<Column>& columns) {
  page.text("<details><summary>The figures as a table</summary>\n");
  page.beginTable(columns);
}

// Closes in the reverse order of BeginFoldedTable, the table before the details element around it.
void EndFoldedTable(Page& page) {
  page.endTable();
  page.text("</details>\n");
}

void EndFigure(Page& page) { page.text("</figure>\n"); }

// Writes the general figures as a two-column table, too narrow to reflow. The rows for male,
// female and unknown appear only when the board's configuration has the sex split on.
void WriteGeneral(Page& page, const BoardReport& report) {
  page.beginSection("general", "Some General Statistics");
  page.beginTable({{"Figure"}, {"Value", true}});
  page.row({"Total Calls", report.totalCalls ? Number(*report.totalCalls) : "not known"});
  page.row({"Total messages in the message base",
            report.totalMessages ? Number(*report.totalMessages) : "not known"});
  page.row({"Total Users", Number(report.stats.totalUsers)});
  if (report.config.sexSplit()) {
    for (const ShareFigure& figure : SexSplitFigures(report)) {
      // Turns the figure's lower-case name into the page's label; a name other than "male" or
      // "female" falls to "Unknown".
      const std::string name = figure.name == "male"     ? "Male"
                               : figure.name == "female" ? "Female"
                                                         : "Unknown";
      page.row({name, Number(figure.users) + " (" + figure.share + "%)"});
    }
  }
  const auto average = AverageCallsFigure(report);
  page.row({"Average Calls per user", average ? *average : "not known"});
  page.endTable();
  page.endSection();
}

// What a histogram counts, for its caption.
std::string HistogramCaption(const HistogramFigure& histogram, std::int64_t totalUsers) {
  // The key chooses the wording, and a key that is none of "calls", "messages" or "downloads"
  // reads as uploads. A new histogram therefore needs a case of its own here.
  if (histogram.key == "calls")
    return "Users by the number of times they called; each bar's share is of all " +
           Number(totalUsers) + " users.";
  if (histogram.key == "messages")
    return "Users by the number of messages they wrote; each bar's share is of the " +
           Number(histogram.writers) + " users who wrote any.";
  return std::string("Users by the kilobytes they ") +
         (histogram.key == "downloads" ? "downloaded" : "uploaded") +
         "; each bar's share is of all " + Number(totalUsers) + " users.";
}

// Writes one histogram as caption, chart, notes and folded table. The chart and the table are both
// built from histogram.rows, so they show the same counts.
void WriteHistogram(Page& page, const HistogramFigure& histogram, std::int64_t totalUsers) {
  BeginFigure(page, histogram.title, HistogramCaption(histogram, totalUsers));
  std::vector<Bar> bars;
  for (const HistogramRowFigure& row : histogram.rows) {
    // The bar carries the share its caption speaks of: of the writers when sharesOfWriters is set,
    // of all users otherwise. The caption goes by the key instead, so the key "messages" and this
    // flag must go together.
    bars.push_back(
        {BoundsText(row), row.users, histogram.sharesOfWriters ? row.shareOfWriters : row.share});
  }
  page.text(HorizontalBarChart(histogram.title, bars));
  if (histogram.sharesOfWriters) {
    page.text("<p class=\"note\">Total Writers: " + Number(histogram.writers) + " of " +
              Number(totalUsers) + " users</p>\n");
  }
  if (histogram.transfer) {
    page.text("<p class=\"note\">Users shown: " + Number(histogram.usersShown) + "; " +
              Number(histogram.kilobytes) + " KB in " + Number(histogram.files) + " files</p>\n");
  }
  std::vector<Column> columns{{PageHeading(histogram.boundsHeading)},
                              {HtmlEscaped(histogram.usersHeading), true}};
  // The optional column sits between the users and their share of all users, and the cells below
  // are pushed in the same order; changing one without the other would put figures under the wrong
  // heading. With it the table has four columns and reflows on a phone, without it three.
  if (histogram.sharesOfWriters) columns.push_back({"% of Writing Users", true});
  columns.push_back({"% of Total Users", true});
  BeginFoldedTable(page, columns);
  for (const HistogramRowFigure& row : histogram.rows) {
    std::vector<std::string> cells{BoundsText(row), Number(row.users)};
    if (histogram.sharesOfWriters) cells.push_back(row.shareOfWriters);
    cells.push_back(row.share);
    page.row(cells);
  }
  EndFoldedTable(page);
  EndFigure(page);
}

// Draws the age and last-call figures alike: one list of bands feeds both the chart and the table.
// The title, caption and heading come in as plain text, the heading being escaped here for its
// Column.
void WriteBands(Page& page, std::string_view title, std::string_view caption,
                std::string_view labelHeading, const std::array<BandFigure, 11>& bands) {
  BeginFigure(page, title, caption);
  std::vector<Bar> bars;
  for (const BandFigure& band : bands) bars.push_back({band.label, band.users, band.share});
  page.text(HorizontalBarChart(title, bars));
  BeginFoldedTable(
      page, {{HtmlEscaped(labelHeading)}, {"Total Users", true}, {"% of Total Users", true}});
  for (const BandFigure& band : bands)
    page.row({HtmlEscaped(band.label), Number(band.users), band.share});
  EndFoldedTable(page);
  EndFigure(page);
}

// Writes one ranking as a table without a chart. The files column is there only when the ranking
// has files, which makes four columns instead of three and so lets the table reflow.
void WriteTopTen(Page& page, const TopTenFigure& ranking) {
  page.text("<div>\n<h3>" + HtmlEscaped(ranking.title) + "</h3>\n");
  // The two bytes after the N are the UTF-8 form of the masculine ordinal sign, matching the
  // charset the page declares.
  std::vector<Column> columns{
      {"N\xC2\xBA", true}, {"User"}, {PageHeading(ranking.figureHeading), true}};
  if (ranking.hasFiles) columns.push_back({"Files", true});
  page.beginTable(columns);
  for (const PlaceFigure& place : ranking.places) {
    // The place's name is CP437, so it is converted to UTF-8 before it is escaped.
    std::vector<std::string> cells{Number(place.place), HtmlFromCp437(place.name),
                                   Number(place.figure)};
    if (ranking.hasFiles) cells.push_back(Number(place.files));
    page.row(cells);
  }
  page.endTable();
  page.text("</div>\n");
}

// Writes two tables in one section: the callers one by one, then their totals by speed class. The
// first comes from todaysCallers and the total from callerSummary, so the rows are not counted
// here.
void WriteTodaysCallers(Page& page, const BoardReport& report) {
  // The same for every caller, so it is fetched once before the loop.
  const std::string localSpeedText = report.config.localSpeedText();
  page.beginSection("callers", "Last Human Callers today");
  page.beginTable({{report.config.showHandles() ? "Handle" : "User Name"},
                   {"City"},
                   {"Bps", true},
                   {"Online"},
                   {"Offline"},
                   {"Times Called", true},
                   {"Line", true}});
  for (const LastCall& call : report.todaysCallers) {
    // Each field with a known flag is read only when its flag is set. For the times called the
    // flag is tested first, so an unknown count reads "not known" and is neither taken for a new
    // caller nor shown as a number; a known one reads "New" or the count.
    page.row({HtmlFromCp437(ShownCallerName(report, call)), HtmlFromCp437(call.city),
              call.speedKnown ? HtmlFromCp437(SpeedText(call, localSpeedText))
                              : std::string("not known"),
              HtmlFromCp437(call.logOnTime),
              call.logOffKnown ? HtmlFromCp437(call.logOffTime) : std::string("not known"),
              !call.timesCalledKnown ? std::string("not known")
              : IsNewCaller(call)    ? std::string("New")
                                     : Number(call.timesCalled),
              call.lineKnown ? Number(call.line) : std::string("not known")});
  }
  page.endTable();
  page.beginTable({{"Callers today"}, {"Callers", true}, {"%", true}});
  // The share is left empty because this row is the whole that the shares below refer to.
  page.row({"Total Callers today", Number(report.callerSummary.callers), ""});
  for (const ShareFigure& speedClass : SpeedClassFigures(report)) {
    page.row({HtmlEscaped(speedClass.name), Number(speedClass.users), speedClass.share});
  }
  // Callers whose speed belongs to no class get a row of their own, so the rows below the total
  // still account for them; it is left out when there are none.
  if (const auto others = OtherSpeedsFigure(report))
    page.row({"Others, in no class above", Number(others->users), others->share});
  page.endTable();
  page.endSection();
}

// Writes the sessions of one direction, inbound or outbound, and their totals. The div it opens is
// closed together with the last note, so it makes one cell of the grid around it.
void WriteMailDay(Page& page, std::string_view title, const MailDay& day) {
  page.text("<div>\n<h3>" + HtmlEscaped(title) + "</h3>\n");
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
  page.text("<p class=\"note\">Mail sessions today: " + Number(day.summary.sessions) +
            "; bytes received " + Number(day.summary.bytesReceived) + ", sent " +
            Number(day.summary.bytesSent) + "</p>\n</div>\n");
}

// The year goes through std::to_string and not Number, which would group its digits as "2,027".
std::string DayMonthAndYear(const Date& date) {
  return DayAndMonthText(date) + " " + std::to_string(date.year);
}

std::string RangeText(const Date& from, const Date& to) {
  return LongDateText(from) + " to " + LongDateText(to);
}

// Draws the callers of each day. The caption reads the first and last entries, so trends.days must
// not be empty and must run from the oldest day to the newest.
void WriteCallsPerDay(Page& page, const Trends& trends) {
  const std::string caption = "The callers of each day from " +
                              RangeText(trends.days.front().day, trends.days.back().day) +
                              ", as the day's last run counted them; a day without figures has "
                              "no bar.";
  BeginFigure(page, "Calls per day", caption);
  std::vector<Bar> bars;
  for (const DayCalls& day : trends.days) {
    const std::string label = std::to_string(day.day.day) + " " + ShortMonthName(day.day.month);
    // A day without figures is drawn with the value 0 but marked "no figures", while a recorded
    // day with no callers has 0 and an empty text. The table below makes the same distinction.
    bars.push_back({label, day.calls.value_or(0), day.calls ? "" : "no figures"});
  }
  page.text(ColumnChart("Calls per day", bars, 7, true));
  BeginFoldedTable(page, {{"Day"}, {"Calls", true}});
  for (const DayCalls& day : trends.days)
    page.row({HtmlEscaped(LongDateText(day.day)), day.calls ? Number(*day.calls) : "no figures"});
  EndFoldedTable(page);
  EndFigure(page);
}

// Needs at least one month, oldest first, for the caption's range. The table also gives the number
// of days with figures, since a month's sum covers only those and a low one may just have few of
// them.
void WriteCallsPerMonth(Page& page, const Trends& trends) {
  const MonthCalls& first = trends.months.front();
  const MonthCalls& last = trends.months.back();
  const std::string caption =
      "The callers of each month from " + MonthAndYearText(first.year, first.month) + " to " +
      MonthAndYearText(last.year, last.month) + ", the days with figures added up.";
  BeginFigure(page, "Calls per month", caption);
  std::vector<Bar> bars;
  for (const MonthCalls& month : trends.months) {
    bars.push_back(
        {ShortMonthName(month.month), month.calls.value_or(0), month.calls ? "" : "no figures"});
  }
  page.text(ColumnChart("Calls per month", bars, 2, true));
  BeginFoldedTable(page, {{"Month"}, {"Calls", true}, {"Days with figures", true}});
  for (const MonthCalls& month : trends.months) {
    page.row({HtmlEscaped(MonthAndYearText(month.year, month.month)),
              month.calls ? Number(*month.calls) : "no figures", Number(month.daysRecorded)});
  }
  EndFoldedTable(page);
  EndFigure(page);
}

// Lists only the days with figures, yet the axis runs from monthsFrom to today.
void WriteUsersOverTime(Page& page, const Trends& trends) {
  const std::string caption = "The users of the board on each day with figures from " +
                              RangeText(trends.monthsFrom, trends.today) + ".";
  BeginFigure(page, "Users over time", caption);
  std::vector<LinePoint> points;
  for (const UsersOnDay& day : trends.users)
    points.push_back({DayNumber(day.day), day.users, DayAndMonthText(day.day)});
  // The ends of the axis go through DayNumber just as the points do, so both are on one scale and
  // a gap between recorded days keeps its length.
  page.text(LineChart("Users over time", points, DayNumber(trends.monthsFrom),
                      DayNumber(trends.today), DayMonthAndYear(trends.monthsFrom),
                      DayMonthAndYear(trends.today)));
  BeginFoldedTable(page, {{"Day"}, {"Users", true}});
  for (const UsersOnDay& day : trends.users)
    page.row({HtmlEscaped(LongDateText(day.day)), Number(day.users)});
  EndFoldedTable(page);
  EndFigure(page);
}

// Names the whole hour from its first to its last minute: 9 gives "09:00-09:59".
std::string HourText(std::size_t hour) {
  return TimeOfDay(static_cast<int>(hour), 0) + "-" + TimeOfDay(static_cast<int>(hour), 59);
}

// The index into callsByHour is the hour itself, so the array must start at midnight. The chart
// labels a bar with the bare number, such as "9", and the table spells out the span. The caption
// takes its range from trends.days, which must not be empty.
void WriteCallsByHour(Page& page, const Trends& trends) {
  const std::string caption = "The callers by the hour they logged on, added up over " +
                              RangeText(trends.days.front().day, trends.days.back().day) + ".";
  BeginFigure(page, "Calls by hour of the day", caption);
  std::vector<Bar> bars;
  for (std::size_t hour = 0; hour < trends.callsByHour.size(); ++hour)
    bars.push_back({std::to_string(hour), trends.callsByHour[hour], ""});
  page.text(ColumnChart("Calls by hour of the day", bars, 3, false));
  BeginFoldedTable(page, {{"Hour"}, {"Calls", true}});
  for (std::size_t hour = 0; hour < trends.callsByHour.size(); ++hour)
    page.row({HourText(hour), Number(trends.callsByHour[hour])});
  EndFoldedTable(page);
  EndFigure(page);
}

void WriteTrends(Page& page, const Trends& trends) {
  page.beginSection("trends", "Over time");
  // On the first day there is nothing to compare, so one note stands in for the charts. The
  // section must be closed before this return, or the following sections would end up inside it.
  if (!trends.hasPast) {
    page.text("<p class=\"note\">The board's history begins today, " +
              HtmlEscaped(LongDateText(trends.today)) +
              ": its figures over time show here from tomorrow on.</p>\n");
    page.endSection();
    return;
  }
  if (trends.firstDay) {
    page.text("<p class=\"note\">Figures kept since " +
              HtmlEscaped(LongDateText(*trends.firstDay)) + ", on " + Number(trends.daysRecorded) +
              " days.</p>\n");
  }
  // Tells the reader why some days have calls but no other figures: they were filled in from the
  // host's history.
  if (trends.hostHistoryFrom) {
    page.text(
        "<p class=\"note\">Days without figures of their own come from the host's daily "
        "history, which goes back to " +
        HtmlEscaped(LongDateText(*trends.hostHistoryFrom)) + ": their calls only.</p>\n");
  }
  page.text("<div class=\"grid\">\n");
  WriteCallsPerDay(page, trends);
  WriteCallsPerMonth(page, trends);
  WriteUsersOverTime(page, trends);
  WriteCallsByHour(page, trends);
  page.text("</div>\n");
  page.endSection();
}

}  // namespace

// Replaces the five characters that have a meaning in markup; with both kinds of quote among them,
// the result also fits inside an attribute value. Going byte by byte does not harm UTF-8, whose
// multi-byte characters contain no ASCII bytes. It must be applied once only: a second pass would
// turn "&lt;" into "&amp;lt;".
std::string HtmlEscaped(std::string_view utf8) {
  std::string escaped;
  // A lower bound that suffices when nothing needs escaping; each replacement makes the text
  // longer and the string grows as needed.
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

// The conversion comes first, because HtmlEscaped expects UTF-8 and the entities it writes are
// plain ASCII.
std::string HtmlFromCp437(std::string_view cp437) { return HtmlEscaped(Cp437TextToUtf8(cp437)); }

std::string GroupedNumber(std::int64_t value) {
  // The sign is set apart so that only digits are counted when the commas are placed: -1234 gives
  // "1234" here and "-1,234" in the end.
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string grouped = value < 0 ? "-" : "";
  for (std::size_t index = 0; index < digits.size(); ++index) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three.
    // For 1234567 that holds at index 1 with six left and at index 4 with three, giving
    // "1,234,567". The test for index 0 keeps "123" from starting with a comma.
    if (index > 0 && (digits.size() - index) % 3 == 0) grouped += ',';
    grouped += digits[index];
  }
  return grouped;
}

// Writes the complete document, from the doctype to the closing html tag, and returns it; the
// report is only read.
std::string ReportHtml(const BoardReport& report) {
  Page page;
  const std::string board = HtmlFromCp437(report.bbsName);
  page.text(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      board + " \xE2\x80\x94 statistics</title>\n<style>");
  page.text(kStyle);
  page.text("</style>\n</head>\n<body>\n<header>\n<h1>" + board + "</h1>\n<p class=\"made\">" +
            "Figures of " + HtmlEscaped(MadeText(report.madeAt)) + "</p>\n</header>\n<main>\n");
  WriteCards(page, report);

  // The contents list is written before the sections it names, so it repeats their order and their
  // conditions by hand. Trends and mail calls are optional, and each test here must match the one
  // around the section below, or a link would point to nothing.
  std::vector<Section> sections{{"general", "Some General Statistics"}};
  if (report.trends) sections.push_back({"trends", "Over time"});
  sections.push_back({"usage", "Calls, messages and files"});
  sections.push_back({"ages", "Ages and last calls"});
  sections.push_back({"top", "The top tens"});
  sections.push_back({"callers", "Last Human Callers today"});
  if (report.inbound || report.outbound) sections.push_back({"mail", "Mail calls today"});
  WriteContents(page, sections);

  WriteGeneral(page, report);
  if (report.trends) WriteTrends(page, *report.trends);

  page.beginSection("usage", "Calls, messages and files");
  page.text("<div class=\"grid\">\n");
  for (const HistogramFigure& histogram : HistogramFigures(report))
    WriteHistogram(page, histogram, report.stats.totalUsers);
  page.text("</div>\n");
  page.endSection();

  page.beginSection("ages", "Ages and last calls");
  page.text("<div class=\"grid\">\n");
  // Starts with a blank because it is joined directly to "each bar's share is" in both captions.
  const std::string ofAll = " of all " + Number(report.stats.totalUsers) + " users.";
  WriteBands(page, "Age Statistics", "Users by their age; each bar's share is" + ofAll, "Age",
             AgeBandFigures(report));
  WriteBands(page, "Last time called",
             "Users by the month of their last call; each bar's share is" + ofAll, "Month",
             LastCallBandFigures(report));
  page.text("</div>\n");
  page.endSection();

  page.beginSection("top", "The top tens");
  page.text("<div class=\"grid\">\n");
  for (const TopTenFigure& ranking : TopTenFigures(report)) WriteTopTen(page, ranking);
  page.text("</div>\n");
  page.endSection();

  WriteTodaysCallers(page, report);
  // The section appears when either direction has figures, and each direction is then tested
  // again, since the other may be missing.
  if (report.inbound || report.outbound) {
    page.beginSection("mail", "Mail calls today");
    page.text("<div class=\"grid\">\n");
    if (report.inbound) WriteMailDay(page, "Inbound Mail Calls today", *report.inbound);
    if (report.outbound) WriteMailDay(page, "Outbound Mail Calls today", *report.outbound);
    page.text("</div>\n");
    page.endSection();
  }
  // The footer repeats the time from the head of the page and adds the UTC offset, which makes the
  // local time unambiguous for a reader elsewhere.
  page.text("</main>\n<footer>Made by vorn-report, VORN " + std::string(kVornVersion) + ", on " +
            HtmlEscaped(MadeText(report.madeAt)) + " (" +
            UtcOffsetText(report.madeAt.utcOffsetMinutes) + ").</footer>\n</body>\n</html>\n");
  return page.take();
}

}  // namespace vorn
