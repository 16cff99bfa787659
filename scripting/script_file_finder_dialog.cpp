/*
 * Runs a file chooser whose decisions a script instance can take over. The constructor handler
 * reads the script's arguments, makes the native dialog and ties it to the instance; most other
 * handlers read or set the dialog's paths, pattern and names. The dialog in turn sends file-found
 * when its do-it button asks to close, and show-this-file? to learn whether a file is to be shown.
 * The default methods let the dialog close and show the file.
 */
#include "scripting/script_file_finder_dialog.h"

#include "app/shell/shell_hooks.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_class_support.h"

ScriptFileFinderDialog::ScriptFileFinderDialog(int16_t command, bool save, const char* title, win::HWND owner,
                                               const char* pattern, const char* paths)
    : FileChooserDialog(command, save ? dlg::kSaveMapChooser : dlg::kImageChooser, title, owner, pattern, paths) {}

ScriptFileFinderDialog::~ScriptFileFinderDialog() { script_class::destroy_twin(*this); }

// Other buttons close without asking the script. The answer to file-found is not looked at: the
// default method calls markFileFound, so an override that wants the dialog to close must call the
// inherited method. Clearing the flag first keeps a mark from an earlier press from counting.
bool ScriptFileFinderDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != kDoItButtonId) return true;
  fileFound_ = false;
  send(intern("file-found"), Pnil);
  return fileFound_;
}

bool ScriptFileFinderDialog::showThisFile(const char* name) {
  GcBracket bracket;
  Cell* arguments = list1(make_cstring(name ? name : ""));
  protect(arguments);
  // Only #t itself shows the file; another answer, even the number 1, does not.
  return send(intern("show-this-file?"), arguments) == Ptrue;
}

// ---- the class `file-finder-dialog` ----

namespace {

// The slot holds the pointer that construct returned, a ScriptFileFinderDialog with no base type
// in between, so this cast and the one in construct must keep naming the same type.
ScriptFileFinderDialog& finder_of(void* object) { return *static_cast<ScriptFileFinderDialog*>(object); }

// Gives an empty handle when the shell has set no mainWindow hook.
win::HWND main_window() { return shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{}; }

Cell* construct(void* instance, Cell* args) {
  ArgCursor cursor("file-finder-dialog:constructor", args);
  const char* title = cursor.getString();
  Cell* command = cursor.getSymbol();
  const char* pattern = cursor.getString();
  const char* paths = cursor.getString();
  // The fifth argument is optional and counts as false when absent, which is why the class table
  // gives the constructor a count of -1.
  bool save = !cursor.atEnd() && cursor.getBool();
  cursor.finish();
  // Tested before numberOf and new, so a bad argument makes no dialog and its symbol is not looked
  // up.
  if (failure_pending()) return BAD;
  auto* finder = new ScriptFileFinderDialog(command_symbol_table().numberOf(command), save, title ? title : "",
                                            main_window(), pattern, paths);
  finder->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(finder);
}

Cell* text(const std::string& value) { return make_cstring(value.c_str()); }

// A null string also comes back as an empty one, so the caller must test failure_pending() before
// using the result; otherwise a bad argument to set-paths would be stored as an empty path.
const char* string_argument(const char* name, Cell* args) {
  ArgCursor cursor(name, args);
  const char* value = cursor.getString();
  return value ? value : "";
}

Cell* m_file_found(void* object, Cell*) {
  finder_of(object).markFileFound();
  return Punspec;
}

Cell* m_get_file(void* object, Cell*) { return make_cstring(finder_of(object).fullPath()); }

Cell* m_set_paths(void* object, Cell* args) {
  const char* paths = string_argument("file-finder-dialog:set-paths", args);
  if (failure_pending()) return BAD;
  finder_of(object).setSearchPath(paths);
  return Punspec;
}

Cell* m_get_paths(void* object, Cell*) { return text(finder_of(object).searchPath()); }

Cell* m_set_filter_pattern(void* object, Cell* args) {
  const char* pattern = string_argument("file-finder-dialog:set-filter-pattern", args);
  if (failure_pending()) return BAD;
  finder_of(object).setPattern(pattern);
  return Punspec;
}

Cell* m_get_filter_pattern(void* object, Cell*) { return text(finder_of(object).pattern()); }
Cell* m_get_directory_name(void* object, Cell*) { return text(finder_of(object).directory()); }
Cell* m_get_file_name(void* object, Cell*) { return text(finder_of(object).fileName()); }

Cell* m_show(void* object, Cell*) {
  finder_of(object).show(true);
  return Punspec;
}

Cell* m_show_this_file(void*, Cell*) { return Ptrue; }

// One line per method: name, argument count, flags, function.
NativeMethodEntry methods[] = {
    {"file-found", 0, 0, m_file_found, nullptr},
    {"get-file", 0, 0, m_get_file, nullptr},
    {"set-paths", 1, 0, m_set_paths, nullptr},
    {"get-paths", 0, 0, m_get_paths, nullptr},
    {"set-filter-pattern", 1, 0, m_set_filter_pattern, nullptr},
    {"get-filter-pattern", 0, 0, m_get_filter_pattern, nullptr},
    {"get-directory-name", 0, 0, m_get_directory_name, nullptr},
    {"get-file-name", 0, 0, m_get_file_name, nullptr},
    {"show", 0, 0, m_show, nullptr},
    {"show-this-file?", 1, 0, m_show_this_file, nullptr},
};

NativeClassTable finder_class = {"file-finder-dialog",
                                 {"file-finder-dialog:constructor", -1, 0, construct, nullptr},
                                 script_class::destroy_when_collected<ScriptFileFinderDialog>,
                                 script_class::mark_native<ScriptFileFinderDialog>,
                                 nullptr,
                                 nullptr,
                                 static_cast<int>(sizeof methods / sizeof methods[0]),
                                 methods,
                                 nullptr};

const char* const kHeader[] = {"SLGetFile", "1.24", "1.3", nullptr};

}  // namespace

const ModuleDescriptor file_finder_dialog_module = {kHeader, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, &finder_class};
