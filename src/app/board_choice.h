// Whose board the door runs on: the kind of host, and the host's install
// directory its files are found under. RemoteAccess, the default, finds its
// files by its own rules (CONFIG.RA, RA, DORINFO) and needs no directory.
#pragma once

#include <string>

namespace vorn {

enum class BoardKind { kRemoteAccess, kSynchronet, kEnigma, kMystic };

struct BoardChoice {
  BoardKind kind = BoardKind::kRemoteAccess;
  std::string directory;  // a host path, with its separator; empty for RemoteAccess
};

}  // namespace vorn
