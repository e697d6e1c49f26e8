// Headless Chromium driven over its DevTools protocol on a pair of pipes
// (--remote-debugging-pipe), so a test can lay a page out at a given width
// and colour scheme, ask the laid-out page questions and take its picture,
// while the page itself stays free of scripts. Nothing of the browser's own
// reaches the network.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include "support/json_value.h"
#include "support/temp_dir.h"

namespace vorn::testing {

// The installed Chromium, or "" when there is none.
std::string ChromiumExecutable();

class DevToolsBrowser {
 public:
  explicit DevToolsBrowser(const std::string& executable);
  ~DevToolsBrowser();
  DevToolsBrowser(const DevToolsBrowser&) = delete;
  DevToolsBrowser& operator=(const DevToolsBrowser&) = delete;

  // Opens the URL in a new tab as a screen `width` CSS pixels wide (a
  // phone's below 600) in the light or dark colour scheme, and waits until
  // it has loaded.
  void open(const std::string& url, int width, bool dark);
  // The value of a JavaScript expression evaluated in the open page.
  JsonValue evaluate(const std::string& expression);
  // The whole page as a PNG file, or only what the screen shows of it.
  void screenshot(const std::string& path, bool wholePage = true);

 private:
  // Sends a command (to the open tab unless `toBrowser`) and returns its
  // result; a protocol error fails the test and returns null.
  JsonValue command(std::string_view method, const std::string& params, bool toBrowser = false);
  JsonValue nextMessage();
  void awaitEvent(std::string_view method);

  TempDir profile_;
  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string pending_;
  int nextId_ = 1;
  std::string target_;
  std::string session_;
  std::chrono::seconds deadline_{60};
};

}  // namespace vorn::testing
