// The definitions of what report_json.h declares.
#include "report/report_json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "report/calendar.h"
#include "report/json_writer.h"
#include "report/report_figures.h"

namespace vorn {

namespace {

// A number where there is one, else null.
template <typename Number>
void NumberOrNull(JsonWriter& json, const std::optional<Number>& value) {
  // Both branches write exactly one value, because the caller has already written a key and a key
  // without a value would make the JSON malformed.
  if (value)
    json.number(*value);
  else
    json.null();
}

// The members every row of a table has: how many, and their share.
void WriteCountAndShare(JsonWriter& json, std::string_view countKey, std::int64_t count,
                        std::string_view share) {
  // Adds two members to an object the caller has opened and leaves it open, so that rows with
  // further members of their own can use it too. The share comes in as text, so no rounding is
  // done here.
  json.key(countKey);
  json.number(count);
  json.key("share");
  json.decimal(share);
}

// Writes only the value: WriteGeneral has already written the figure's name as the key.
void WriteShare(JsonWriter& json, const ShareFigure& figure) {
  json.beginObject();
  WriteCountAndShare(json, "users", figure.users, figure.share);
  json.endObject();
}

// A figure that may be missing is written as null rather than left out, so a reader finds the same
// keys whichever figures the board has.
void WriteGeneral(JsonWriter& json, const BoardReport& report) {
  json.key("general");
  json.beginObject();
  json.key("totalCalls");
  NumberOrNull(json, report.totalCalls);
  json.key("totalMessages");
  NumberOrNull(json, report.totalMessages);
  json.key("totalUsers");
  json.number(report.stats.totalUsers);
  json.key("sexSplit");
  // With the split switched off the key stays and its value is null, which a reader can tell from
  // a split whose counts are zero.
  if (report.config.sexSplit()) {
    json.beginObject();
    for (const ShareFigure& figure : SexSplitFigures(report)) {
      // The figure's name serves as the member's key, so the names within one split have to
      // differ.
      json.key(figure.name);
      WriteShare(json, figure);
    }
    json.endObject();
  } else {
    json.null();
  }
  json.key("averageCallsPerUser");
  if (const auto average = AverageCallsFigure(report))
    json.decimal(*average);
  else
    json.null();
  json.endObject();
}

// Histograms are members under their own keys, not entries of an array. The flags on a histogram
// decide which extra members it gets, so the shape does not depend on knowing a particular key.
void WriteHistograms(JsonWriter& json, const BoardReport& report) {
  json.key("histograms");
  json.beginObject();
  for (const HistogramFigure& histogram : HistogramFigures(report)) {
    json.key(histogram.key);
    json.beginObject();
    json.key("rows");
    json.beginArray();
    for (const HistogramRowFigure& row : histogram.rows) {
      json.beginObject();
      json.key("lower");
      json.number(row.lower);
      json.key("upper");
      // A row without an upper bound gets null, so a reader must not take the member to be a
      // number in each row.
      NumberOrNull(json, row.upper);
      WriteCountAndShare(json, "users", row.users, row.share);
      // The same flag is tested again after the rows, so shareOfWriters in the rows and the
      // writers count they refer to appear together or not at all.
      if (histogram.sharesOfWriters) {
        json.key("shareOfWriters");
        json.decimal(row.shareOfWriters);
      }
      json.endObject();
    }
    json.endArray();
    if (histogram.sharesOfWriters) {
      json.key("writers");
      json.number(histogram.writers);
    }
    // These totals belong to the histogram as a whole and therefore follow the closed rows array.
    if (histogram.transfer) {
      json.key("usersShown");
      json.number(histogram.usersShown);
      json.key("kilobytes");
      json.number(histogram.kilobytes);
      json.key("files");
      json.number(histogram.files);
    }
    json.endObject();
  }
  json.endObject();
}

// The ranking supplies two keys: its own, under which its places are listed, and figureKey, which
// names the number it ranks by. A reader therefore finds the ranked number under a different name
// from one ranking to another.
void WriteTopTens(JsonWriter& json, const BoardReport& report) {
  json.key("topTen");
  json.beginObject();
  for (const TopTenFigure& ranking : TopTenFigures(report)) {
    json.key(ranking.key);
    json.beginArray();
    for (const PlaceFigure& place : ranking.places) {
      json.beginObject();
      json.key("place");
      json.number(place.place);
      json.key("name");
      // Names are still in the BBS's code page and go through cp437String(); passing them to
      // string() would treat their bytes as text already converted.
      json.cp437String(place.name);
      json.key(ranking.figureKey);
      json.number(place.figure);
      if (ranking.hasFiles) {
        json.key("files");
        json.number(place.files);
      }
      json.endObject();
    }
    json.endArray();
  }
  json.endObject();
}

// Serves both the age bands and the last-call bands, which share one shape of exactly 11 entries.
// An array keeps the bands in their given order, which an object's members would not promise a
// reader.
void WriteBands(JsonWriter& json, std::string_view key, const std::array<BandFigure, 11>& bands) {
  json.key(key);
  json.beginArray();
  for (const BandFigure& band : bands) {
    json.beginObject();
    json.key("label");
    json.string(band.label);
    WriteCountAndShare(json, "users", band.users, band.share);
    json.endObject();
  }
  json.endArray();
}

void WriteTodaysCallers(JsonWriter& json, const BoardReport& report) {
  // Fetched once before the loops and handed to SpeedText for each call whose speed is known.
  const std::string localSpeedText = report.config.localSpeedText();
  json.key("todaysCallers");
  json.beginObject();
  json.key("total");
  json.number(report.callerSummary.callers);
  json.key("bySpeed");
  json.beginArray();
  for (const ShareFigure& speedClass : SpeedClassFigures(report)) {
    json.beginObject();
    json.key("speed");
    json.string(speedClass.name);
    // ShareFigure is reused for the speed classes, so its users field counts callers here and is
    // written under that key.
    WriteCountAndShare(json, "callers", speedClass.users, speedClass.share);
    json.endObject();
  }
  json.endArray();
  json.key("calls");
  json.beginArray();
  for (const LastCall& call : report.todaysCallers) {
    json.beginObject();
    json.key("name");
    json.cp437String(ShownCallerName(report, call));
    json.key("city");
    json.cp437String(call.city);
    json.key("speed");
    // The known flags of a call are tested before its values are used: an unknown speed, log-off,
    // call count or line becomes null, so it cannot be mistaken for a real zero or an empty text.
    if (call.speedKnown) {
      json.cp437String(SpeedText(call, localSpeedText));
    } else {
      json.null();
    }
    json.key("logOn");
    json.cp437String(call.logOnTime);
    json.key("logOff");
    if (call.logOffKnown) {
      json.cp437String(call.logOffTime);
    } else {
      json.null();
    }
    json.key("timesCalled");
    if (call.timesCalledKnown) {
      json.number(call.timesCalled);
    } else {
      json.null();
    }
    json.key("newCaller");
    json.boolean(IsNewCaller(call));
    json.key("line");
    if (call.lineKnown) {
      json.number(call.line);
    } else {
      json.null();
    }
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

void WriteMailDay(JsonWriter& json, std::string_view key, const std::optional<MailDay>& day) {
  json.key(key);
  // The key is already written at this point, so a day without figures must still produce null
  // before returning.
  if (!day) {
    json.null();
    return;
  }
  json.beginObject();
  json.key("sessions");
  json.number(day->summary.sessions);
  json.key("bytesReceived");
  json.number(day->summary.bytesReceived);
  json.key("bytesSent");
  json.number(day->summary.bytesSent);
  json.key("calls");
  json.beginArray();
  for (const MailCall& call : day->sessions) {
    json.beginObject();
    json.key("time");
    json.string(Trimmed(MailTimeText(call)));
    json.key("system");
    json.cp437String(call.systemName);
    json.key("address");
    json.string(MailAddressText(call));
    json.key("bytesReceived");
    json.number(call.bytesReceived);
    json.key("bytesSent");
    json.number(call.bytesSent);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

// Does for the trends what NumberOrNull does, fixed to the one number type their optional figures
// have.
void OptionalNumber(JsonWriter& json, const std::optional<std::int64_t>& value) {
  if (value)
    json.number(*value);
  else
    json.null();
}

std::string MonthText(int year, int month) {
  char text[16];
  // The remainders bound the digits, so the text fits the buffer whatever the arguments: year 2026
  // and month 3 give "2026-03". The leading zeros make the texts sort in time order.
  std::snprintf(text, sizeof text, "%04d-%02d", year % 10000, month % 100);
  return text;
}

// Writes into the object the caller has just opened. Both ends belong to the range, as the callers
// pass the first and last day or month covered.
void WriteRange(JsonWriter& json, const std::string& from, const std::string& to) {
  json.key("from");
  json.string(from);
  json.key("to");
  json.string(to);
}

void WriteTrends(JsonWriter& json, const Trends& trends) {
  json.key("trends");
  json.beginObject();
  json.key("firstDay");
  if (trends.firstDay)
    json.string(IsoDateText(*trends.firstDay));
  else
    json.null();
  json.key("daysRecorded");
  json.number(trends.daysRecorded);
  json.key("hostHistoryFrom");
  // ComputeTrends leaves this day empty, so it is null unless it has been filled in after that
  // call.
  if (trends.hostHistoryFrom)
    json.string(IsoDateText(*trends.hostHistoryFrom));
  else
    json.null();
  json.key("change");
  // The whole change is null when there is no pair of days to compare. When there is one, each
  // difference can still be null by itself, if one of the two days lacks that figure.
  if (trends.change) {
    json.beginObject();
    json.key("since");
    json.string(IsoDateText(trends.change->since));
    json.key("users");
    OptionalNumber(json, trends.change->users);
    json.key("totalCalls");
    OptionalNumber(json, trends.change->totalCalls);
    json.key("totalMessages");
    OptionalNumber(json, trends.change->messages);
    json.endObject();
  } else {
    json.null();
  }

  json.key("callsPerDay");
  json.beginObject();
  // The days are a fixed array of 30 that ComputeTrends fills with dates before it looks at the
  // history, so front() and back() hold real dates even when nothing was recorded.
  WriteRange(json, IsoDateText(trends.days.front().day), IsoDateText(trends.days.back().day));
  json.key("days");
  json.beginArray();
  for (const DayCalls& day : trends.days) {
    json.beginObject();
    json.key("date");
    json.string(IsoDateText(day.day));
    json.key("calls");
    // A day without figures stays in the list with null calls, which keeps it apart from a day on
    // which nobody called.
    OptionalNumber(json, day.calls);
    json.endObject();
  }
  json.endArray();
  json.endObject();

  json.key("callsPerMonth");
  json.beginObject();
  WriteRange(json, MonthText(trends.months.front().year, trends.months.front().month),
             MonthText(trends.months.back().year, trends.months.back().month));
  json.key("months");
  json.beginArray();
  for (const MonthCalls& month : trends.months) {
    json.beginObject();
    json.key("month");
    json.string(MonthText(month.year, month.month));
    json.key("calls");
    OptionalNumber(json, month.calls);
    json.key("daysRecorded");
    json.number(month.daysRecorded);
    json.endObject();
  }
  json.endArray();
  json.endObject();

  json.key("users");
  json.beginObject();
  // Only days with a user count are in this list, so the range is taken from the months covered
  // and not from the list's ends, which may not exist.
  WriteRange(json, IsoDateText(trends.monthsFrom), IsoDateText(trends.today));
  json.key("days");
  json.beginArray();
  for (const UsersOnDay& day : trends.users) {
    json.beginObject();
    json.key("date");
    json.string(IsoDateText(day.day));
    json.key("users");
    json.number(day.users);
    json.endObject();
  }
  json.endArray();
  json.endObject();

  json.key("callsByHour");
  json.beginObject();
  WriteRange(json, IsoDateText(trends.days.front().day), IsoDateText(trends.days.back().day));
  json.key("hours");
  json.beginArray();
  for (std::size_t hour = 0; hour < trends.callsByHour.size(); ++hour) {
    json.beginObject();
    json.key("hour");
    json.number(static_cast<std::int64_t>(hour));
    json.key("calls");
    json.number(trends.callsByHour[hour]);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  json.endObject();
}

}  // namespace

std::string MadeAtText(const MadeAt& madeAt) {
  // The sign is printed by itself and the digits from the absolute value, because an offset of
  // less than an hour would lose its sign in the division: -30 gives 0 hours and 30 minutes,
  // written "-00:30", and -210 gives "-03:30".
  const int offset = std::abs(madeAt.utcOffsetMinutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", madeAt.year,
                madeAt.month, madeAt.day, madeAt.hour, madeAt.minute, madeAt.second,
                madeAt.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

// The helpers write into one JsonWriter, and each leaves the nesting as it found it. A missing
// endObject() or endArray() in one of them would therefore put the sections after it in the wrong
// place.
std::string ReportJson(const BoardReport& report) {
  JsonWriter json;
  json.beginObject();
  json.key("board");
  json.cp437String(report.bbsName);
  json.key("made");
  json.string(MadeAtText(report.madeAt));
  WriteGeneral(json, report);
  WriteHistograms(json, report);
  WriteTopTens(json, report);
  WriteBands(json, "ageBands", AgeBandFigures(report));
  WriteBands(json, "lastCallBands", LastCallBandFigures(report));
  WriteTodaysCallers(json, report);
  json.key("mail");
  // Null here means that mail history is switched off; with it on, a null inbound or outbound
  // means that there is no such day.
  if (report.config.mailHistory()) {
    json.beginObject();
    WriteMailDay(json, "inbound", report.inbound);
    WriteMailDay(json, "outbound", report.outbound);
    json.endObject();
  } else {
    json.null();
  }
  // Unlike mail, the trends key is left out entirely when there are none, so a reader has to test
  // for its presence.
  if (report.trends) WriteTrends(json, *report.trends);
  json.endObject();
  return json.finish();
}

}  // namespace vorn
