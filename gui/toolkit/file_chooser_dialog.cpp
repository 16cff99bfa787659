#include "gui/toolkit/file_chooser_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/do_it_button.h"
#include "gui/toolkit/shell_link.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/user_data.h"
#include "platform/qt/file_chooser.h"

namespace {

bool file_chosen = false;

// Above this length the image filter list is not offered.
constexpr size_t kFilterTextLimit = 1024;
constexpr int kMaxImageExtensions = 63;

// Labels of the pattern's extension, compared without case; first match.
struct ExtensionLabel {
  const char* extension;
  const char* label;
};
constexpr ExtensionLabel kExtensionLabels[] = {
    {".kw", "Kernwright Docs"}, {".htm", "HTML Docs"},       {".rls", "Rules files"},  {".sgm", "SGML Documents"},
    {".dtd", "SGML DTDs"},      {".asf", "Ascii Styles"},    {".mcr", "Macros"},       {".dct", "Dictionaries"},
    {".class", "Java Applets"}, {".htm;*.html", "HTML Docs"},
};
constexpr const char* kOtherLabel = "Match Files";

// The conversion filters, after "All Files" and the kind's own entry.
struct ConversionFilter {
  const char* label;
  const char* pattern;
};
constexpr ConversionFilter kConversionFilters[] = {
    {"Ami Pro", "*.sam"},      {"Rich Text Format", "*.rtf"}, {"Text Files", "*.txt"},
    {"Word Documents", "*.doc"}, {"Word Perfect", "*.wpd"},
};

bool is_must_exist_kind(int32_t kind) {
  switch (kind) {
    case dlg::kOpen: case dlg::kChooseRules: case dlg::kImport: case dlg::kLoadDisplayOptions: case dlg::kLoadMacros:
    case dlg::kOpenDocument: case dlg::kSgmlDeclaration: case dlg::kLoadDescriptions: case dlg::kLoadEntityFile:
    case dlg::kImageChooser:
      return true;
    default:
      return false;
  }
}

bool is_save_kind(int32_t kind) {
  switch (kind) {
    case dlg::kSaveAs: case dlg::kSaveDisplayOptions: case dlg::kSaveMacros: case dlg::kSaveRulesAs:
    case dlg::kSaveDescriptions: case dlg::kSaveDocumentAs: case dlg::kSaveMapChooser:
      return true;
    default:
      return false;
  }
}

bool is_build_rules_kind(int32_t kind) {
  return kind == dlg::kSaveRulesAs || kind == dlg::kSaveDescriptions || kind == dlg::kSgmlDeclaration ||
         kind == dlg::kLoadDescriptions;
}

// The registry's Save As choosers, which save the active document.
bool is_document_save_kind(int32_t kind) { return kind == dlg::kSaveAs || kind == dlg::kSaveDocumentAs; }

std::string setting(const char* name, const char* fallback) {
  return getrc_string(name, fallback).value_or(std::string());
}

std::string slashed(const char* text) {
  std::string path = text ? text : "";
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The pattern from its first "." on; the whole pattern without one.
std::string extension_of(const std::string& pattern) {
  size_t dot = pattern.find('.');
  return dot == std::string::npos ? pattern : pattern.substr(dot);
}

const char* label_of(const std::string& extension) {
  for (const ExtensionLabel& entry : kExtensionLabels)
    if (strcasecmp(entry.extension, extension.c_str()) == 0) return entry.label;
  return kOtherLabel;
}

std::vector<std::string> split_list(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Whether the extension (with its dot) is one of the `img_ext` list.
bool has_image_extension(const std::string& extension) {
  if (extension.size() < 2 || extension[0] != '.') return false;
  for (const std::string& known : split_list(setting("img_ext", "BMP;GIF;EPS;PCX;TIF;WMF;WPG;SDW;CGM;TGA;JPG;PNG;PIC")))
    if (strcasecmp(known.c_str(), extension.c_str() + 1) == 0) return true;
  return false;
}

// "Image Files" with every extension of `net_img_ext`; none when the list
// is empty or its text would not fit the filter buffer.
std::optional<std::pair<std::string, std::string>> image_filter() {
  std::string list = setting("net_img_ext", "GIF;JPG;PNG");
  size_t needed = 2 * std::string("*.*").size() + std::string("All Files").size() +
                  std::string("Image Files").size() + 4 * list.size() + 7;
  if (needed >= kFilterTextLimit) return std::nullopt;
  std::vector<std::string> extensions = split_list(list);
  if (extensions.size() > kMaxImageExtensions) extensions.resize(kMaxImageExtensions);
  if (extensions.empty()) return std::nullopt;
  std::string patterns;
  for (const std::string& e : extensions) patterns += (patterns.empty() ? "*." : ";*.") + e;
  return std::make_pair(std::string("Image Files"), patterns);
}

// The name given to the platform as its default extension: the pattern's
// extension without its dot, up to a second pattern, never a wildcard.
std::string default_extension(const std::string& pattern) {
  size_t dot = pattern.find('.');
  if (dot == std::string::npos) return {};
  std::string ext = pattern.substr(dot + 1);
  ext.erase(std::min(ext.find(';'), ext.size()));
  if (ext.find_first_of("*?") != std::string::npos) return {};
  return ext;
}

// The folder of the last file chosen in any chooser of this run.
std::string& last_chosen_folder() {
  static std::string folder;
  return folder;
}

// An absolute path naming an existing folder: a relative one would be
// taken from the working folder, which the user never chose.
bool is_usable_folder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return false;
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

std::string home_folder() {
  std::string home = user_home_folder();
  return is_usable_folder(home) ? home : "/";
}

// The active document window's own file, made absolute; empty for an
// untitled document or without a document window.
std::string active_document_file() {
  DocumentWindowLink* window = active_document_window();
  std::string path = window ? slashed(window->ownFilePath().c_str()) : std::string();
  if (path.empty() || path[0] == '/') return path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? std::string() : absolute.string();
}

// Where the active document window proposes to save a document that has no
// file of its own: a "/" path, or empty.
std::string active_document_proposal() {
  DocumentWindowLink* window = active_document_window();
  std::string path = window ? slashed(window->proposedSavePath().c_str()) : std::string();
  return path.starts_with('/') ? path : std::string();
}

// The folder part of a "/" path (the root keeps its "/"); empty without one.
std::string folder_part(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string chooser_start_folder(const std::string& folder) {
  std::string given = slashed(folder.c_str());
  if (is_usable_folder(given)) return given;
  std::string document = folder_part(active_document_file());
  if (is_usable_folder(document)) return document;
  if (is_usable_folder(last_chosen_folder())) return last_chosen_folder();
  return home_folder();
}

std::vector<std::pair<std::string, std::string>> file_filters(const std::string& pattern, bool offerConversions) {
  std::string extension = extension_of(pattern);
  std::vector<std::pair<std::string, std::string>> filters;
  filters.emplace_back("All Files", "*.*");
  if (has_image_extension(extension)) {
    // Too long a list: the two standard entries below instead of none.
    if (auto images = image_filter()) {
      filters.push_back(*images);
      return filters;
    }
  }
  filters.emplace_back(label_of(extension), pattern);
  if (offerConversions && !setting("keypak_path", nullptr).empty())
    for (const ConversionFilter& f : kConversionFilters) filters.emplace_back(f.label, f.pattern);
  return filters;
}

std::optional<std::string> build_file_filters(win::HWND owner, const char* title, const std::string& pattern,
                                              const std::string& folder, bool mustExist, bool save,
                                              int& filterIndex, bool offerConversions, const std::string& name) {
  win::OPENFILENAME ofn;
  ofn.owner = owner;
  ofn.title = title ? title : "";
  ofn.filters = file_filters(pattern, offerConversions);
  ofn.filter_index = filterIndex != 0 ? filterIndex : 2;
  ofn.initial_dir = chooser_start_folder(folder);
  ofn.default_ext = default_extension(pattern);
  ofn.file = name;
  ofn.flags = win::OFN_HIDEREADONLY;
  if (mustExist) ofn.flags |= win::OFN_PATHMUSTEXIST | win::OFN_FILEMUSTEXIST;
  if (save) ofn.flags |= win::OFN_OVERWRITEPROMPT;
  bool chosen = save ? win::get_save_file_name(&ofn) : win::get_open_file_name(&ofn);
  if (!chosen) return std::nullopt;
  filterIndex = ofn.filter_index;
  return ofn.file;
}

FileChooserDialog::FileChooserDialog(int16_t command, int32_t kind, const char* title, win::HWND owner,
                                     const char* pattern, const char* searchFolder)
    : DialogBase(title, owner, nullptr, nullptr, -1, false),
      command_(command),
      kind_(kind),
      searchPath_(slashed(searchFolder)),
      pattern_(pattern ? pattern : ""),
      ownerWindow_(owner) {
  doIt_ = new DoItButton("Do It", win::POINT{6000, 6000}, kDoItButtonId, this, command);
  new DoItButton(title ? title : "", win::POINT{0, 0}, kChooserTitleButtonId, this, command);
  directory_ = current_directory();
  setDefaultButton(kChooserTitleButtonId);
}

FileChooserDialog::~FileChooserDialog() = default;

void FileChooserDialog::clearChosen() { file_chosen = false; }

bool FileChooserDialog::fileChosen() { return file_chosen; }

void FileChooserDialog::forgetLastFolder() { last_chosen_folder().clear(); }

bool FileChooserDialog::showAndWait(bool flag) {
  run(flag);
  return file_chosen;
}

void FileChooserDialog::setDirectory(const char* text) { directory_ = slashed(text); }

void FileChooserDialog::setFileName(const char* text) { fileName_ = text ? text : ""; }

void FileChooserDialog::setPattern(const char* text) { pattern_ = text ? text : ""; }

void FileChooserDialog::setSearchPath(const char* text) { searchPath_ = slashed(text); }

win::HWND FileChooserDialog::runOwner() {
  if (!is_build_rules_kind(kind_)) return ownerWindow_;
  // The Build Rules dialog owns these choosers; until it can be made the
  // chooser's own owner does.
  DialogBase* buildRules = dialog_registry().createDialog(dlg::kBuildRules);
  return buildRules && buildRules->handle() ? buildRules->handle() : ownerWindow_;
}

void FileChooserDialog::run(bool flag) {
  // Not showing chooses nothing: no stale path may pass for a choice.
  file_chosen = flag;
  if (!flag) return;
  std::string pattern = pattern_;
  if (strcasecmp(pattern.c_str(), "*.htm") == 0 || strcasecmp(pattern.c_str(), "*.html") == 0)
    pattern = "*.htm;*.html";
  win::HWND owner = runOwner();
  std::string folder = searchPath_;
  // Saving a document under another name starts in its present folder,
  // with the name left for the person to give.  A document without a file
  // of its own may have a place to propose (a converted one: beside the
  // file it was converted from, under that name).
  std::string name;
  if (is_document_save_kind(kind_)) {
    std::string file = active_document_file();
    std::string proposed = active_document_proposal();
    if (!file.empty()) {
      folder = folder_part(file);
    } else if (!proposed.empty()) {
      folder = folder_part(proposed);
      name = proposed.substr(proposed.rfind('/') + 1);
    }
  }

  enable_toolbars(false);
  enable_modeless_dialogs(false);
  const bool ownerIsMain = owner && owner == main_window();
  if (!ownerIsMain) enable_main_window(false);
  std::optional<std::string> chosen =
      build_file_filters(owner, make_window_title(text()), pattern, folder, is_must_exist_kind(kind_),
                         is_save_kind(kind_), filterIndex_, kind_ == dlg::kOpen, name);
  enable_toolbars(true);
  enable_modeless_dialogs(true);
  if (!ownerIsMain) enable_main_window(true);

  if (!chosen) {
    file_chosen = false;
    fileName_.clear();
    return;
  }
  takeChosenPath(*chosen);
  issueCommand();
}

void FileChooserDialog::takeChosenPath(const std::string& chosen) {
  const size_t slash = chosen.rfind('/');
  if (slash == std::string::npos) {
    setFileName(chosen.c_str());
    setDirectory("");
  } else {
    setFileName(chosen.substr(slash + 1).c_str());
    setDirectory(folder_part(chosen).c_str());
  }
  setSearchPath(directory_.c_str());
  if (!directory_.empty()) last_chosen_folder() = directory_;
}

void FileChooserDialog::setChooserCommand(int16_t command) {
  command_ = command;
  doIt_->setCommand(command);
}

void FileChooserDialog::issueCommand() {
  // Id -1 is "no item" to the lookups by id, so the button is kept.
  doIt_->activate(1, 0);
}

const char* FileChooserDialog::fullPath() {
  std::string name = fileName_;
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.empty()) {
    fullPath_.clear();
    return fullPath_.c_str();
  }
  std::string folder = directory_;
  // One "/" between; the root folder "/" stays itself.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty())
    fullPath_ = name;
  else
    fullPath_ = folder.back() == '/' ? folder + name : folder + "/" + name;
  return fullPath_.c_str();
}

FileChooserDialog* new_file_chooser(int16_t command, int32_t kind, const char* title, win::HWND owner,
                                    const char* extension, const char* searchFolder) {
  std::string pattern = std::string("*") + (extension ? extension : "");
  return new FileChooserDialog(command, kind, title, owner, pattern.c_str(), searchFolder);
}

const char* run_entity_file_chooser(const char* /*entityName*/) {
  static std::string chosen;
  auto* chooser = dynamic_cast<FileChooserDialog*>(dialog_registry().createDialog(dlg::kLoadEntityFile));
  raise_if_null(chooser);
  if (!chooser) return "";
  chooser->run(true);
  // The entity manager may ask during an import with no document window.
  DocumentWindowLink* window = active_document_window();
  if (window && window->hasCurrentView()) window->setCurrentViewCursor(1);
  chosen = FileChooserDialog::fileChosen() ? chooser->fullPath() : "";
  return chosen.c_str();
}
