/*
 * Finds, names and opens the display options file that belongs to a rules file. The name is
 * derived from the rules' identifier, looked up along the configured folders, and then mapped to a
 * path to read and a path to save, which may differ. Opening takes both paths, binds the save path
 * to the options before reading, and falls back to making and saving a new file once the user
 * agrees.
 */
#include "styles/display_options_files.h"

#include <cstdlib>
#include <memory>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/user_data.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_identifier.h"
#include "styles/display_options.h"

namespace {

constexpr size_t kMaxFileName = 255;

std::string setting(const char* name, const char* default_value) {
  std::unique_ptr<char, decltype(&std::free)> value(getrc_strdup(name, default_value), &std::free);
  return value ? value.get() : "";
}

}  // namespace

// With the default extension, a system identifier "docs/book.dtd" loses "docs/" and then ".dtd"
// and gives "book.stl". The folder goes first, so that a dot in a folder name is not taken for the
// extension.
std::string display_options_file_name(const RulesIdentifier& rules) {
  const char* source = rules.systemId();
  if (!source || !*source) source = rules.fileName();
  std::string name = source ? source : "";
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  std::string ext = setting(kStylesExtSetting, kStylesExtDefault);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  // The extension is cut to 254 characters at most, so the subtraction below cannot wrap and at
  // least one character of the name fits. A name of 300 characters with ".stl" is cut to 251.
  if (ext.size() >= kMaxFileName) ext.resize(kMaxFileName - 1);
  if (name.size() + ext.size() > kMaxFileName) name.resize(kMaxFileName - ext.size());
  return name + ext;
}

std::string installed_display_options_path(const RulesIdentifier& rules) {
  std::string name = display_options_file_name(rules);
  std::string list = program_files_list(setting(kStylesPathSetting, kStylesPathDefault).c_str());
  if (const char* found = find_file_on_path(name.c_str(), list.c_str(), PathTest{})) return found;
  // Not found: the first folder, meant as the search meant it (under the
  // installation folder when relative), never the current folder.
  const char* next = nullptr;
  std::string path = next_path_in_list(list.c_str(), &next, true) + name;
  // Expanding and qualifying need the settings to be loaded; before that the joined path is
  // answered as it is.
  if (!rc_initialised()) return path;
  if (path.find('$') != std::string::npos) path = rc_expand_text_string(path);
  return rcqualify_string(path);
}

std::string display_options_path(const RulesIdentifier& rules) {
  return user_file_over(installed_display_options_path(rules));
}

std::string display_options_save_path(const RulesIdentifier& rules) {
  std::string installed = installed_display_options_path(rules);
  std::string user = user_data_path(installed);
  return user.empty() ? installed : user;
}

// Answers options that are owned by the caller but only look at the element rules inside the
// compiled rules, so the rules must outlive them.
std::unique_ptr<DisplayOptions> open_display_options(CompiledRules& rules) {
  // The options are deleted by the unwinding when anything below fails.
  auto options = std::make_unique<DisplayOptions>(&rules.elementRules());
  std::string path = display_options_path(rules.identifier());
  std::string save_path = display_options_save_path(rules.identifier());
  options->setFileName(save_path.c_str());
  // A missing file or one of another type answers false with nothing pending and leads to the
  // question, while a damaged body raises its failure and is never replaced by a new file here.
  if (options->readBinaryFile(path.c_str())) return options;
  // The question names the file the answer makes: the user's own, never
  // the installed one it looked for first.
  const char* lines[] = {"The display options file ", save_path.c_str(), "does not exist or is of the wrong type.", " ",
                         "Do you want to create a new display options file?", nullptr};
  if (ask_want_to_cancel(lines, "Create new display options file", "Cancel") != 0) {
    raise_failure(&cancel_failure());
    return nullptr;
  }
  // The entries must be in place before the save, or the new file would hold little more than the
  // default style.
  add_pseudo_styles(*options, rules);
  options->saveBinaryFile();
  return options;
}

namespace {

class MissingDisplayOptionsFailure : public AppFail {
 public:
  MissingDisplayOptionsFailure() : AppFail(Application) { markStatic(); }
  const char* actionText() override { return "open the document"; }
  const char* causeText() override { return "its display options file is missing"; }
  const char* adviceText() override { return ""; }
};

}  // namespace

AppFail& missing_display_options_failure() {
  // Made on the first call and kept until the program ends, so callers get a reference and own
  // nothing.
  static MissingDisplayOptionsFailure failure;
  return failure;
}
