#include "app/links/browser_launch.h"

#include <cstdio>
#include <optional>

#include "app/links/dde_server.h"
#include "app/shell/alerts.h"
#include "app/shell/shell_hooks.h"
#include "libnvlocal/rc_entries.h"
#include "platform/dde/ddeml.h"
#include "platform/spawn.h"

namespace dde = win::dde;

namespace {

constexpr int kBrowserTimeoutMs = 3000;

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

// "WWW_OpenURL" in a new window of the first browser that answers.
bool open_in_new_window(dde::Instance& instance, const std::string& service, const std::string& address) {
  dde::Conv conv = instance.connect(service, "WWW_OpenURL");
  if (!conv) return false;
  std::string item = address + ",,0x0,1,,,";
  dde::Result answer = instance.transact(conv, dde::Xtyp::Request, item, std::nullopt, kBrowserTimeoutMs);
  instance.disconnect(conv);
  // Asked for a new window, any answer is success.
  return answer.ok;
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

void add_browser_entry(const std::string& browser) {
  Lists& l = lists();
  if (!add_to_list(l.browsers.text, browser)) return;
  l.browsers.changed = true;
  if (list_listener) list_listener();
}

std::string browser_entry(int n) {
  std::vector<std::string> entries = list_entries(browser_list().text);
  return n >= 0 && static_cast<std::size_t>(n) < entries.size() ? entries[static_cast<std::size_t>(n)]
                                                                 : std::string();
}

bool browser_open_url(const std::string& service, const std::string& address, bool) {
  if (launching) return true;
  browser_dde_start();
  dde::Instance* instance = browser_dde_instance();
  if (!instance || service.empty()) return false;
  launching = true;
  bool opened = open_in_new_window(*instance, service, address);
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
