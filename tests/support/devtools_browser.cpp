// The definitions of what devtools_browser.h declares.
#include "support/devtools_browser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace vorn::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Each character adds six bits, and a byte is taken off the top whenever eight are there. For
// "TWFu", T is 19 and W is 22: the first eight of their twelve bits give 77, "M", and four wait
// for the next character. Padding and line breaks have no value and are skipped.
std::string Base64Decoded(std::string_view text) {
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (const char ch : text) {
    int value = -1;
    if (ch >= 'A' && ch <= 'Z') value = ch - 'A';
    if (ch >= 'a' && ch <= 'z') value = ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') value = ch - '0' + 52;
    if (ch == '+') value = 62;
    if (ch == '/') value = 63;
    if (value < 0) continue;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return bytes;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    if (static_cast<unsigned char>(ch) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", ch);
      quoted += escape;
      continue;
    }
    quoted += ch;
  }
  return quoted + "\"";
}

}  // namespace

std::string ChromiumExecutable() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  // An empty result means that neither path holds a program that can be run.
  return "";
}

DevToolsBrowser::DevToolsBrowser(const std::string& executable) {
  int commands[2], replies[2];
  if (::pipe(commands) != 0 || ::pipe(replies) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> arguments{executable,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--remote-debugging-pipe",
                                     "--user-data-dir=" + profile_.path()};
  // Its sandbox needs a user other than root.
  if (::geteuid() == 0) arguments.push_back("--no-sandbox");
  arguments.push_back("about:blank");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // The browser reads commands on descriptor 3 and writes replies on 4.
    const int in = ::dup(commands[0]);
    // Both ends are copied before either is put in place, since a pipe end may itself be number 3
    // or 4 and would be closed by dup2.
    const int out = ::dup(replies[1]);
    ::dup2(in, 3);
    ::dup2(out, 4);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // Among these are the child's copies of the pipe ends. If the browser kept the writing end of
    // its own command pipe, it would never see the end of input when the parent closes its side.
    for (int descriptor = 5; descriptor < 1024; ++descriptor) ::close(descriptor);
    if (::chdir(profile_.path().c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process; the parent notices when the reply pipe ends.
    _exit(127);
  }
  ::close(commands[0]);
  ::close(replies[1]);
  toBrowser_ = commands[1];
  fromBrowser_ = replies[0];
}

DevToolsBrowser::~DevToolsBrowser() {
  if (toBrowser_ >= 0) {
    const std::string close = "{\"id\":0,\"method\":\"Browser.close\"}";
    // The extra byte is the string's closing NUL, which ends a message on this pipe.
    [[maybe_unused]] const ssize_t written = ::write(toBrowser_, close.c_str(), close.size() + 1);
    ::close(toBrowser_);
  }
  if (pid_ > 0) {
    // The browser ends on Browser.close; one that does not is ended.
    const auto until = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > until) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      ::poll(nullptr, 0, 20);
    }
  }
  // Closed last, so the browser can still write replies while it shuts down.
  if (fromBrowser_ >= 0) ::close(fromBrowser_);
}

