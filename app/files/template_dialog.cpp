/*
 * Finds page templates by scanning files for a title tag and lists those that have one, grouped by
 * sub-folder. The folder names are read once into groups_, whose index is each choice entry's
 * value. The titles are read afresh into records_ each time a group is listed, and an index there
 * is the row's id, which leads from the selected row back to a path. Opening runs in a fixed
 * order: hasTemplates fills the groups, showGroup fills the list, then the dialog is shown, and
 * closing with OK hands the chosen path to the OK button.
 */
#include "app/files/template_dialog.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/settings/app_settings.h"
#include "app/shell/shell_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/path_utils.h"
#include "platform/qt/list_box_control.h"

namespace {

constexpr int kTagNameLimit = 128;
constexpr int kTitleLimit = 127;
constexpr int kGroupWidth = 20;
constexpr int kListWidth = 50;
constexpr int kListRows = 15;

bool is_blank_or_line_end(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The tag name after a "<" whose next character is a letter (put back
// otherwise): up to ">", at most 128 characters kept, tabs and line ends
// as blanks.  False at the end of the file.
bool read_tag_name(std::FILE* file, std::string& name) {
  name.clear();
  int c = std::fgetc(file);
  if (c == EOF) return false;
  if (!std::isalpha(c)) {
    // Put back because it may itself be a "<" that opens a tag: in "<<TITLE>" the caller's scan
    // then meets the second one. The name stays empty, so it cannot match.
    std::ungetc(c, file);
    return true;
  }
  for (; c != EOF && c != '>'; c = std::fgetc(file)) {
    // Characters past the limit are dropped but still read, so the stream ends up after the ">"
    // however long the tag is.
    if (static_cast<int>(name.size()) >= kTagNameLimit) continue;
    name.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : static_cast<char>(c));
  }
  return c != EOF;
}

// The name holds the whole tag text, attributes included, so only its first five letters are
// compared: "title lang=en" matches.
bool names_title(const std::string& name) {
  static constexpr char kTitle[] = "TITLE";
  if (name.size() < 5) return false;
  for (int i = 0; i < 5; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != kTitle[i]) return false;
  return true;
}

// The title text after its start tag: leading white space skipped, then
// up to "</" (a "<" not followed by "/" is kept), at most 127 characters.
std::string read_title_text(std::FILE* file) {
  int c = std::fgetc(file);
  while (is_blank_or_line_end(c)) c = std::fgetc(file);
  std::string title;
  while (c != EOF && static_cast<int>(title.size()) < kTitleLimit) {
    if (c == '<') {
      int next = std::fgetc(file);
      if (next == '/') break;
      // Put back so that it is examined in its own turn: "a<b</TITLE>" gives "a<b", and in "x<</"
      // the second "<" still ends the title, giving "x<".
      if (next != EOF) std::ungetc(next, file);
    }
    title.push_back(static_cast<char>(c));
    c = std::fgetc(file);
  }
  return title;
}

// The error_code form makes a file that cannot be queried count as not plain instead of throwing.
bool is_plain_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The regular files of a folder in listing order; none when it cannot be
// listed.
std::vector<std::filesystem::path> files_of(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  // A failed step sets the error and ends the loop, so the files found before it are still
  // returned.
  for (; !error && it != end; it.increment(error))
    if (is_plain_file(it->path())) files.push_back(it->path());
  return files;
}

// Returned by reference so that template_dialog can fill the holder and destroy_template_dialog
// can empty it; a later request then makes a new dialog.
std::unique_ptr<TemplateDialog>& the_template_dialog() {
  static std::unique_ptr<TemplateDialog> dialog;
  return dialog;
}

}  // namespace

std::string scan_template_title(std::FILE* file) {
  if (!file) return std::string();
  std::string name;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c != '<') continue;
    // False means the file ended inside a tag, so no title can follow. After any other tag the
    // scan goes on behind its ">".
    if (!read_tag_name(file, name)) return std::string();
    if (names_title(name)) return read_title_text(file);
  }
  return std::string();
}

std::string read_template_title(const char* path) {
  if (!path || !*path) return std::string();
  // Binary mode passes line ends through unconverted, which is why the scan treats a carriage
  // return as white space too.
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return std::string();
  std::string title = scan_template_title(file);
  std::fclose(file);
  return title;
}

// ---- the dialog ----

