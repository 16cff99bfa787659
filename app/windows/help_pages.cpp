// The help pages (see splash_help_placement.h).
#include "app/windows/splash_help_placement.h"

#include <fstream>
#include <sstream>
#include <string>

#include "app/app_settings.h"
#include "app/windows/shell_utilities.h"
#include "h/command_numbers.h"

namespace {

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A page with an anchor is no file name: it goes to the browser as a
// file URL.
void open_page(const std::string& page) {
  if (page.empty()) return;
  std::string target = page.find('#') == std::string::npos ? page : "file://" + page;
  run_program(target.c_str(), nullptr);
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
