// Decoding one user record of each host kind into the record the statistics
// count, over a few thousand records held in memory: the reading itself
// aside, what each kind's scan spends per user.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/synchronet_board.h"
#include "board/user_record.h"
#include "door/records/bbs_formats.h"
#include "platform/clock.h"
#include "sample/sample_bbs.h"
#include "sample/stats_files.h"
#include "sample/synchronet_files.h"

namespace {

using namespace vorn;

// Also the multiplier for the items-per-second figures, while the loops find their records by byte
// length, so the rates hold only if the samples yield exactly this many.
constexpr int kUsers = 4096;

// Both benchmarks draw their people from these options; the date is fixed rather than read from
// the clock.
fixtures::SampleOptions Options() {
  fixtures::SampleOptions options;
  options.users = kUsers;
  options.today = LocalDateTime{2027, 1, 2, 12, 0, 0};
  return options;
}

// Builds the whole file image before the timed loop, so only decoding is measured.
void BM_DecodeRemoteAccessUser(benchmark::State& state) {
  std::vector<fixtures::UserBuilder> users;
  for (const fixtures::SampleUser& person : fixtures::SampleUsers(Options())) {
    fixtures::UserBuilder user;
    user.name(person.name)
        .lastCallDate(person.lastCallDate)
        .birthDate(person.birthDate)
        .timesCalled(person.timesCalled)
        .messagesPosted(person.messagesPosted);
    users.push_back(user);
  }
  const std::string bytes = fixtures::UsersFileBytes(users);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // Reused for every record, which keeps its construction out of the timing.
  UserRecord user;
  for (auto _ : state) {
    // The bound admits whole records only: at 1016 bytes each, 4096 users end with the record at
    // offset 4160520.
    for (std::size_t at = 0; at + user_record::kSize <= bytes.size(); at += user_record::kSize) {
      DecodeUserRecord(std::span(data + at, user_record::kSize), user);
      // Makes the decoded record count as used, or the compiler could drop the work.
      benchmark::DoNotOptimize(user);
    }
  }
  state.SetItemsProcessed(state.iterations() * kUsers);
}
BENCHMARK(BM_DecodeRemoteAccessUser);

void BM_DecodeSynchronetUser(benchmark::State& state) {
  std::string bytes;
  int number = 0;
  // The pre-increment numbers the records from 1.
  for (const fixtures::SampleUser& person : fixtures::SampleUsers(Options()))
    bytes += fixtures::SynchronetRecordOf(person, ++number, 50).bytes();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  UserRecord user;
  for (auto _ : state) {
    for (std::size_t at = 0; at + synchronet::kRecordSize <= bytes.size();
         at += synchronet::kRecordSize) {
      // The return value and the filled record are separate results, so each is kept alive.
      benchmark::DoNotOptimize(
          DecodeSynchronetUser(std::span(data + at, synchronet::kRecordSize), user));
      benchmark::DoNotOptimize(user);
    }
  }
  state.SetItemsProcessed(state.iterations() * kUsers);
}
BENCHMARK(BM_DecodeSynchronetUser);

}  // namespace
