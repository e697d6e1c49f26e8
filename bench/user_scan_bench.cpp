// The user-base scan of a large board against a plain loop that reads the
// same file record by record and sums the same fields. The scan draws its
// progress and running count through the whole output pipeline onto the local
// screen, as a local session does. The file is generated once and reused:
// VORN_BENCH_USERS sets the number of records (1,000,000 by default, about
// 1 GB) and VORN_BENCH_DIR its directory (/tmp by default).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "config_text/stats_config_text.h"
#include "door/records/bbs_formats.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "sample/stats_files.h"
#include "stats/user_scan.h"
#include "support/fake_platform.h"
#include "support/started_door.h"

namespace {

using namespace vorn;

std::size_t RecordCount() {
  const char* text = std::getenv("VORN_BENCH_USERS");
  const long count = text != nullptr ? std::atol(text) : 0;
  return count > 0 ? static_cast<std::size_t>(count) : 1000000;
}

std::string BenchDirectory() {
  const char* text = std::getenv("VORN_BENCH_DIR");
  return text != nullptr && *text != '\0' ? text : "/tmp";
}

// The directory holding USERS.BBS with the given number of records, written
// once (through the sample writer, in large writes) and reused.
std::string UserBaseDirectory(std::size_t records) {
  const std::string directory = BenchDirectory() + "/vorn-bench-users-" + std::to_string(records);
  const std::string path = directory + "/USERS.BBS";
  std::error_code error;
  if (std::filesystem::file_size(path, error) == records * user_record::kSize) return directory;
  std::filesystem::create_directories(directory);
  const std::string partial = path + ".part";
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const auto user = [&next](std::size_t index) {
    char lastCall[9];
    char birth[9];
    std::snprintf(lastCall, sizeof lastCall, "%02u-%02u-94", next() % 12 + 1, next() % 28 + 1);
    std::snprintf(birth, sizeof birth, "%02u-%02u-%02u", next() % 12 + 1, next() % 28 + 1,
                  next() % 60 + 30);
    return fixtures::UserBuilder()
        .name("User " + std::to_string(index))
        .lastCallDate(lastCall)
        .birthDate(birth)
        .messagesPosted(static_cast<std::uint16_t>(next() % 3000))
        .timesCalled(static_cast<std::int32_t>(next() % 5000))
        .uploadFiles(static_cast<std::int32_t>(next() % 200))
        .downloadFiles(static_cast<std::int32_t>(next() % 900))
        .uploadKb(static_cast<std::int32_t>(next() % 200000))
        .downloadKb(static_cast<std::int32_t>(next() % 900000))
        .sex(static_cast<std::uint8_t>(next() % 3));
  };
  // Only a whole file takes the name that later runs reuse.
  if (fixtures::WriteUsersFile(partial, records, user))
    std::filesystem::rename(partial, path, error);
  return directory;
}

double PeakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A local session on the fake platform.
struct LocalDoor {
  explicit LocalDoor(const std::string& userBase) {
    door.session.exitInfo().setI32(exit_info::kTotalCalls, 123456);
    door.session.configRa().setStr(config_ra::kMessageBaseDirectory, config_ra::kDirectoryCapacity,
                                   userBase);
    app.config = DefaultStatsConfig();
    app.ranges = BuildRangeTables(app.config);
    app.today = {1995, 2, 10};
  }

  testing::FakePlatform platform;
  testing::StartedDoor started{platform, {.minutesLeft = 600}};
  Door& door = started.door;
  App app{door};
};

struct PlainSums {
  std::uint64_t users = 0;
  std::uint64_t messages = 0;
  std::uint64_t kilobytes = 0;
  std::uint64_t files = 0;
  std::uint64_t calls = 0;
  std::uint64_t sexes = 0;
  std::uint64_t dates = 0;
};

std::uint32_t Le32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The same file read record by record with 1016-byte reads, the same fields summed.
PlainSums PlainRead(const std::string& path) {
  PlainSums sums;
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return sums;
  std::vector<std::uint8_t> record(user_record::kSize);
  while (::read(descriptor, record.data(), record.size()) == static_cast<ssize_t>(record.size())) {
    const std::uint8_t* bytes = record.data();
    ++sums.users;
    sums.messages += static_cast<std::uint32_t>(bytes[user_record::kMessagesPosted]) |
                     static_cast<std::uint32_t>(bytes[user_record::kMessagesPosted + 1]) << 8;
    sums.calls += Le32(bytes + user_record::kTimesCalled);
    sums.files +=
        Le32(bytes + user_record::kUploadFiles) + Le32(bytes + user_record::kDownloadFiles);
    sums.kilobytes += Le32(bytes + user_record::kUploadKb) + Le32(bytes + user_record::kDownloadKb);
    sums.sexes += bytes[user_record::kSex];
    sums.dates += bytes[user_record::kLastCallDate + 1] + bytes[user_record::kBirthDate + 7] +
                  static_cast<std::uint64_t>(bytes[user_record::kName]);
  }
  ::close(descriptor);
  return sums;
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Each iteration times the scan and then the plain loop over the same file,
// so both rates and their ratio come from the same run.
void BM_UserScanAgainstPlainRead(benchmark::State& state) {
  const std::size_t records = RecordCount();
  const std::string directory = UserBaseDirectory(records);
  PlainRead(directory + "/USERS.BBS");  // warms the page cache for both
  double scanSeconds = 0;
  double plainSeconds = 0;
  for (auto _ : state) {
    LocalDoor local(directory);
    const auto scanStart = std::chrono::steady_clock::now();
    MoveCursor(local.door, 1, 8);
    CompileUserBase(local.app);
    const auto scanEnd = std::chrono::steady_clock::now();
    const PlainSums sums = PlainRead(directory + "/USERS.BBS");
    const auto plainEnd = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sums);
    if (static_cast<std::size_t>(local.app.stats.totalUsers) != records || sums.users != records) {
      state.SkipWithError("the scan or the plain loop read the wrong number of records");
      return;
    }
    scanSeconds += Seconds(scanEnd - scanStart);
    plainSeconds += Seconds(plainEnd - scanEnd);
    state.SetIterationTime(Seconds(scanEnd - scanStart));
  }
  const double iterations = static_cast<double>(state.iterations());
  const double scanRate = static_cast<double>(records) * iterations / scanSeconds;
  const double plainRate = static_cast<double>(records) * iterations / plainSeconds;
  state.counters["records"] = static_cast<double>(records);
  state.counters["scan_records_per_s"] = scanRate;
  state.counters["plain_records_per_s"] = plainRate;
  state.counters["scan_to_plain"] = scanRate / plainRate;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  state.SetItemsProcessed(static_cast<std::int64_t>(records) * state.iterations());
}
BENCHMARK(BM_UserScanAgainstPlainRead)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
