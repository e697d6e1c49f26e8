// Arbitrary LANGUAGE.RA and .RAL contents through SelectLanguage and GetText.
// The first byte is the caller's language number, the second picks whether
// record 1 is a sound record naming the .RAL file (so the text reader is
// reached often), the next two split the rest between the two files. Every
// text must come back within 255 bytes, and nothing may read out of bounds.
#include "sample/language_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/terminal/door.h"
#include "door/terminal/language.h"
#include "sample/record_file.h"
#include "support/fake_platform.h"
#include "support/fuzz_door.h"

namespace {

using vorn::testing::Check;

constexpr std::size_t kMaxInput = 1 << 17;
constexpr std::string_view kTextFile = "X.RAL";

// One directory for the whole run; each input rewrites its two files.
const std::string& WorkDirectory() {
  static const std::string directory = vorn::testing::MakeFuzzDirectory("language");
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size < 4 || size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::uint8_t language = data[0];
  const bool soundRecord = (data[1] & 1) != 0;
  const std::size_t rest = size - 4;
  const std::size_t split = rest == 0 ? 0 : (data[2] | (data[3] << 8)) % (rest + 1);
  std::string languageRa(bytes.substr(4, split));
  const std::string_view ral = bytes.substr(4 + split);
  if (soundRecord) {
    languageRa =
        fixtures::JoinRecords({fixtures::LanguageRecordImage("Fuzz", kTextFile)}) + languageRa;
  }

  const std::string& directory = WorkDirectory();
  if (!fixtures::WriteFileBytes(directory + "/LANGUAGE.RA", languageRa) ||
      !fixtures::WriteFileBytes(directory + "/" + std::string(kTextFile), ral)) {
    return 0;
  }

  testing::FakePlatform platform;
  platform.files.setCurrentDirectory(directory);
  Door door(platform.parts());
  door.session.logFileName = "FUZZ.LOG";
  InstallActivityLog(door);
  door.session.caller().setU8(user_record::kLanguage, language);

  try {
    SelectLanguage(door);
    for (std::uint32_t number = 0; number <= 0xFFFF; number += number < 520 ? 1 : 257) {
      Check(GetText(door, static_cast<std::uint16_t>(number)).size() <= 255);
    }
    CloseLanguage(door);
    Check(door.language.textCount == 0);
  } catch (const RunTimeError&) {
    // A text file that vanished between the check and the open.
  }
  return 0;
}
