/*
 * Turns each browser verb into one synchronous request and reads the text that comes back. The
 * requests go through ask, which opens conversations with all servers of the topic, uses one of
 * them and ends them all before it returns, so no conversation outlives a call. Numbers and window
 * lists are parsed by free functions that need no conversation.
 */
#include "app/links/browser_verbs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dde/ddeml.h"

namespace dde = win::dde;

namespace {

constexpr int kBrowserTimeoutMs = 3000;

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<uint32_t> browser_answer_number(const std::string& text) {
  const char* start = text.c_str();
  while (*start && is_separator(*start)) ++start;
  char* end = nullptr;
  errno = 0;
  // Base 0 takes both "31" and "0x1F" as 31. Reading stops at the first character that is no
  // digit, so "5,7" gives 5.
  unsigned long long value = std::strtoull(start, &end, 0);
  // ERANGE catches only numbers too large for unsigned long long; the comparison rejects
  // "4294967296", which fits there but not in 32 bits. A minus sign needs its own test because
  // strtoull accepts it and wraps the value.
  if (end == start || errno == ERANGE || value > 0xFFFFFFFFull || *start == '-') return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::string browser_window_item(uint32_t window) {
  char item[16];
  std::snprintf(item, sizeof item, "0x%X", window);
  return item;
}

std::optional<std::string> BrowserVerbs::ask(const char* topic, const std::string& item, int server) {
  std::vector<dde::Conv> servers = instance_.connect_list(service_, topic);
  std::optional<std::string> answer;
  // The sign is tested before the cast, which would turn -1 into a huge index. An index past the
  // servers found leaves the answer empty.
  if (server >= 0 && static_cast<std::size_t>(server) < servers.size()) {
    dde::Result result = instance_.transact(servers[static_cast<std::size_t>(server)], dde::Xtyp::Request, item,
                                            std::nullopt, kBrowserTimeoutMs);
    if (result.ok && result.data) answer = *result.data;
  }
  for (dde::Conv conv : servers) instance_.disconnect(conv);
  return answer;
}

int BrowserVerbs::serverCount(const char* topic) {
  std::vector<dde::Conv> servers = instance_.connect_list(service_, topic);
  for (dde::Conv conv : servers) instance_.disconnect(conv);
  return static_cast<int>(servers.size());
}

std::optional<uint32_t> BrowserVerbs::version() {
  std::optional<std::string> answer = ask("WWW_Version", "0xFFFFFFFF", 0);
  return answer ? browser_answer_number(*answer) : std::nullopt;
}

std::vector<uint32_t> browser_window_list(const std::string& text) {
  std::vector<uint32_t> windows;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_separator(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !is_separator(text[end])) ++end;
    if (end == at) break;
    std::optional<uint32_t> window = browser_answer_number(text.substr(at, end - at));
    // "12, 0x1F 0 7" gives 12 and 31: the 0 ends the list and the 7 is not read.
    if (!window || *window == 0) break;
    windows.push_back(*window);
    at = end;
  }
  return windows;
}

std::vector<uint32_t> BrowserVerbs::listWindows() {
  std::optional<std::string> answer = ask("WWW_ListWindows", "0xFFFFFFFF", 0);
  return answer ? browser_window_list(*answer) : std::vector<uint32_t>();
}

std::optional<std::string> BrowserVerbs::windowInfo(uint32_t window, int server) {
  return ask("WWW_GetWindowInfo", browser_window_item(window), server);
}

bool BrowserVerbs::openUrl(const std::string& address, uint32_t window, int server) {
  std::optional<std::string> answer = ask("WWW_OpenURL", address + ",," + browser_window_item(window) + ",1,,,", server);
  if (!answer) return false;
  std::optional<uint32_t> taken = browser_answer_number(*answer);
  // For window 0 an answer without a number is enough; otherwise the number must be there and not
  // be 0.
  return window == 0 || (taken && *taken != 0);
}

bool BrowserVerbs::activate(uint32_t window, int server) {
  std::optional<std::string> answer = ask("WWW_Activate", browser_window_item(window), server);
  std::optional<uint32_t> activated = answer ? browser_answer_number(*answer) : std::nullopt;
  return activated && *activated != 0;
}
