// The definitions of what temp_dir.h declares.
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorn::testing {

// Keeps a directory of its own for each test and reads and writes files in it by relative name.
// mkdtemp() fills in the X's of the pattern in place, so the path is taken only afterwards.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all() reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::write(std::string_view name, std::string_view contents) const {
  const std::filesystem::path target = file(name);
  // Lets a name such as "RA/RA.LOG" be written before RA exists.
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

void TempDir::write(std::string_view name, std::span<const std::uint8_t> contents) const {
  write(name, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

std::string TempDir::read(std::string_view name) const {
  // A file that cannot be opened reads as "", like an empty one; exists() tells them apart.
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDir::exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

}  // namespace vorn::testing
