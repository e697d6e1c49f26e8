// The sysop status line on rows 24 and 25, written as cells in the CONFIG.RA
// status colours and never sent to the caller. While it is shown the console
// window is rows 1 to 23, so nothing the door writes scrolls over it.
//
// Pages: 1 the caller (name, city, security, minutes left, "[SN]", the chat
// request), 2 the clock, 3 the caller's counters, 4 the line and terminal,
// 5 to 8 the caller page again, 9 the hotkey help.
#include <string>

#include "door/sysop/sysop.h"
#include "door/sysop/sysop_screen.h"
#include "door/sysop/sysop_state.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"

namespace vorn {

namespace {

// Draws the sysop's two status rows straight into the local screen's cells and keeps them current.
// The door reaches it through two callbacks set by InstallStatusLine: ShowPage switches pages and
// RefreshPage repaints values that went stale. The page number lives in door.statusLine.mode, and
// SysopState remembers the values last painted, so a refresh can compare before it writes. A full
// paint of the caller or clock page renews those remembered values. The console window shrinks
// when the line appears and grows back when it is removed.
constexpr std::uint8_t kStandardPage = 1;
constexpr std::uint8_t kClockPage = 2;
constexpr std::uint8_t kCountersPage = 3;
constexpr std::uint8_t kLinePage = 4;
constexpr std::uint8_t kHelpPage = 9;

constexpr int kMinutesColumn = 13;  // behind " Time left: "
// Five places hold the largest 16-bit minute count, 65535.
constexpr int kMinutesWidth = 5;
constexpr int kSysopNextColumn = 25;
constexpr int kChatMarkerColumn = 33;
// The hint is 16 characters long, so it fills columns 64 to 79.
constexpr int kHelpHintColumn = 64;
constexpr std::string_view kChatMarker = "CHAT REQUEST";
constexpr std::uint8_t kBlankAttribute = 0x07;
constexpr std::uint8_t kBlink = 0x80;

constexpr std::string_view kHelpLine1 =
    "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS";
// The bytes 0x18 and 0x19 are the CP437 up and down arrows; written as cells they show as glyphs
// and are not acted on as control codes.
constexpr std::string_view kHelpLine2 =
    "     [S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats";

bool IsStandardPage(std::uint8_t mode) { return mode == kStandardPage || (mode >= 5 && mode <= 8); }

// The text cut or padded with blanks to the width.
std::string Field(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// Puts text into a row from a column on (1-based).
void Place(std::string& row, int column, std::string_view text) {
  // As many characters go out as come in, so the row keeps its length while the text fits. The
  // column must lie within the row or just behind its end, otherwise replace throws.
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
}

std::string TwoDigits(int value) { return PadLeft(Decimal(value), 2, '0'); }

bool ChatRequested(const Door& door) {
  return door.session.exitInfo().u8(exit_info::kChatRequested) != 0;
}

// Paints the parts of the caller page that change by themselves, over a row PaintStandardPage has
// laid out. RefreshPage calls it alone, so the labels and "[SN]" are not redrawn each time.
void PaintTimeField(Door& door, SysopState& sysop) {
  const std::uint16_t minutes = MinutesLeft(door);
  const bool chat = ChatRequested(door);
  PaintCells(door, kMinutesColumn, kFirstStatusRow + 1, RightAligned(minutes, kMinutesWidth),
             StatusAttribute(door));
  if (chat) {
    PaintCells(door, kChatMarkerColumn, kFirstStatusRow + 1, kChatMarker,
               ChatMarkerAttribute(door));
  } else {
    // Blanks of the marker's own length wipe columns 33 to 44; without them an answered request
    // would stay on the row.
    PaintCells(door, kChatMarkerColumn, kFirstStatusRow + 1, std::string(kChatMarker.size(), ' '),
               StatusAttribute(door));
  }
  // Recorded only after painting. The count is unsigned 16-bit, so it can never equal the initial
  // -1, and the first comparison always finds a difference.
  sysop.paintedMinutesLeft = minutes;
  sysop.paintedChatRequest = chat ? 1 : 0;
}

void PaintStandardPage(Door& door, SysopState& sysop) {
  const ConstByteView caller = door.session.caller();
  PaintStatusRow(door, kFirstStatusRow,
                 " " + Field(door.session.callerName(), user_record::kNameCapacity) + " " +
                     Field(caller.str(user_record::kCity, user_record::kCityCapacity),
                           user_record::kCityCapacity) +
                     " Security: " + RightAligned(caller.u16(user_record::kSecurity), 5));
  std::string times(TextScreen::kColumns, ' ');
  Place(times, 2, "Time left:");
  Place(times, kMinutesColumn + kMinutesWidth + 1, "min");
  // Drawn only by a full paint: RefreshPage does not compare sysopNext, so whoever switches the
  // flag has to call RepaintStatusLine to make it show.
  if (sysop.sysopNext) Place(times, kSysopNextColumn, "[SN]");
  Place(times, kHelpHintColumn, "F9=Help  F10=Off");
  PaintStatusRow(door, kFirstStatusRow + 1, times);
  // Comes last because PaintStatusRow has just overwritten the whole row, the minutes and marker
  // included.
  PaintTimeField(door, sysop);
}

void PaintClockPage(Door& door, SysopState& sysop) {
  const LocalDateTime now = door.platform.clock.now();
  PaintStatusRow(door, kFirstStatusRow,
                 " Date: " + TwoDigits(now.day) + "-" + TwoDigits(now.month) + "-" +
                     Decimal(now.year) + "   Time: " + TwoDigits(now.hour) + ":" +
                     TwoDigits(now.minute));
  PaintStatusRow(door, kFirstStatusRow + 1,
                 " " + door.session.bbsName + "   Sysop: " + door.session.sysopName + "   Node " +
                     Decimal(door.session.nodeNumber));
  // Minutes since midnight: 13:05 is stored as 785. Midnight goes from 1439 to 0, which still
  // counts as a change, so the date is repainted too.
  sysop.paintedClockMinute = now.hour * 60 + now.minute;
}

void PaintCountersPage(Door& door) {
  const ConstByteView caller = door.session.caller();
  PaintStatusRow(door, kFirstStatusRow,
                 " Calls: " + Decimal(caller.i32(user_record::kTimesCalled)) +
                     "   Messages posted: " + Decimal(caller.u16(user_record::kMessagesPosted)) +
                     "   Minutes used today: " + Decimal(caller.u16(user_record::kMinutesUsed)));
  PaintStatusRow(door, kFirstStatusRow + 1,
                 " Uploads: " + Decimal(caller.i32(user_record::kUploadFiles)) + " files, " +
                     Decimal(caller.i32(user_record::kUploadKb)) +
                     " KB   Downloads: " + Decimal(caller.i32(user_record::kDownloadFiles)) +
                     " files, " + Decimal(caller.i32(user_record::kDownloadKb)) + " KB");
}

void PaintLinePage(Door& door) {
  const DoorSession& session = door.session;
  // AVATAR is tested first, so a session with both flags set is shown as AVATAR.
  const std::string emulation = session.avatar ? "AVATAR" : session.ansi ? "ANSI" : "Plain";
  PaintStatusRow(
      door, kFirstStatusRow,
      std::string(" Line: ") +
          (session.localSession ? std::string("Local") : Decimal(session.speed) + " bps") +
          "   Emulation: " + emulation + "   Node: " + Decimal(session.nodeNumber));
  PaintStatusRow(door, kFirstStatusRow + 1,
                 " Screen length: " + Decimal(session.screenLength()) +
                     "   Language: " + Decimal(session.caller().u8(user_record::kLanguage)) +
                     "   Date format: " + Decimal(session.caller().u8(user_record::kDateFormat)));
}

void RemoveStatusLine(Door& door, SysopState& sysop) {
  if (!StatusLineShown(door)) return;
  // Cleared before the rows are blanked, so from here on repaints and refreshes return at once.
  door.statusLine.mode = StatusLineState::kNoStatusLine;
  // A prompt on the rows puts them right itself when it ends.
  if (!sysop.statusRowsTaken) BlankStatusRows(door);
  SetWindowKeepingCursor(door.platform.screen,
                         Window{1, 1, TextScreen::kColumns, TextScreen::kRows});
}

}  // namespace

std::uint8_t StatusAttribute(const Door& door) {
  const ConstByteView config = door.session.configRa();
  // Background in bits 4 to 6, foreground in bits 0 to 3: background 1 and foreground 15 give
  // 0x1F. The mask 0x07 keeps a larger background value out of the blink bit.
  return static_cast<std::uint8_t>(((config.u8(config_ra::kStatusBackground) & 0x07) << 4) |
                                   (config.u8(config_ra::kStatusForeground) & 0x0F));
}

std::uint8_t ChatMarkerAttribute(const Door& door) {
  const ConstByteView config = door.session.configRa();
  // Same layout with bit 7 set: background 4 and foreground 14 give 0xCE.
  return static_cast<std::uint8_t>(kBlink |
                                   ((config.u8(config_ra::kChatMarkerBackground) & 0x07) << 4) |
                                   (config.u8(config_ra::kChatMarkerForeground) & 0x0F));
}

void BlankStatusRows(Door& door) {
  for (int row = kFirstStatusRow; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      door.platform.screen.setCell(column, row, Cell{' ', kBlankAttribute});
    }
  }
}

bool StatusLineShown(const Door& door) {
  return door.statusLine.mode != StatusLineState::kNoStatusLine;
}

void PaintCells(Door& door, int column, int row, std::string_view text, std::uint8_t attribute) {
  for (const char ch : text) {
    // Text past the right edge is dropped, not wrapped to the next row. The row and the starting
    // column are not checked here.
    if (column > TextScreen::kColumns) break;
    door.platform.screen.setCell(column++, row, Cell{static_cast<std::uint8_t>(ch), attribute});
  }
}

void PaintStatusRow(Door& door, int row, std::string_view text) {
  // Padding to the full width makes each paint erase whatever a longer text or another page left
  // behind.
  PaintCells(door, 1, row, Field(text, TextScreen::kColumns), StatusAttribute(door));
}

void RepaintStatusLine(Door& door, SysopState& sysop) {
  const std::uint8_t mode = door.statusLine.mode;
  // With the rows taken nothing is painted, but the mode stays set, so a later call paints the
  // page chosen meanwhile.
  if (!StatusLineShown(door) || sysop.statusRowsTaken) return;
  if (IsStandardPage(mode)) {
    PaintStandardPage(door, sysop);
  } else if (mode == kClockPage) {
    PaintClockPage(door, sysop);
  } else if (mode == kCountersPage) {
    PaintCountersPage(door);
  } else if (mode == kLinePage) {
    PaintLinePage(door);
  } else if (mode == kHelpPage) {
    PaintStatusRow(door, kFirstStatusRow, kHelpLine1);
    PaintStatusRow(door, kFirstStatusRow + 1, kHelpLine2);
  }
}

namespace {

void ShowPage(Door& door, SysopState& sysop, std::uint8_t page) {
  // A page outside 1 to 9, such as 0 or 10, means switching the line off.
  if (page < kStandardPage || page > kHelpPage) {
    RemoveStatusLine(door, sysop);
    return;
  }
  // Must be tested before the mode is set below, since StatusLineShown reads that mode; the other
  // way round the window would never shrink. Going from one page to another leaves the window
  // alone.
  if (!StatusLineShown(door)) {
    SetWindowKeepingCursor(door.platform.screen,
                           Window{1, 1, TextScreen::kColumns, kLastUsableRow});
  }
  door.statusLine.mode = page;
  RepaintStatusLine(door, sysop);
}

void RefreshPage(Door& door, SysopState& sysop) {
  // A facility that owns the screen or the rows paints them itself afterwards.
  if (!StatusLineShown(door) || sysop.statusRowsTaken || door.input.sysopBusy) return;
  // Only the caller page and the clock follow their values; the counters, line and help pages stay
  // as painted until the next full repaint.
  if (IsStandardPage(door.statusLine.mode)) {
    if (MinutesLeft(door) != sysop.paintedMinutesLeft ||
        (ChatRequested(door) ? 1 : 0) != sysop.paintedChatRequest) {
      PaintTimeField(door, sysop);
    }
  } else if (door.statusLine.mode == kClockPage) {
    const LocalDateTime now = door.platform.clock.now();
    if (now.hour * 60 + now.minute != sysop.paintedClockMinute) PaintClockPage(door, sysop);
  }
}

}  // namespace

void InstallStatusLine(Door& door, SysopState& sysop) {
  // Both callbacks hold a reference to sysop, so it must outlive their use; the door is passed in
  // at each call.
  door.statusLine.showPage = [&sysop](Door& shown, std::uint8_t page) {
    ShowPage(shown, sysop, page);
  };
  door.statusLine.refresh = [&sysop](Door& shown) { RefreshPage(shown, sysop); };
}

}  // namespace vorn
