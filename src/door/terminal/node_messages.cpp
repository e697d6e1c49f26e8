// The definitions of what node_messages.h declares.
//
// Where this departs from what a reader might assume:
// - ShowNodeMessages looks for a further message file only when the shown one
//   could be erased; otherwise the same file would be shown for ever.
#include "door/terminal/node_messages.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"

namespace vorn {

namespace {

void WriteNodeMessage(Door& door, std::string_view text) {
  TextLines lines(text);
  while (!lines.atEnd()) {
    const std::string line = lines.next();
    std::size_t start = 0;
    for (std::size_t at = line.find('\x01'); at != std::string::npos;
         at = line.find('\x01', start)) {
      Write(door, std::string_view(line).substr(start, at - start));
      WaitForKey(door, "\r");
      start = at + 1;
    }
    WriteLine(door, std::string_view(line).substr(start));
  }
}

}  // namespace

void ShowNodeMessages(Door& door) {
  const DoorSession& session = door.session;
  if (!session.multiNode) return;
  const std::string directory =
      session.nodeFileDir.empty() ? session.raSystemDir : AddBackslash(session.nodeFileDir);
  const std::string name = directory + "NODE" + ToDecimal(session.nodeNumber) + ".RA";
  std::optional<std::string> contents = door.platform.files.readAll(name);
  if (!contents) return;

  // Another node may add a message while one waits at its pause: the file
  // goes only once all it holds has been shown.
  std::string shown;
  while (contents && *contents != shown) {
    const bool added = contents->starts_with(shown);
    WriteNodeMessage(door, std::string_view(*contents).substr(added ? shown.size() : 0));
    shown = std::move(*contents);
    contents = door.platform.files.readAll(name);
  }
  if (contents && door.platform.files.remove(name)) ClearScreen(door);
}

}  // namespace vorn
