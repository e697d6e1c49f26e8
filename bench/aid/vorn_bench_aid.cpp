// vorn-bench-aid: the reference sides of the throughput scripts in bench/.
//   vorn-bench-aid ansi-file FILE BYTES   writes a generated ANSI display file
//                                         that begins and ends in the markers the
//                                         caller waits for
//   vorn-bench-aid coded-file FILE BYTES  the same with the door's own codes in it
//   vorn-bench-aid screen FILE            prints the screen an ANSI terminal shows
//                                         after the bytes of FILE (libvterm)
//   vorn-bench-aid vterm FILE             feeds FILE to libvterm's screen, 128 bytes a
//                                         write as the door writes a display file
//   vorn-bench-aid scan-loop USERS.BBS    a plain loop over the user base, 1024 records
//                                         a read, summing four fields of each record
// Each measuring command prints one line of key=value figures.
#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ansi_stream.h"
#include "door/records/bbs_formats.h"
#include "support/vterm_screen.h"

namespace {

constexpr const char* kStartMarker = "VORN-BENCH-START\r\n";
// Runs one of three commands chosen by main from the first argument and an exact argument count;
// anything else ends in the usage text. The exit status is 0 on success, 1 when a file cannot be
// opened, read or written as needed, and 2 for wrong usage. The two measurements time different
// spans: the libvterm run loads its file beforehand and times parsing alone, while the record scan
// includes its file access. Figures go to stdout and the usage text to stderr, so a script can
// capture the figures alone.
constexpr const char* kEndMarker = "\r\nVORN-BENCH-END\r\n";
constexpr std::size_t kVtermPiece = 128;
constexpr std::size_t kRecordsPerRead = 1024;

int Usage() {
  std::fprintf(stderr,
               "usage: vorn-bench-aid ansi-file FILE BYTES | coded-file FILE BYTES | vterm FILE |\n"
               "                      screen FILE | scan-loop USERS.BBS\n");
  return 2;
}

// The steady clock never goes backwards, so a change of the system time cannot distort a figure.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Appends to bytes until read returns 0, since one read may deliver less than a full block. On a
// read error, what was already appended stays in bytes.
bool ReadWholeFile(const char* path, std::string& bytes) {
  const int descriptor = ::open(path, O_RDONLY);
  if (descriptor < 0) return false;
  char block[1 << 16];
  for (;;) {
    const ssize_t count = ::read(descriptor, block, sizeof block);
    if (count < 0) {
      ::close(descriptor);
      return false;
    }
    if (count == 0) break;
    bytes.append(block, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return true;
}

int WriteDisplayFile(const char* path, const char* sizeText, bool coded) {
  const long long size = std::atoll(sizeText);
  if (size <= 0) return Usage();
  std::string bytes = kStartMarker;
  bytes += coded ? vorn::bench::CodedDisplayStream(static_cast<std::size_t>(size))
                 : vorn::bench::AnsiDisplayStream(static_cast<std::size_t>(size));
  bytes += kEndMarker;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}

int FeedVterm(const char* path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return 1;
  VTerm* terminal = vterm_new(25, 80);
  VTermScreen* screen = vterm_obtain_screen(terminal);
  vterm_screen_reset(screen, 1);
  const auto start = std::chrono::steady_clock::now();
  // The last piece may be shorter: 300 bytes go in as 128, 128 and 44.
  for (std::size_t offset = 0; offset < bytes.size(); offset += kVtermPiece) {
    vterm_input_write(terminal, bytes.data() + offset,
                      std::min(kVtermPiece, bytes.size() - offset));
  }
  const double seconds = SecondsSince(start);
  vterm_free(terminal);
  std::printf("bytes=%zu seconds=%.3f\n", bytes.size(), seconds);
  return 0;
}

int PrintScreen(const char* path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return 1;
  std::fputs(vorn::testing::CallerScreenPicture(bytes).c_str(), stdout);
  return 0;
}

int ScanLoop(const char* path) {
  namespace user = vorn::user_record;
  const auto start = std::chrono::steady_clock::now();
  const int descriptor = ::open(path, O_RDONLY);
  if (descriptor < 0) return 1;
  std::vector<std::uint8_t> block(kRecordsPerRead * user::kSize);
  const auto u16 = [](const std::uint8_t* at) { return std::uint32_t{at[0]} | at[1] << 8; };
  // Little-endian, low half first: bytes 78 56 34 12 (hex) give 0x5678 | 0x1234 << 16 =
  // 0x12345678.
  const auto u32 = [&u16](const std::uint8_t* at) { return u16(at) | u16(at + 2) << 16; };
  std::uint64_t records = 0;
  std::uint64_t sum = 0;
  for (;;) {
    const ssize_t count = ::read(descriptor, block.data(), block.size());
    if (count <= 0) break;
    // The division drops an incomplete record at the end of the file.
    const std::size_t whole = static_cast<std::size_t>(count) / user::kSize;
    for (std::size_t index = 0; index < whole; ++index) {
      const std::uint8_t* record = block.data() + index * user::kSize;
      sum += u16(record + user::kMessagesPosted) + u32(record + user::kTimesCalled) +
             u32(record + user::kDownloadKb) + u32(record + user::kUploadKb);
    }
    records += whole;
  }
  ::close(descriptor);
  const double seconds = SecondsSince(start);
  // Printing the sum also keeps the compiler from discarding the field reads as unused work.
  std::printf("records=%llu seconds=%.3f sum=%llu\n", static_cast<unsigned long long>(records),
              seconds, static_cast<unsigned long long>(sum));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "ansi-file" && argc == 4) return WriteDisplayFile(argv[2], argv[3], false);
  if (command == "coded-file" && argc == 4) return WriteDisplayFile(argv[2], argv[3], true);
  if (command == "screen" && argc == 3) return PrintScreen(argv[2]);
  if (command == "vterm" && argc == 3) return FeedVterm(argv[2]);
  if (command == "scan-loop" && argc == 3) return ScanLoop(argv[2]);
  return Usage();
}
