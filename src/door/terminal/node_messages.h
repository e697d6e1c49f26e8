// The messages other nodes leave for this node's caller in NODEn.RA, shown
// whenever the screen is cleared on a multi-node board.
#pragma once

namespace vorn {

class Door;

// Shows the node's message file, pausing at each ^A for Enter, and erases it
// once all it holds has been shown; the screen is cleared again after an
// erased file.
void ShowNodeMessages(Door& door);

}  // namespace vorn
