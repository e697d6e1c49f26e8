// Alt-E: the caller's record from the drop file, on the sysop's screen only.
// It is a view, not an editor: any local key puts the screen back as it was.
// The fields are drawn as cells, so nothing in them is read as a code.
#include <string>

#include "door/sysop/sysop_facilities.h"
#include "door/sysop/sysop_screen.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"

namespace vorn {

namespace {

constexpr std::uint8_t kBackground = 0x17;  // light grey on blue
constexpr std::uint8_t kTitle = 0x1E;       // yellow on blue
constexpr std::uint8_t kLabel = 0x1B;       // light cyan on blue
constexpr std::uint8_t kValue = 0x1F;       // white on blue
constexpr int kLabelColumn = 4;
constexpr int kValueColumn = 26;
constexpr int kFirstFieldRow = 4;

// The user view owns the whole screen while it runs: the status line is left
// alone, the device writes nothing to the caller, and everything comes back
// on every way out.
class UserViewScope {
 public:
  UserViewScope(Door& door, SysopState& sysop)
      : door_(door),
        sysop_(sysop),
        saved_(SaveScreen(door.platform.screen)),
        wasLocalOnly_(door.output.localOnlyOutput) {
    door_.input.sysopBusy = true;
    door_.output.localOnlyOutput = true;
  }
  ~UserViewScope() {
    RestoreScreen(door_.platform.screen, saved_);
    door_.input.sysopBusy = false;
    door_.output.localOnlyOutput = wasLocalOnly_;
    RepaintStatusLine(door_, sysop_);
  }
  UserViewScope(const UserViewScope&) = delete;
  UserViewScope& operator=(const UserViewScope&) = delete;

 private:
  Door& door_;
  SysopState& sysop_;
  SavedScreen saved_;
  bool wasLocalOnly_;
};

std::string Sex(std::uint8_t value) {
  switch (value) {
    case 1:
      return "Male";
    case 2:
      return "Female";
    default:
      return "Unknown";
  }
}

std::string Terminal(const ConstByteView& caller) {
  const std::uint8_t attribute = caller.u8(user_record::kAttribute);
  const std::uint8_t attribute2 = caller.u8(user_record::kAttribute2);
  if ((attribute2 & user_record::kAttribute2Avatar) != 0) return "AVATAR";
  if ((attribute & user_record::kAttributeAnsi) != 0) return "ANSI";
  return "Plain";
}

void DrawCallerRecord(Door& door) {
  const ConstByteView caller = door.session.caller();
  for (int row = 1; row <= TextScreen::kRows; ++row)
    PaintCells(door, 1, row, std::string(TextScreen::kColumns, ' '), kBackground);
  PaintCells(door, kLabelColumn, 2, "Caller record", kTitle);
  const struct {
    std::string_view label;
    std::string value;
  } fields[] = {
      {"Name", door.session.callerName()},
      {"City", caller.str(user_record::kCity, user_record::kCityCapacity)},
      {"Security level", Decimal(caller.u16(user_record::kSecurity))},
      {"Times called", Decimal(caller.i32(user_record::kTimesCalled))},
      {"Messages posted", Decimal(caller.u16(user_record::kMessagesPosted))},
      {"Uploads", Decimal(caller.i32(user_record::kUploadFiles)) + " files, " +
                      Decimal(caller.i32(user_record::kUploadKb)) + " KB"},
      {"Downloads", Decimal(caller.i32(user_record::kDownloadFiles)) + " files, " +
                        Decimal(caller.i32(user_record::kDownloadKb)) + " KB"},
      {"Minutes used today", Decimal(caller.u16(user_record::kMinutesUsed))},
      {"Minutes left", Decimal(MinutesLeft(door))},
      {"Last call", caller.str(user_record::kLastCallDate, user_record::kDateCapacity)},
      {"Birth date", caller.str(user_record::kBirthDate, user_record::kDateCapacity)},
      {"Sex", Sex(caller.u8(user_record::kSex))},
      {"Terminal", Terminal(caller)},
      {"Screen length", Decimal(caller.u16(user_record::kScreenLength))},
      {"Language", Decimal(caller.u8(user_record::kLanguage))},
      {"Date format", Decimal(caller.u8(user_record::kDateFormat))},
  };
  int row = kFirstFieldRow;
  for (const auto& field : fields) {
    PaintCells(door, kLabelColumn, row, field.label, kLabel);
    PaintCells(door, kValueColumn, row, field.value, kValue);
    ++row;
  }
  PaintCells(door, kLabelColumn, TextScreen::kRows - 1, "Press any key to return", kTitle);
}

}  // namespace

void ShowCallerRecord(Door& door, SysopState& sysop) {
  if (door.input.sysopBusy) return;
  const UserViewScope scope(door, sysop);
  DrawCallerRecord(door);
  LocalKeyReader keys(door);
  keys.next();
}

}  // namespace vorn
