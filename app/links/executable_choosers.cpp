/*
 * Lets the person pick a program and records the choice. Each public chooser function fetches its
 * kept file dialog, runs it through one shared check that refuses anything not executable, and
 * only then changes a list or setting. The list dialog is brought up to date last, since its new
 * row can be selected only once the list holds the program.
 */
#include "app/links/executable_choosers.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/links/browser_launch.h"
#include "app/links/browser_lists.h"
#include "app/links/preview_browsers_dialog.h"
#include "app/settings/app_settings.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/toolkit/shell_link.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_save.h"

namespace {

// Programs carry no extension here: every file is offered.
constexpr const char* kProgramPattern = "*";

// The two fields belong together: the slot is where the registry is asked, the pointer what it
// must answer. A slot of -1 means not made yet.
struct Kept {
  int slot = -1;
  FileChooserDialog* made = nullptr;
};
Kept browser_chooser, viewer_chooser, own_chooser;

FileChooserDialog* chooser(Kept& kept, const char* title, const std::string& folder) {
  // The old pointer is only compared until the registry confirms it, as the dialog may be gone.
  // Title and folder count only when a new one is made, so a later change of the folder setting
  // does not move a kept chooser.
  if (kept.slot >= 0 && dialog_registry().dialogAt(kept.slot) == kept.made) return kept.made;
  kept.made = new FileChooserDialog(0, dlg::kImageChooser, title, main_window(), kProgramPattern, folder.c_str());
  kept.slot = dialog_registry().addDialog(kept.made);
  return kept.made;
}

// The chosen program, or none (cancelled, or not a program: said so).
std::optional<std::string> run(FileChooserDialog& chooser, PreviewBrowsersDialog* dialog) {
  // The list dialog may be null, hidden or without a window; the main window then owns the
  // chooser. This is settled anew for each run because the chooser outlives the dialog's showing.
  bool dialogShown = dialog && dialog->isVisible() && dialog->handle();
  chooser.setOwnerWindow(dialogShown ? dialog->handle() : main_window());
  if (!chooser.showAndWait(true)) return std::nullopt;
  std::string path = chooser.fullPath();
  if (path.empty()) return std::nullopt;
  if (is_program_file(path)) return path;
  std::string text = "\"" + path + "\" is not a program that can be started";
  const char* lines[] = {text.c_str(), nullptr};
  show_error_alert(lines);
  return std::nullopt;
}

void show_in_dialog(PreviewBrowsersDialog* dialog, const std::string& program) {
  if (!dialog) return;
  // The rows are rebuilt first, or a program just added would have no row to select.
  dialog->refresh();
  dialog->selectEntry(program);
}

}  // namespace

bool is_program_file(const std::string& path) {
  struct stat info;
  // The regular-file test is needed because folders usually carry execute permission too. stat
  // follows symbolic links, so a link to a program is accepted.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

void choose_browser_executable() {
  std::string folder = setting_text(app_settings().html_browser_path);
  std::optional<std::string> program = run(*chooser(browser_chooser, "Choose Browser", folder), browsers_dialog());
  if (!program) return;
  add_browser_entry(*program);
  show_in_dialog(browsers_dialog(), *program);
}

void choose_viewer_program() {
  std::string folder = setting_text(app_settings().image_viewer_path);
  std::optional<std::string> program = run(*chooser(viewer_chooser, "Choose Viewer", folder), viewers_dialog());
  if (!program) return;
  // The list is marked changed only when add_to_list answers true.
  if (add_to_list(viewer_list().text, *program)) viewer_list().changed = true;
  show_in_dialog(viewers_dialog(), *program);
}

std::optional<std::string> choose_viewer_executable(const char* title, PreviewBrowsersDialog* dialog,
                                                    const char* key) {
  FileChooserDialog* own = chooser(own_chooser, title, std::string());
  // All callers share this one chooser, and the title given at its making would otherwise stay for
  // every later call.
  own->setTitle(title);
  std::optional<std::string> program = run(*own, dialog);
  if (!program) return std::nullopt;
  if (key && *key) {
    setrc(key, program->c_str());
    std::string type = key;
    // A key "viewer_gif" leaves "gif". Without "_" rfind answers npos, npos + 1 wraps to 0,
    // nothing is erased and the whole key is the type.
    type.erase(0, type.rfind('_') + 1);
    SettingText& extensions = app_settings().extensions;
    // The type is added to a copy, so the setting and its stored value change together, and only
    // when add_to_list answers true.
    std::string list = extensions.value_or(std::string());
    if (add_to_list(list, type)) {
      extensions = list;
      setrc("extensions", list.c_str());
    }
  }
  show_in_dialog(dialog, *program);
  return program;
}
