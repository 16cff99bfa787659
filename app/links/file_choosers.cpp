/*
 * Runs a fixed set of file choosers described by one table. A call names its row; the chooser is
 * looked up in the dialog registry or made from the row, given an owner window and run, and its
 * path is handed back. The choosers stay alive between calls and so carry their folders along,
 * which store_file_chooser_folders later writes to the settings.
 */
#include "app/links/file_choosers.h"

#include <array>

#include "app/settings/app_settings.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/toolkit/shell_link.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"

namespace {

// One row per chooser: its title and kind, the settings of its pattern
// and folder (null: the fixed pattern, no folder setting).
struct ChooserRow {
  const char* title;
  int32_t kind;
  // When null, `pattern` must be set, since chooser_for builds a string from one or the other.
  SettingText AppSettings::*extension;
  const char* pattern;
  SettingText AppSettings::*folder;
  const char* folderKey;
};

enum Which { kImage, kUrlFile, kApplet, kIsmap, kHotlist, kItem, kCount };

using S = AppSettings;
// Which indexes this table, so the rows must stand in the order of its names; a new chooser needs
// both a name before kCount and a row in the same place.
const ChooserRow kRows[kCount] = {
    {"Choose Image File", dlg::kImageChooser, &S::image_ext, nullptr, &S::image_path, "image_path"},
    {"Choose File for URL", dlg::kImageChooser, &S::url_file_ext, nullptr, &S::url_file_path, "url_file_path"},
    {"Choose Applet", dlg::kImageChooser, &S::applet_ext, nullptr, &S::applet_path, "applet_path"},
    {"Browse IsMaps", dlg::kSaveMapChooser, &S::ISMAP_ext, nullptr, &S::ISMAP_path, "ISMAP_path"},
    {"Find Browser's Hotlist File", dlg::kImageChooser, nullptr, "*.htm;*.ini", &S::hotlist_path, "hotlist_path"},
    {"Choose File", dlg::kImageChooser, nullptr, "*", nullptr, nullptr},
};

// Where the registry keeps each chooser once made.
struct Kept {
  int slot = -1;
  FileChooserDialog* made = nullptr;
};

std::array<Kept, kCount>& kept_choosers() {
  static std::array<Kept, kCount> kept;
  return kept;
}

// The chooser still held by the registry; a registry made anew has
// forgotten it.
FileChooserDialog* kept(Which which) {
  // The registry must still hold this very dialog in the slot. The remembered pointer is compared,
  // not followed, because the registry owns the dialog and may have dropped it.
  const Kept& k = kept_choosers()[which];
  return k.slot >= 0 && dialog_registry().dialogAt(k.slot) == k.made ? k.made : nullptr;
}

FileChooserDialog* chooser_for(Which which) {
  if (FileChooserDialog* chooser = kept(which)) return chooser;
  const ChooserRow& row = kRows[which];
  const AppSettings& s = app_settings();
  // Only the star is added here, so the setting brings its own dot: ".gif" gives "*.gif". Pattern
  // and folder are read when the chooser is made; later changes of the settings do not reach one
  // that is kept.
  std::string pattern = row.extension ? std::string("*") + setting_text(s.*row.extension) : std::string(row.pattern);
  std::string folder = row.folder ? setting_text(s.*row.folder) : "";
  auto* made = new FileChooserDialog(0, row.kind, row.title, main_window(), pattern.c_str(), folder.c_str());
  // Slot and pointer are stored together, replacing an entry the registry no longer holds.
  kept_choosers()[which] = Kept{dialog_registry().addDialog(made), made};
  return made;
}

std::optional<std::string> run(Which which, win::HWND owner) {
  FileChooserDialog* chooser = chooser_for(which);
  // Set before every run, since a kept chooser may last have belonged to another window.
  chooser->setOwnerWindow(owner ? owner : main_window());
  if (!chooser->showAndWait(true)) return std::nullopt;
  const char* path = chooser->fullPath();
  // A null or empty path counts as no choice, the same as a cancelled chooser.
  if (!path || !*path) return std::nullopt;
  return std::string(path);
}

}  // namespace

std::optional<std::string> choose_image_file(win::HWND owner) { return run(kImage, owner); }
std::optional<std::string> choose_file_for_url(win::HWND owner) { return run(kUrlFile, owner); }
std::optional<std::string> choose_applet(win::HWND owner) { return run(kApplet, owner); }
std::optional<std::string> choose_ismap_file(win::HWND owner) { return run(kIsmap, owner); }
std::optional<std::string> choose_hotlist_file(win::HWND owner) { return run(kHotlist, owner); }

// All dialog items share one chooser, so the pattern is set on each call before run, which finds
// the same chooser again. A null extension gives "*", which offers every file. The item's text is
// left alone when nothing was chosen.
bool choose_file_for_item(DialogBase& dialog, int32_t item, const char* extension) {
  FileChooserDialog* chooser = chooser_for(kItem);
  chooser->setPattern((std::string("*") + (extension ? extension : "")).c_str());
  std::optional<std::string> path = run(kItem, dialog.handle());
  if (!path) return false;
  dialog.setItemText(item, path->c_str());
  return true;
}

void store_file_chooser_folders() {
  for (int which = 0; which < kCount; ++which) {
    // Looks up without making: a chooser that was not used in this run has no folder to store and
    // should not be created at exit.
    FileChooserDialog* chooser = kept(static_cast<Which>(which));
    // Null for the shared item chooser, whose folder lasts only as long as the chooser does.
    const char* key = kRows[which].folderKey;
    // Never used for a choice: its folder is still the configured one.
    if (!chooser || !key || !chooser->searchPath().starts_with('/')) continue;
    // A folder equal to the stored one is not written again.
    if (getrc_string(key, nullptr) == chooser->searchPath()) continue;
    setrc(key, chooser->searchPath().c_str());
  }
}
