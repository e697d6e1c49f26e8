// The choice of what the caller's character bytes are, made once by the
// start-up before the first screen.
#pragma once

namespace vorn {

class Door;

// VORN_CHARSET decides: "cp437" (and unset) leaves every byte as it is,
// "utf8" gives an ANSI or plain caller UTF-8, "auto" asks the caller's
// terminal where a multi-byte character left its cursor. An AVATAR caller
// always gets CP437, since AVATAR codes carry character bytes of their own.
// A value naming no charset is logged and taken as CP437.
void ChooseCallerCharset(Door& door);

}  // namespace vorn
