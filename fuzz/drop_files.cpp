// Arbitrary EXITINFO.BBS, DORINFO1.DEF, CONFIG.RA, MODEM.RA and USERON.BBS
// contents through the door start-up and the exit procedure. The first byte
// chooses which files exist, whether DORINFO and DORNODE are set and how the
// line answers; the next eight split the rest between the five files. The
// directory fields of CONFIG.RA are emptied so that every file the door
// writes or deletes stays in the run's own directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "door/records/bbs_formats.h"
#include "door/records/program_exit.h"
#include "door/session/exit_procedure.h"
#include "door/session/start_up.h"
#include "door/terminal/door.h"
#include "sample/record_file.h"
#include "support/fake_platform.h"
#include "support/fuzz_door.h"

namespace {

using vorn::testing::Check;

constexpr std::size_t kMaxInput = 1 << 16;
constexpr std::size_t kHeader = 9;

enum Flag : std::uint8_t {
  kConfigRa = 0x01,
  kExitInfo = 0x02,
  kDorInfoFile = 0x04,
  kDorInfoVariable = 0x08,
  kDorNode = 0x10,
  kCarrier = 0x20,
  kFossilAnswers = 0x40,
  kModemRa = 0x80,
};

// One directory for the whole run; each input rewrites its files.
const std::string& WorkDirectory() {
  static const std::string directory = vorn::testing::MakeFuzzDirectory("drop-files");
  return directory;
}

void Place(const std::string& name, bool present, std::string_view bytes) {
  const std::string path = WorkDirectory() + "/" + name;
  if (present) {
    if (!vorn::fixtures::WriteFileBytes(path, bytes)) std::abort();
  } else {
    std::remove(path.c_str());
  }
}

std::size_t Length(const std::uint8_t* data, std::size_t left) {
  return (data[0] | (data[1] << 8)) % (left + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size < kHeader || size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::uint8_t flags = data[0];
  std::size_t left = size - kHeader;
  std::size_t at = kHeader;
  std::string_view parts[5];
  for (int i = 0; i < 4; ++i) {
    const std::size_t length = Length(data + 1 + 2 * i, left);
    parts[i] = bytes.substr(at, length);
    at += length;
    left -= length;
  }
  parts[4] = bytes.substr(at);

  std::string config(parts[2]);
  for (const std::size_t field : {config_ra::kSystemDirectory, config_ra::kNodeFileDirectory}) {
    if (config.size() > field) config[field] = '\0';
  }
  Place("EXITINFO.BBS", (flags & kExitInfo) != 0, parts[0]);
  Place("DORINFO1.DEF", (flags & kDorInfoFile) != 0, parts[1]);
  Place("CONFIG.RA", (flags & kConfigRa) != 0, config);
  Place("MODEM.RA", (flags & kModemRa) != 0, parts[3]);
  Place("USERON.BBS", true, parts[4]);
  Place("UserDoes.1", false, "");

  testing::FakePlatform platform;
  platform.line.carrier = (flags & kCarrier) != 0;
  platform.line.answersSignature = (flags & kFossilAnswers) != 0;
  if ((flags & kDorInfoVariable) != 0)
    platform.environment.set("DORINFO", WorkDirectory() + "/DORINFO1.DEF");
  if ((flags & kDorNode) != 0)
    platform.environment.set("DORNODE", std::string(parts[1].substr(0, 3)));
  platform.files.setCurrentDirectory(WorkDirectory());
  Door door(platform.parts());
  door.arguments = {WorkDirectory() + "/vorn"};
  door.session.programDir = WorkDirectory() + "/";

  int code = 0;
  std::optional<RunTimeError> error;
  try {
    StartDoor(door);
    const DoorSession& session = door.session;
    Check(session.callerName().size() <= user_record::kNameCapacity);
    Check(session.bbsName.size() <= config_ra::kBbsNameCapacity);
    Check(session.sysopName.size() <= config_ra::kSysopNameCapacity);
    Check(session.localSession == (session.speed == 0));
  } catch (const ProgramExit& exit) {
    code = exit.code;
    Check(code == 0);
  } catch (const RunTimeError& failure) {
    code = failure.code;
    error = failure;
  }
  const int result = DoorExitProcedure(door, code, error);
  Check(result == code || result == 0);
  return 0;
}
