#include "app/links/browser_launch.h"

#include <cstdio>
#include <optional>

#include "app/links/browser_verbs.h"
#include "app/links/dde_server.h"
#include "app/shell/alerts.h"
#include "app/shell/shell_hooks.h"
#include "libnvlocal/rc_entries.h"
#include "platform/dde/ddeml.h"
#include "platform/name_compare.h"
#include "platform/spawn.h"

namespace dde = win::dde;

namespace {

struct Lists {
  SettingList browsers;
  SettingList viewers;
  bool read = false;
};

// Read on first use once the settings exist (a window made before them
// finds the lists empty).
Lists& lists() {
  static Lists l;
  if (!l.read && rc_initialised()) {
    l.read = true;
    l.browsers.text = read_setting_list("html_browser");
    l.viewers.text = read_setting_list("image_viewer");
  }
  return l;
}

void (*list_listener)() = nullptr;
bool launching = false;

void show_status(const char* text) {
  if (shell_hooks().mainWindow && shell_hooks().mainWindow() && shell_hooks().showStatusText)
    shell_hooks().showStatusText(text);
}

// Whether a window's information says it shows one of the editor's own
// pages (their folder is "qvofr"): with `reuse` such a window matches,
// without it a window showing anything else does.
bool window_matches(const std::optional<std::string>& info, bool reuse) {
  if (!info) return false;
  std::string folded = win::folded_name(*info);
  bool own = folded.find("/qvofr/") != std::string::npos || folded.find("\\qvofr\\") != std::string::npos;
  return own == reuse;
}

// A browser that lists its windows: the first matching window shows the
// address (unless reusing) and comes forward; without one, the first
// window comes forward and a new window shows the address.
bool open_through_window_list(BrowserVerbs& verbs, const std::string& address, bool reuse) {
  std::vector<uint32_t> windows = verbs.listWindows();
  for (uint32_t window : windows) {
    if (!window_matches(verbs.windowInfo(window), reuse)) continue;
    if (!reuse && !verbs.openUrl(address, window)) return false;
    return verbs.activate(window);
  }
  // A browser without windows has none to bring forward: the new window
  // taking the address is success, or the browser would be started on the
  // address a second time.
  bool activated = windows.empty() || verbs.activate(windows.front());
  return verbs.openUrl(address, 0) && activated;
}

// An older browser: the first of its servers whose last active window
// matches shows the address there (unless reusing) and brings it forward.
bool open_through_servers(BrowserVerbs& verbs, const std::string& address, bool reuse) {
  int servers = verbs.serverCount("WWW_GetWindowInfo");
  for (int server = 0; server < servers; ++server) {
    if (!window_matches(verbs.windowInfo(kLastActiveWindow, server), reuse)) continue;
    if (!reuse && !verbs.openUrl(address, kLastActiveWindow, server)) return false;
    return verbs.activate(kLastActiveWindow, server);
  }
  return false;
}

}  // namespace

SettingList& browser_list() { return lists().browsers; }
SettingList& viewer_list() { return lists().viewers; }

void store_changed_browser_lists() {
  Lists& l = lists();
  if (l.browsers.changed) write_setting_list(l.browsers.text, "html_browser");
  if (l.viewers.changed) write_setting_list(l.viewers.text, "image_viewer");
  l.browsers.changed = l.viewers.changed = false;
}

void set_browser_list_listener(void (*listener)()) { list_listener = listener; }

void notify_browser_list_changed() {
  if (list_listener) list_listener();
}

void add_browser_entry(const std::string& browser) {
  Lists& l = lists();
  if (!add_to_list(l.browsers.text, browser)) return;
  l.browsers.changed = true;
  notify_browser_list_changed();
}

std::string browser_entry(int n) {
  std::vector<std::string> entries = list_entries(browser_list().text);
  return n >= 0 && static_cast<std::size_t>(n) < entries.size() ? entries[static_cast<std::size_t>(n)]
                                                                 : std::string();
}

bool browser_open_url(const std::string& service, const std::string& address, bool reuse) {
  browser_dde_start();
  if (launching) return true;
  dde::Instance* instance = browser_dde_instance();
  if (!instance || service.empty()) return false;
  launching = true;
  BrowserVerbs verbs(*instance, service);
  std::optional<uint32_t> version = verbs.version();
  bool opened = version && (*version >> 16) >= 2 ? open_through_window_list(verbs, address, reuse)
                                                 : open_through_servers(verbs, address, reuse);
  launching = false;
  return opened;
}

void launch_browser_on_file(const std::string& address, const std::string& browser, bool reuse) {
  std::string status = "Launching " + browser + " with " + address;
  show_status(status.c_str());
  if (!browser_open_url(browser_service_name(browser), address, reuse)) {
    pid_t started = browser.empty() ? win::open_with_desktop(address) : win::spawn_program({browser, address});
    if (started < 0) {
      std::string text = "The HTML browser \"" + browser + "\" couldn't be launched";
      const char* lines[] = {text.c_str(), nullptr};
      alert_error(lines);
    } else {
      add_browser_entry(browser);
    }
  }
  show_status("");
}
