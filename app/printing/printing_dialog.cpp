/*
 * Collects the print settings in a modeless dialog and carries a confirmed job through to the
 * `print` command. Showing the dialog resets its fields through update; pressing Print runs
 * canClose, which checks the fields and copies them into job_, then afterCommand, which hides the
 * dialog and calls runJob. runJob sets up the device, merges the two sources of page range and
 * copies, and dispatches `print` with the dialog as argument, so the command's handler reads the
 * same job_. The header and footer texts live outside the dialog, in remembered_page_texts, and so
 * survive a reset.
 */
#include "app/printing/printing_dialog.h"

#include <cctype>
#include <optional>
#include <string>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"
#include "document/editing/document_object.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/printing.h"

namespace {

constexpr const char* kPaperNames[] = {"US Letter", "US Legal", "A4 Letter", "B5 Letter"};
// Runs parallel to kPaperNames: the value of the picked toggle indexes both arrays, so an entry
// added or moved in one must change in the other, and in the loop bound and range check of 4.
constexpr short kPapers[] = {win::DMPAPER_LETTER, win::DMPAPER_LEGAL, win::DMPAPER_A4, win::DMPAPER_B5};
constexpr const char* kTextLabels[] = {"Left Header:", "Middle Header:", "Right Header:",
                                       "Left Footer:", "Middle Footer:", "Right Footer:"};

// The number the field reads as (its first 19 characters, decimal, one
// or more), or none.
std::optional<int> read_number(const char* text) {
  // Outer spaces are dropped and the rest must be digits alone: " 12 " reads as 12, while "1 2",
  // "-3", "0" and an empty field give none.
  std::string digits = text ? std::string(text).substr(0, 19) : std::string();
  while (!digits.empty() && digits.back() == ' ') digits.pop_back();
  size_t start = digits.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  digits.erase(0, start);
  // Nine digits at most keep the value at or below 999999999, which fits an int, so std::stoi
  // cannot throw for overflow.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  int value = std::stoi(digits);
  if (value < 1) return std::nullopt;
  return value;
}

// Compares without regard to case, so "End", which update puts in the field, and "END" both count;
// surrounding spaces make it fail.
bool reads_end(const char* text) {
  std::string t = text ? text : "";
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "end";
}

std::string file_name_part(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<name>.pdf" beside the document, or in `document_path` for a document
// never saved.
std::string pdf_beside(const std::string& path, const std::string& title) {
  std::string folder;
  std::string name = path.empty() ? title : file_name_part(path);
  if (path.empty()) {
    folder = setting_text(app_settings().document_path);
  } else {
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) folder = path.substr(0, slash);
  }
  // Only the last extension goes: "report.v2.html" becomes "report.v2.pdf". A dot in first place
  // is part of the name, so ".notes" becomes ".notes.pdf".
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.empty()) name = "Untitled";
  // No folder: the current one.
  return (folder.empty() ? std::string(".") : folder) + '/' + name + ".pdf";
}

// Holds -1 until show_printing_dialog has shown the dialog once; printing_dialog answers null for
// as long as it does.
int& dialog_slot() {
  static int slot = -1;
  return slot;
}

DialogBase* make_printing_dialog(int, win::HWND parent) { return new PrintingDialog(parent); }

}  // namespace

PrintingDialog::PrintingDialog(win::HWND owner) : DialogBase("Printing", owner, nullptr, nullptr, -1, false) {
  EditTextItem* pages = new_edit_text(this, kPagesId, "Pages:", 7, nullptr, nullptr);
  new_edit_text(this, kToId, "to", 7, nullptr, pages);
  EditTextItem* copies = new_edit_text(this, kCopiesId, "Number of copies:", 5, pages, nullptr);
  RadioGroupItem* paper = new_radio_group(this, kPaperId, "Paper size:", copies, nullptr);
  for (int i = 0; i < 4; ++i) addToggleEntry(kPaperId, kPaperNames[i], i);
  // The paper a job takes when none is picked, shown as picked.
  setItemValue(kPaperId, 0);
  // The six text fields form a chain: each is placed against the one before, the first against the
  // paper group. After the loop `below` is the last field, which the button row is then placed
  // against.
  DialogItem* column[6];
  WindowBase* below = paper;
  for (int i = 0; i < 6; ++i) {
    column[i] = new_edit_text(this, kFirstTextId + i, kTextLabels[i], 25, below, nullptr);
    below = column[i];
  }
  alignLabelledColumn(column, 6, paper, nullptr);
  DialogItem* buttons[] = {new_button(this, kPrintId, "Print", 0), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, below, nullptr, false);
  setDefaultButton(kPrintId);
  update(1);
}