// Messages end with a NUL, and one read may bring part of a message or several. What follows the
// first NUL stays in pending_ for the next call. The deadline covers the whole wait for one
// message, not each read.
JsonValue DevToolsBrowser::nextMessage() {
  const auto until = Clock::now() + deadline_;
  for (;;) {
    const std::size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      const std::string message = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      std::string error;
      const auto value = ParseJson(message, &error);
      if (!value) throw std::runtime_error("the browser sent no JSON: " + error);
      return *value;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) throw std::runtime_error("the browser did not answer");
    pollfd reading{fromBrowser_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the remaining time decides
    // whether to give up.
    if (::poll(&reading, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(fromBrowser_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("the browser ended");
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

JsonValue DevToolsBrowser::command(std::string_view method, const std::string& params,
                                   bool toBrowser) {
  const int id = nextId_++;
  std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + Quoted(method) +
                        ",\"params\":" + (params.empty() ? "{}" : params);
  // Commands to the page carry its session; those that create, attach or close targets go to the
  // browser itself and leave it out.
  if (!toBrowser && !session_.empty()) message += ",\"sessionId\":" + Quoted(session_);
  message += "}";
  message.push_back('\0');
  // A pipe may take only part of a long message, so the rest is sent in further writes.
  for (std::size_t sent = 0; sent < message.size();) {
    const ssize_t wrote = ::write(toBrowser_, message.data() + sent, message.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) throw std::runtime_error("the browser took no command");
    sent += static_cast<std::size_t>(wrote);
  }
  for (;;) {
    const JsonValue reply = nextMessage();
    // Events and replies to other commands are dropped here, so awaitEvent sees only what is read
    // after the last reply.
    if (!reply.has("id") || reply["id"].text != std::to_string(id)) continue;
    // A refused command fails the test but does not throw; the caller goes on with an empty value.
    if (reply.has("error")) {
      ADD_FAILURE() << method << ": " << reply["error"]["message"].text;
      return JsonValue{};
    }
    return reply["result"];
  }
}

void DevToolsBrowser::awaitEvent(std::string_view method) {
  for (;;) {
    const JsonValue message = nextMessage();
    if (message["method"].text == method && message["sessionId"].text == session_) return;
  }
}

void DevToolsBrowser::open(const std::string& url, int width, bool dark) {
  if (!session_.empty()) {
    command("Target.closeTarget", "{\"targetId\":" + Quoted(target_) + "}", true);
    session_.clear();
  }
  // The page starts blank so that its size and colour scheme are set before the address is loaded.
  target_ = command("Target.createTarget", "{\"url\":\"about:blank\"}", true)["targetId"].text;
  session_ = command("Target.attachToTarget",
                     "{\"targetId\":" + Quoted(target_) + ",\"flatten\":true}", true)["sessionId"]
                 .text;
  command("Page.enable", "");
  // A width of 390 gives a mobile page 800 high; 600 already counts as a desktop, 900 high.
  const bool phone = width < 600;
  command("Emulation.setDeviceMetricsOverride",
          "{\"width\":" + std::to_string(width) +
              ",\"height\":" + std::to_string(phone ? 800 : 900) +
              ",\"deviceScaleFactor\":1,\"mobile\":" + (phone ? "true" : "false") + "}");
  command("Emulation.setEmulatedMedia",
          std::string("{\"features\":[{\"name\":\"prefers-color-scheme\",\"value\":\"") +
              (dark ? "dark" : "light") + "\"}]}");
  command("Page.navigate", "{\"url\":" + Quoted(url) + "}");
  awaitEvent("Page.loadEventFired");
}

JsonValue DevToolsBrowser::evaluate(const std::string& expression) {
  // returnByValue brings the result itself as JSON instead of a reference to an object in the
  // page.
  const JsonValue result = command(
      "Runtime.evaluate", "{\"expression\":" + Quoted(expression) + ",\"returnByValue\":true}");
  if (result.has("exceptionDetails")) {
    ADD_FAILURE() << "the expression failed: " << result["exceptionDetails"]["text"].text << " "
                  << result["exceptionDetails"]["exception"]["description"].text;
    return JsonValue{};
  }
  return result["result"]["value"];
}

void DevToolsBrowser::screenshot(const std::string& path, bool wholePage) {
  if (!wholePage) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << Base64Decoded(command("Page.captureScreenshot", "{\"format\":\"png\"}")["data"].text);
    return;
  }
  // The page's own scroll size: the layout metrics' content size can be
  // wider than anything the page lays out.
  const JsonValue size = evaluate(
      "({width: document.documentElement.scrollWidth, height: "
      "document.documentElement.scrollHeight})");
  // The clip starts at the page's top left corner and spans its full scroll size, so parts below
  // the window are drawn too.
  const JsonValue shot = command(
      "Page.captureScreenshot",
      "{\"format\":\"png\",\"captureBeyondViewport\":true,\"clip\":{\"x\":0,\"y\":0,\"width\":" +
          size["width"].text + ",\"height\":" + size["height"].text + ",\"scale\":1}}");
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << Base64Decoded(shot["data"].text);
}

}  // namespace vorn::testing
