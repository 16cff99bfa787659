// A running web browser's own verbs, each a request on a topic of the
// browser's service (3000 ms each), asked of the first server or of the
// n-th of the service's servers (process-id order):
//
//   topic               item                          answer
//   WWW_Version         0xFFFFFFFF                    high word major, low word minor
//   WWW_ListWindows     0xFFFFFFFF                    the browser's window ids
//   WWW_GetWindowInfo   0x<id>, 0xFFFFFFFF the last   the window's address and title
//   WWW_OpenURL         <address>,,0x<id>,1,,,        the window that took it
//                       (0 a new window, 0xFFFFFFFF the last active)
//   WWW_Activate        0x<id>                        the window activated
//
// The conversations carry text, so a numeric answer is its number in text
// (decimal, or hexadecimal after "0x"), and a window list is such numbers
// separated by blanks or commas, ending at the first 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win::dde {
class Instance;
}

constexpr uint32_t kLastActiveWindow = 0xFFFFFFFF;

class BrowserVerbs {
 public:
  BrowserVerbs(win::dde::Instance& instance, std::string service) : instance_(instance), service_(std::move(service)) {}

  std::optional<uint32_t> version();
  std::vector<uint32_t> listWindows();
  // How many servers answer the topic.
  int serverCount(const char* topic);
  std::optional<std::string> windowInfo(uint32_t window, int server = 0);
  // Whether the window took the address (any answer for a new window).
  bool openUrl(const std::string& address, uint32_t window, int server = 0);
  bool activate(uint32_t window, int server = 0);

 private:
  std::optional<std::string> ask(const char* topic, const std::string& item, int server);

  win::dde::Instance& instance_;
  std::string service_;
};

// Parses a numeric answer; none when it holds no number.
std::optional<uint32_t> browser_answer_number(const std::string& text);
// The window ids of a window list, up to the first 0 or word that is no
// number.
std::vector<uint32_t> browser_window_list(const std::string& text);
std::string browser_window_item(uint32_t window);
