/*
 * Starts helper programs and holds small text, registry and icon helpers. A command text is split
 * into words before the file name is put in, so blanks in the name cannot split it. The words go
 * to the spawner, and started() turns the child's id into the -1 or 1 that callers receive. An
 * empty command leads to the desktop's opener instead.
 */
#include "app/windows/shell_utilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <vector>

#include "app/shell/alerts.h"
#include "platform/registry.h"
#include "platform/spawn.h"
#include "platform/qt/icons.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "views/window/view_shell_hooks.h"

namespace {

bool is_file_marker(const std::string& word) {
  return strcasecmp(word.c_str(), "%LFN%") == 0 || strcasecmp(word.c_str(), "%SFN%") == 0;
}

// Tells only whether a child was started; the program's own exit status plays no part.
int started(pid_t child) { return child < 0 ? 1 : -1; }

}  // namespace

int launch_program_on_file(const char* file, const char* command) {
  std::vector<std::string> words = win::split_program_words(command);
  if (words.empty()) return run_program(file, nullptr);
  bool placed = false;
  for (std::string& word : words)
    if (is_file_marker(word)) {
      // Each marker is replaced, not just the first: for the file "a b.htm", the command "edit
      // %LFN% -r" becomes the three words edit, a b.htm and -r.
      word = file ? file : "";
      placed = true;
    }
  if (!placed) words.emplace_back(file ? file : "");
  return started(win::spawn_program(words));
}

int run_program(const char* file, const char* program) {
  if (!program || !*program) return started(win::open_with_desktop(file ? file : ""));
  std::vector<std::string> words = win::split_program_words(program);
  words.emplace_back(file ? file : "");
  return started(win::spawn_program(words));
}

bool is_win32_executable(const char* path) {
  struct stat info;
  // stat() follows symbolic links, so a link to a regular file passes; a directory fails here even
  // when its execute bit is set.
  if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return access(path, X_OK) == 0;
}

std::string quote_text(const char* text) {
  // Appended piece by piece: GCC 12's Release build misreads the chained
  // operator+ as overlapping copies.
  std::string quoted(1, '"');
  quoted.append(text ? text : "");
  quoted.push_back('"');
  return quoted;
}

std::string class_registry_value(const char* key) {
  std::string value;
  if (win::reg_query_value(win::kHkeyClassesRoot, key, &value) != win::kErrorSuccess) return std::string();
  return value;
}

void lowercase_in_place(char* text) {
  // Fixed ranges keep the result independent of the locale: 'Q' gives 81 - 65 + 97 = 113, which is
  // 'q'.
  for (char* p = text; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
}

void uppercase_in_place(char* text) {
  for (char* p = text; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

bool set_window_icons(win::HWND window, win::HICON icon) {
  if (!window || !icon) return false;
  win::send_message(window, win::WM_SETICON, win::ICON_BIG, static_cast<win::LPARAM>(icon.value));
  win::send_message(window, win::WM_SETICON, win::ICON_SMALL, static_cast<win::LPARAM>(icon.value));
  return true;
}

bool set_application_icon(win::HWND window) {
  // Loaded at the first call and kept; if that load gives no icon, later calls answer false too.
  static win::HICON icon = win::load_named_icon(win::kInstance, "application");
  return set_window_icons(window, icon);
}

bool set_document_icon(win::HWND window) {
  static win::HICON icon = win::load_named_icon(win::kInstance, "HTM");
  return set_window_icons(window, icon);
}

int ask_three_buttons_question(const char* const* lines, const char* first, const char* second, const char* third) {
  return ask_three_buttons(lines, first, second, third, 0);
}
