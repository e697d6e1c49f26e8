// Arbitrary bytes from the caller's telnet connection and from the sysop's
// terminal. The first byte chooses after which bytes the keyboard's wait for
// the rest of a sequence runs out. Checked: nothing crashes; telnet never
// yields more bytes than it was given and gives back exactly what a sender
// escaped; the keyboard yields only well-formed PC keys and never stays in a
// sequence once its wait has run out; the door's answers refuse every option
// of the client, take up none but its own two, and come at most one per
// negotiation received.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/key_translator.h"
#include "platform/telnet.h"

namespace {

void CheckTelnet(const std::uint8_t* data, std::size_t size) {
  vorn::TelnetState state;
  vorn::TelnetOffer(state);
  std::size_t typed = 0;
  std::size_t answers = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const vorn::TelnetInput input = vorn::TelnetReceive(state, data[i]);
    if (input.typed) ++typed;
    if (!input.answer) continue;
    ++answers;
    const vorn::TelnetAnswer answer = *input.answer;
    if (answer.verb == vorn::telnet::kDo) std::abort();
    if (answer.verb == vorn::telnet::kWill && answer.option != vorn::telnet::kEcho &&
        answer.option != vorn::telnet::kSuppressGoAhead) {
      std::abort();
    }
  }
  if (typed > size || 3 * answers > size) std::abort();

  // What a telnet sender makes of these bytes reads back as them.
  std::string escaped;
  for (std::size_t i = 0; i < size; ++i) {
    escaped += static_cast<char>(data[i]);
    if (data[i] == vorn::telnet::kIac) escaped += static_cast<char>(vorn::telnet::kIac);
    if (data[i] == '\r') escaped += '\0';
  }
  vorn::TelnetState fresh;
  std::string decoded;
  for (const char byte : escaped) {
    if (const auto out = vorn::TelnetReceive(fresh, static_cast<std::uint8_t>(byte)).typed)
      decoded += static_cast<char>(*out);
  }
  if (decoded != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
}

void CheckKeys(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::uint8_t waits = data[0];
  vorn::KeyTranslator translator;
  std::deque<vorn::PcKey> keys;
  std::size_t total = 0;
  for (std::size_t i = 1; i < size; ++i) {
    translator.feed(data[i], keys);
    if ((waits >> (i % 8)) & 1) translator.timeout(keys);
    for (const vorn::PcKey& key : keys) {
      if (key.code == 0 && (key.scan == 0 || key.scan > vorn::scan::kDel)) std::abort();
      if (key.code != 0 && key.scan != 0) std::abort();
    }
    total += keys.size();
    keys.clear();
  }
  translator.timeout(keys);
  total += keys.size();
  if (translator.pending()) std::abort();
  if (total > 2 * size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckTelnet(data, size);
  CheckKeys(data, size);
  return 0;
}
