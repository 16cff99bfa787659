// The help pages (see splash_help_placement.h).
#include "app/windows/splash_help_placement.h"

#include <fstream>
#include <sstream>
#include <string>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "h/command_numbers.h"
#include "platform/qt/clock.h"
#include "platform/qt/timers.h"
#include "platform/spawn.h"

namespace {

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// How long the desktop's opener is watched: a browser that refuses to
// start (as one run by root does) makes it fail within moments, while a
// browser that shows the page may keep it running.
constexpr win::DWORD kOpenerWatchMs = 20000;
constexpr win::UINT kOpenerPollMs = 100;

struct OpenerWatch {
  pid_t child = -1;
  win::DWORD started = 0;
  uintptr_t timer = 0;
};
OpenerWatch& opener_watch() {
  static OpenerWatch watch;
  return watch;
}

void tell_page_not_shown() {
  const char* lines[] = {"The help page could not be shown:", "the desktop's web browser did not start.", nullptr};
  alert_error(lines);
}

void stop_watching() {
  OpenerWatch& watch = opener_watch();
  if (watch.timer) win::kill_timer(win::HWND(), watch.timer);
  watch = OpenerWatch();
}

void check_opener(win::HWND, win::UINT, uintptr_t, win::DWORD) {
  OpenerWatch& watch = opener_watch();
  switch (win::started_child_state(watch.child)) {
    case win::ChildState::Running:
      if (win::get_tick_count() - watch.started >= kOpenerWatchMs) stop_watching();
      return;
    case win::ChildState::Failed:
      stop_watching();
      tell_page_not_shown();
      return;
    case win::ChildState::Succeeded:
    case win::ChildState::Unknown:
      stop_watching();
      return;
  }
}

// A page with an anchor is no file name: it goes to the browser as a
// file URL.  The desktop's opener shows it; when the opener cannot start,
// or ends in failure, an alert says so rather than nothing showing.
void open_page(const std::string& page) {
  if (page.empty()) return;
  std::string target = page.find('#') == std::string::npos ? page : "file://" + page;
  stop_watching();
  pid_t opener = win::open_with_desktop(target);
  if (opener < 0) {
    tell_page_not_shown();
    return;
  }
  OpenerWatch& watch = opener_watch();
  watch.child = opener;
  watch.started = win::get_tick_count();
  watch.timer = win::set_timer(win::HWND(), 0, kOpenerPollMs, check_opener);
}

}  // namespace

std::string help_index_page() { return setting_text(app_settings().help_file); }

std::string help_context_page(int context) {
  const std::string folder = folder_of(help_index_page());
  std::ifstream map(folder + "/contexts.map");
  std::string line;
  while (std::getline(map, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    int number = 0;
    std::string page;
    if (!(words >> number >> page) || number != context) continue;
    // Pages are named inside the help folder only.
    if (page.find("..") != std::string::npos || page.front() == '/') return {};
    return folder + "/" + page;
  }
  return {};
}

void open_help_context(int context) {
  std::string page = help_context_page(context);
  open_page(page.empty() ? help_index_page() : page);
}

void show_help_contents() { open_page(help_index_page()); }

void show_help_on_help() { open_page(folder_of(help_index_page()) + "/using.htm"); }

void show_help_search() { open_page(folder_of(help_index_page()) + "/search.htm"); }

void close_help() {}

void show_help_for_command(int16_t command) {
  if (command == cmd::kHelpSearch)
    show_help_search();
  else if (command == cmd::kHelpUsing)
    show_help_on_help();
  else
    show_help_contents();
}