// The document's name, the output path and the state of the Print button are refreshed on each
// call; a nonzero flag also puts the fields and the job's range and copies back to their defaults.
void PrintingDialog::update(int flag) {
  DocumentObject* window = active_document();
  const char* path = window ? window->filePath() : nullptr;
  const char* title = window ? window->title() : nullptr;
  documentPath_ = path ? path : "";
  job_.documentName = file_name_part(documentPath_.empty() && title ? title : documentPath_);
  job_.output = window ? pdf_beside(documentPath_, title ? title : "") : std::string();
  if (flag) {
    setItemText(kPagesId, "1");
    setItemText(kToId, "End");
    setItemText(kCopiesId, "1");
    job_.firstPage = 1;
    // Zero stands for "to the end", the value canClose also stores when the field reads "End".
    job_.lastPage = 0;
    job_.copies = 1;
    const PageTexts& texts = remembered_page_texts();
    for (int i = 0; i < 6; ++i) setItemText(kFirstTextId + i, texts[static_cast<size_t>(i)].c_str());
  }
  setItemEnabled(window != nullptr, kPrintId);
}

// Other buttons may close the dialog unchecked. For Print the three numbers are read before job_
// is touched, so a rejected entry leaves the earlier job values whole. The PrintFailure number
// tells which field failed: 0 the first page, 1 the last, 2 the copies. The code after each check
// dereferences the value and relies on raise_failure not returning.
bool PrintingDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != kPrintId) return true;
  std::optional<int> first = read_number(getItemText(kPagesId));
  if (!first) raise_failure(new PrintFailure(0));
  const char* to = getItemText(kToId);
  std::optional<int> last = reads_end(to) ? std::optional<int>(0) : read_number(to);
  if (!last) raise_failure(new PrintFailure(1));
  std::optional<int> copies = read_number(getItemText(kCopiesId));
  if (!copies) raise_failure(new PrintFailure(2));
  job_.firstPage = *first;
  // A last page before the first prints the first alone.
  job_.lastPage = *last != 0 && *last < *first ? *first : *last;
  job_.copies = *copies;
  int paper = getItemValue(kPaperId);
  // A group value outside 0 to 3 falls back to the first paper, US Letter.
  job_.paper = kPapers[paper >= 0 && paper < 4 ? paper : 0];
  PageTexts& texts = remembered_page_texts();
  for (int i = 0; i < 6; ++i) {
    const char* text = getItemText(kFirstTextId + i);
    texts[static_cast<size_t>(i)] = text ? text : "";
  }
  return true;
}

void PrintingDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id != kPrintId) return;
  // The dialog is hidden and not destroyed, because runJob goes on using its job_ and passes its
  // address with the command.
  show(false);
  runJob();
}

// The job set up over the main window with the toolbars and modeless
// dialogs off; a confirmed one goes to the active window as `print`.
void PrintingDialog::runJob() {
  win::HWND owner = main_window();
  // "PrintDlg" reads the range and copies from here; the dialog's own
  // fields stand for them there.
  int first = job_.firstPage, last = job_.lastPage, copies = job_.copies;
  enable_toolbars(false);
  enable_modeless_dialogs(false);
  int answer = start_print_job(owner, job_);
  // Both are switched on again before the answer is examined, so neither early return below can
  // leave the windows disabled.
  enable_toolbars(true);
  enable_modeless_dialogs(true);
  if (answer < 0) {
    const char* lines[] = {"There has been a printer error", nullptr};
    show_error_alert(lines);
    return;
  }
  // A positive answer ends the job quietly, a negative one with the alert above; only zero goes on
  // to print.
  if (answer > 0) return;
  // A range chosen in "PrintDlg" wins over the Printing dialog's.
  if (job_.firstPage == 1 && job_.lastPage == 0) {
    // With 3 to 5 in the dialog, a job that comes back as 1 to 0 (all pages) prints 3 to 5, while
    // one that comes back as 2 to 2 keeps 2 to 2.
    job_.firstPage = first;
    job_.lastPage = last;
  }
  // One copy is taken as no choice made, so the dialog's own count applies then.
  if (job_.copies == 1) job_.copies = copies;
  CommandRequest request(cmd::kPrint, static_cast<void*>(this));
  if (NullContext* dispatcher = application_dispatcher_context()) dispatch_command(dispatcher, request);
  // However the page drawing went, the job ends here.
  if (print_abort_window()) print_clean_up();
}

PrintingDialog* printing_dialog() {
  int slot = dialog_slot();
  // The cast gives null if the registry's entry is empty or holds some other kind of dialog.
  return slot < 0 ? nullptr : dynamic_cast<PrintingDialog*>(dialog_registry().dialogAt(slot));
}

void show_printing_dialog() {
  DialogBase* dialog = dialog_registry().showDialog(dlg::kPrinting, true);
  if (!dialog) return;
  // The slot is recorded only once the registry has answered with a dialog, so a failed showing
  // leaves printing_dialog as it was.
  dialog_slot() = dlg::kPrinting;
  dialog->update(1);
}

void register_printing_dialog() { register_dialog_factory(dlg::kPrinting, make_printing_dialog); }