TemplateDialog::TemplateDialog(win::HWND owner, const char* templatesPath)
    : DialogBase("New", owner, nullptr, nullptr, -1, true), setting_(templatesPath ? templatesPath : "") {
  ChoiceItem* groups = new_choice(this, kGroupId, "&Template Group: ", kGroupWidth, nullptr, nullptr);
  const int widths[] = {kListWidth};
  ListItem* list = new_list_item(this, kListId, "", 1, widths, groups, nullptr, kListRows, true, true);
  list->setCommand(cmd::kOpenTemplate);
  // Rows need not stand in the order of records_, so a row is traced to its record by its id, not
  // its position.
  list->setSortColumn(0);
  DialogItem* buttons[] = {add_ok_button(nullptr, this, cmd::kOpenTemplate), add_cancel_button(nullptr, this),
                           add_help_button(nullptr, this)};
  layoutButtons(buttons, 3, groups, list, true);
  setDefaultButton(kOkId);
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::fillGroups() {
  if (filled_) return;
  // Set before the work, so a missing or empty folder is not listed again by this dialog.
  filled_ = true;
  folder_ = full_path_string(program_files_list(setting_.c_str()));
  if (folder_.empty()) return;
  std::error_code error;
  std::filesystem::directory_iterator it(folder_, error), end;
  for (; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    // Kept apart from the loop's own error, so one entry whose type cannot be read is skipped
    // without ending the listing.
    std::error_code kind;
    if (name.empty() || name[0] == '.' || !it->is_directory(kind)) continue;
    // The value is the index the name is about to get, so this must come before the push: the
    // first group gets 0 while groups_ is still empty.
    addChoiceEntry(kGroupId, name.c_str(), static_cast<int32_t>(groups_.size()));
    groups_.push_back(name);
  }
  if (!groups_.empty()) setItemValue(kGroupId, 0);
}

// Stops at the first file with a title, so later files are not opened. Files without a title do
// not count as templates.
bool TemplateDialog::hasTemplates() {
  fillGroups();
  for (const std::string& group : groups_)
    for (const std::filesystem::path& file : files_of(join_path_string(folder_, group)))
      if (!read_template_title(file.c_str()).empty()) return true;
  return false;
}

void TemplateDialog::showGroup() {
  fillGroups();
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  records_.clear();
  list->clearRows();
  int chosen = getItemValue(kGroupId);
  // Also covers the case of no groups, which leaves the list empty.
  if (chosen >= 0 && chosen < static_cast<int>(groups_.size())) {
    std::string folder = join_path_string(folder_, groups_[chosen]);
    for (const std::filesystem::path& file : files_of(folder)) {
      std::string title = read_template_title(file.c_str());
      if (title.empty()) continue;
      records_.push_back(Record{join_path_string(folder, file.filename().string()), title});
    }
  }
  for (size_t i = 0; i < records_.size(); ++i)
    list->insertRowWithId(records_[i].title.c_str(), static_cast<int32_t>(i));
  if (!records_.empty()) list->markSelected(0, true);
  list->refresh();
}

// The pointer leads into records_, so it holds only until showGroup next rebuilds them.
const TemplateDialog::Record* TemplateDialog::selectedRecord() {
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  int row = list ? list->selection() : -1;
  if (row < 0) return nullptr;
  int32_t index = list->rowId(row);
  if (index < 0 || index >= static_cast<int32_t>(records_.size())) return nullptr;
  return &records_[index];
}

bool TemplateDialog::canClose(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kOkId: {
      const Record* record = selectedRecord();
      // With no row selected the dialog stays open, since there is no path to pass on.
      if (!record) return false;
      findButton(kOkId)->setArgument(record->path.c_str());
      return true;
    }
    case kHelpId:
      show_help_context(kHelpTopic);
      return false;
    default:
      return true;
  }
}

void TemplateDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kGroupId) {
    showGroup();
    return;
  }
  // The selection is checked so that a double click with no template selected does not press OK.
  if (id == kListId && last_command_notification() == win::LBN_DBLCLK && selectedRecord())
    findButton(kOkId)->activate(1, -1);
}

TemplateDialog* template_dialog() {
  std::unique_ptr<TemplateDialog>& dialog = the_template_dialog();
  if (!dialog) {
    win::HWND owner = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{};
    // The setting is read only here, so a changed templates path takes effect only after
    // destroy_template_dialog.
    dialog = std::make_unique<TemplateDialog>(owner, setting_text(app_settings().templates_path));
  }
  return dialog.get();
}

void destroy_template_dialog() { the_template_dialog().reset(); }

bool open_template_dialog_or_new(CommandContext* target) {
  TemplateDialog* dialog = template_dialog();
  if (dialog->hasTemplates()) {
    // Listing again before each showing picks up titles and files changed since the last one.
    dialog->showGroup();
    dialog->show(true);
    return true;
  }
  if (!target) target = application_context();
  if (target) {
    CommandRequest request(cmd::kNew);
    dispatch_command(target, request);
  }
  return false;
}
