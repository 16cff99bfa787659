/*
 * Makes another file the user dictionary, creating it first if the user agrees. The command reads
 * a path from whichever source the request carries, and doIt turns it into a real location,
 * falling back to the user's data folder where a new file may not be made. The chosen path then
 * goes to the settings, the stored preferences and the spelling code, and a visible dictionary
 * window is reloaded. The helpers raise failures instead of returning error codes.
 */
#include "proofing/load_dictionary_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "app/settings/app_settings.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libnvlocal/script_obj.h"
#include "libnvlocal/user_data.h"
#include "libpsi/arg_cursor.h"
#include "proofing/edit_dictionary_dialog.h"
#include "proofing/engine/proxtop.h"
#include "proofing/spell_error_reporter.h"
#include "proofing/spelling_setup.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;

// A script cursor takes precedence over the request's own argument. An object counts only if it is
// a file chooser; everything else gives null, which readArguments later turns into a cancel.
const char* given_path(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) return cursor->getString();
  switch (request.argType()) {
    case arg_kind::kString: return request.stringArg();
    case arg_kind::kObject:
      if (auto* chooser = dynamic_cast<FileChooserDialog*>(static_cast<ScriptObj*>(request.argPointer())))
        return chooser->fullPath();
      return nullptr;
    default: return nullptr;
  }
}

// Whether the file is missing; any other reason it cannot be opened for
// reading and writing is raised as that file failure.
bool file_is_missing(const std::string& path) {
  // The mode "r+b" needs an existing file and neither creates nor truncates it, so this test
  // leaves the dictionary's contents alone.
  if (std::FILE* file = std::fopen(path.c_str(), "r+b")) {
    std::fclose(file);
    return false;
  }
  if (errno == ENOENT) return true;
  // Allocation must not throw here; if it fails, the ready-made out-of-memory failure is raised in
  // its place.
  AppFail* failure = new (std::nothrow) FileError(FileError::OpenReadWrite, path.c_str(), FileError::NoReason);
  raise_failure(failure ? failure : &out_of_memory_failure());
  return false;
}

// Whether a new file may be made at the path: never inside the
// installation folder (even where the program could write there), nor in
// a folder it cannot write.
bool may_make_at(const std::string& path) {
  // Resolving the folder first sees through symbolic links and ".." parts. The closing slash makes
  // the prefix test respect whole folder names: "/opt/nv2/" does not start with "/opt/nv/", though
  // it does start with "/opt/nv".
  std::error_code error;
  const std::string folder = fs::weakly_canonical(fs::path(path).parent_path(), error).string() + "/";
  const std::string installation = rc_expand_text_string("${NVDIR}");
  if (!installation.empty()) {
    const std::string inside = fs::weakly_canonical(installation, error).string() + "/";
    if (folder.starts_with(inside) || folder.starts_with(installation + "/")) return false;
  }
  // Making a file in a folder takes both write and search permission on that folder.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Asks whether to create the missing file: true to create it.
bool create_wanted(const std::string& path) {
  const char* lines[] = {"Could not find the file", path.c_str(), " ", nullptr};
  return ask_want_to_cancel(lines, "Create new dictionary", "Cancel") == 0;
}

}  // namespace

std::string user_dictionary_path(const std::string& given, const char* list) {
  // Only a bare name is looked up: "my.dct" goes to the list, while "work/my.dct" is returned
  // unchanged.
  if (given.empty() || given.find('/') != std::string::npos) return given;
  if (const char* found = find_file_on_path(given.c_str(), list, nullptr)) return found;
  if (!make_user_data_folder()) return given;
  return user_data_path(given);
}

void prepare_load_dictionary_chooser() {
  const char* list = setting_text(app_settings().user_dict_path);
  const char* rest = nullptr;
  const std::string first = next_path_in_list(list ? list : "", &rest, false);
  if (first.empty()) return;
  // Only the user's own data folder is created on demand; another first folder is used as it
  // stands.
  if (first == user_data_folder()) make_user_data_folder();
  if (auto* chooser = dynamic_cast<FileChooserDialog*>(dialog_registry().createDialog(dlg::kLoadDictionary)))
    chooser->setSearchPath(first.c_str());
}

LoadDictionaryCommand::LoadDictionaryCommand(int16_t number, DocView* view) : EditCommand(number, view) {}

LoadDictionaryCommand::~LoadDictionaryCommand() = default;

void LoadDictionaryCommand::readArguments(CommandRequest& request) {
  const char* path = given_path(request);
  if (failure_pending()) return;
  path_ = path ? path : "";
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  // A null path was stored as empty, so both cases end here as a silent cancel.
  if (path_.empty()) raise_failure(&cancel_failure());
}

std::string LoadDictionaryCommand::makeMacroString() {
  return format_command_call(commandName(), path_.c_str(), true);
}

void LoadDictionaryCommand::doIt() {
  std::string path = user_dictionary_path(path_, setting_text(app_settings().user_dict_path));
  // A missing file that may not be made where it was named is redirected to the user's data
  // folder. The next test looks again because the path may have changed, and a dictionary may
  // already exist at the new place.
  if (file_is_missing(path) && !may_make_at(path) && make_user_data_folder()) path = user_data_path(path);
  if (file_is_missing(path)) {
    if (!create_wanted(path)) return raise_failure(&cancel_failure());
    proxtop_create_user_dictionary(path.c_str(), nullptr);
    checkSpellEngineError();
  }
  app_settings().user_dict = path;
  setrc("user_dict", path.c_str());
  setUserDictionary(path.c_str());
  // A hidden dialog is left alone, so its list is not reloaded here.
  if (EditDictionaryDialog* dialog = existing_edit_dictionary_dialog(); dialog && dialog->isVisible())
    dialog->reloadWords(true);
  EditCommand::doIt();
  // Another dictionary is nothing Edit > Undo takes back.
  raise_failure(&cancel_failure());
}
