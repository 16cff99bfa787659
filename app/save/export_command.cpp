/*
 * Turns a request into a path and a writer, then checks, writes and tidies up in doIt.
 * readArguments must succeed first, because it alone fills the path and the writer that the later
 * steps use. Each step reports trouble by raising a pending failure, and the caller tests for it
 * before going on, so a refused question or a failed write stops the chain before the window is
 * told of a save. The HTML save reuses the argument reading, the file writing and the
 * document-management steps, and adds its own markup check, backup and window update.
 */
#include "app/save/export_command.h"

#include "app/files/recent_files.h"
#include "app/save/context_doc_writer.h"
#include "app/save/save_failures.h"
#include "app/save/save_support.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer_html.h"
#include "document/model/document.h"
#include "document/command/macro_text.h"
#include "document/rules/rules_checker.h"
#include "document/editing/validate_by_parsing.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "styles/display_options.h"
#include "views/docwindow/doc_view.h"

namespace {

bool is_dms_command(int16_t number) {
  return number == cmd::kDmsExport || number == cmd::kDmsSaveAs;
}

bool is_save_command(int16_t number) {
  return number == cmd::kSave || number == cmd::kSaveAs || number == cmd::kDmsSave ||
         number == cmd::kDmsSaveAs;
}

// The dialog a command without arguments shows: save-as's for the saves,
// the export dialog for the exports.
int dialog_of(int16_t number) {
  return is_save_command(number) ? dlg::kSaveAs : dlg::kExport;
}

// The export dialog's answer: its folder and name joined; an empty name is
// ExportFailure 1.  Null for any other pointer.
const char* dialog_path(void* pointer) {
  DialogBase* dialog = dialog_registry().dialogAt(dlg::kExport);
  // The pointer is compared with the registry's own dialog before the cast, so a pointer of
  // another kind is never read as a file chooser.
  if (!pointer || pointer != dialog) return nullptr;
  auto* chooser = static_cast<FileChooserDialog*>(pointer);
  if (chooser->fileName().empty()) {
    raise_failure(new ExportFailure(ExportFailure::NoFileName));
    return nullptr;
  }
  return chooser->fullPath();
}

}  // namespace

ExportCommand::ExportCommand(int16_t number, DocView* window)
    : EditCommand(number, window), selectionOnly_(number == cmd::kExportSelection), window_(window) {}

ExportCommand::~ExportCommand() = default;

void ExportCommand::readArguments(CommandRequest& request) {
  const char* path = nullptr;
  if (ArgCursor* cursor = request.argCursor()) {
    // Just these two commands may come without a path; for any other, getString runs even when the
    // cursor is at its end.
    if (cursor->atEnd() && (commandNumber() == cmd::kSave || commandNumber() == cmd::kDmsSave)) {
      // A replayed "(save)": the window's own file.
      path = window_->filePath();
    } else {
      path = cursor->getString();
      if (failure_pending()) return;
      // The second argument is optional: (export "a.htm" #t) turns the check on, while (export
      // "a.htm") leaves the flag as the constructor set it.
      if (!cursor->atEnd()) checkValidity_ = cursor->getBool();
      if (failure_pending()) return;
    }
    cursor->finish();
    if (failure_pending()) return;
  } else if (request.argType() == arg_kind::kString) {
    path = request.stringArg();
  } else if (request.argType() == arg_kind::kPointer && is_dms_command(commandNumber())) {
    // The document is the command's from here on.
    given_.reset(static_cast<DmsDocument*>(request.argPointer()));
    // The request lets go of the pointer because given_ holds it now; otherwise both would claim
    // the same document.
    request.clearArg();
    path = given_ ? given_->localFile() : nullptr;
  } else if (request.argType() == arg_kind::kPointer) {
    path = dialog_path(request.argPointer());
    if (failure_pending()) return;
  } else {
    open_registry_dialog(dialog_of(commandNumber()));
    // The command ends here even though the dialog was opened, since there is no path yet to work
    // with.
    return raise_failure(&cancel_failure());
  }
  if (!path || !*path) return raise_failure(new ExportFailure(ExportFailure::NoFileName));
  // Asked for the save numbers alone: a save makes the path the window's own, whereas an export
  // leaves the window's file name as it was.
  if (is_save_command(commandNumber())) refuse_other_windows_file(window_, path);
  if (failure_pending()) return;
  path_ = path;
  // A virtual call, so an HTML save gets its own kind of writer here. The result is null when the
  // window has no document, and writeFile then cancels.
  writer_ = makeWriter();
}

std::unique_ptr<DocWriter> ExportCommand::makeWriter() {
  Document* doc = window_->document();
  if (!doc) return nullptr;
  // An empty selection exports the whole document.
  bool range = selectionOnly_ && !window_->selection().isCaret();
  std::unique_ptr<DocWriter> writer;
  if (range)
    writer = std::make_unique<ContextDocWriter>(WriterDocument::of(*doc), window_->selection(), window_);
  else
    writer = std::make_unique<ContextDocWriter>(WriterDocument::of(*doc), window_);
  // The range flag tells the setup whether part or all of the document is written; it is false for
  // a caret even under export-selection.
  set_up_export_writer(*writer, range);
  return writer;
}

// The path is escaped before it is put between quotes, so that a quote or backslash in it cannot
// end the string early when the macro is read again.
std::string ExportCommand::makeMacroString() {
  std::string argument = "\"";
  argument.append(escape_macro_string(path_.c_str()));
  argument.append("\" #t");
  return format_command_call(commandName(), argument.c_str(), false);
}

// Returns true without asking when no check is wanted, when there is no document or no rules to
// check against, or when the document is already marked validated.
bool ExportCommand::confirmValidity() {
  Document* doc = window_->document();
  if (!checkValidity_ || !doc || !window_->hasRules() || doc->validated()) return true;
  RulesChecker& checker = doc->rulesChecker();
  bool valid = false;
  if (selectionOnly_ && !window_->selection().isCaret()) {
    checker.setSelection(window_->selection());
    // A null result means that no error was found. A valid selection does not mark the document
    // validated, as it says nothing about the rest.
    valid = validate_document(checker, false) == nullptr;
  } else {
    // Puts the checker back on the whole document, in case an earlier check left it on a
    // selection.
    checker.setSelection(doc->root(), 0, 0);
    bool success = false;
    ValidationRun run;
    run.whole = true;
    std::unique_ptr<DocWriter> error = validate_by_parsing(*doc, success, run);
    if (failure_pending()) return false;
    // Both signs are needed: no error position came back, and the parse itself reported success.
    valid = !error && success;
    // Nothing to ask again until the next edit.
    if (valid) doc->setValidated(true);
  }
  if (valid) return true;
  const char* lines[] = {selectionOnly_ ? "The selection is not valid." : "The document is not valid.", "",
                         "If you export, the file will contain invalid SGML markup.", nullptr};
  // Answer 0 is the first button, "Export"; any other answer counts as a cancel.
  return ask_want_to_cancel(lines, "Export", "Cancel") == 0;
}

void ExportCommand::writeFile() {
  if (!writer_) return raise_failure(&cancel_failure());
  check_export_target(path_.c_str());
  if (failure_pending()) return;
  write_file_replacing(path_.c_str(), [this](ObjectStream& stream) { writer_->writeTo(stream); });
}

// Runs only after the file is written, since the document-management system works from that local
// copy. Plain save and the plain exports have nothing to do here.
void ExportCommand::afterWriting() {
  switch (commandNumber()) {
    case cmd::kDmsExport:
      // A document given with the command is saved and then let go; without one, the window's own
      // is saved and stays with the window.
      if (given_) {
        odma_save_document(given_.get());
        given_.reset();
      } else if (DmsDocument* dms = window_->dmsDocument()) {
        odma_save_document(dms);
      }
      break;
    case cmd::kDmsSave:
    case cmd::kDmsSaveAs:
      if (given_) {
        // Saved through the system first; the window keeps it only then.
        window_->checkDmsDocument(given_.get());
        // Ownership passes to the window only on success. After a failure given_ still holds the
        // document and disposes of it with the command.
        if (!failure_pending()) given_.release();
      } else if (window_->dmsDocument()) {
        // Null stands for the document the window already has, so nothing changes hands.
        window_->checkDmsDocument(nullptr);
      }
      break;
    case cmd::kSaveAs:
      // The window now belongs to an ordinary file, so its tie to the document-management system
      // is cut.
      window_->dropDmsDocument();
      break;
    default:
      break;
  }
}

// The base step comes last and only after success, so a cancelled or failed export never reaches
// it.
void ExportCommand::doIt() {
  if (!confirmValidity()) return raise_failure(&cancel_failure());
  writeFile();
  if (failure_pending()) return;
  afterWriting();
  if (failure_pending()) return;
  EditCommand::doIt();
}

// ---- HtmlSaveCommand ----

HtmlSaveCommand::HtmlSaveCommand(int16_t number, DocView* window) : ExportCommand(number, window) {
  selectionOnly_ = false;
  checkValidity_ = true;
}

HtmlSaveCommand::~HtmlSaveCommand() = default;

// Always the whole document, hence the false range flag, whatever is selected in the window.
std::unique_ptr<DocWriter> HtmlSaveCommand::makeWriter() {
  Document* doc = window()->document();
  if (!doc) return nullptr;
  auto writer = std::make_unique<HtmlOutputWriter>(WriterDocument::of(*doc));
  set_up_export_writer(*writer, false);
  std::vector<int> skip = preformatted_element_ids(doc->elementRules());
  writer->setSkipList(skip.data());
  return writer;
}

// Differs from confirmValidity in that it neither asks whether the window has rules nor marks the
// document validated on success.
bool HtmlSaveCommand::confirmMarkup() {
  Document* doc = window()->document();
  if (!doc || doc->validated()) return true;
  doc->rulesChecker().setSelection(doc->root(), 0, 0);
  bool success = false;
  ValidationRun run;
  run.whole = true;
  run.noAmpersand = true;
  std::unique_ptr<DocWriter> error = validate_by_parsing(*doc, success, run);
  if (failure_pending()) return false;
  if (!error && success) return true;
  const char* lines[] = {"The document contains invalid markup.", "Do you want to continue and save it?", nullptr};
  if (ask_want_to_cancel(lines, "Save", "Cancel") == 0) return true;
  // An error may come without a node, and then the selection stays where it was.
  if (error && error->node()) {
    window()->setSelectionAt(error->node(), error->start(), error->end());
    window()->redisplay();
  }
  return false;
}

void HtmlSaveCommand::doIt() {
  DocView* w = window();
  if (!confirmMarkup()) return raise_failure(&cancel_failure());
  int16_t number = commandNumber();
  // The copy must be made before writeFile replaces the old contents. The test after it catches a
  // failure raised by the backup step while nothing has been written.
  if ((number == cmd::kSave || number == cmd::kDmsSave) && backup_wanted()) make_backup_copy(path().c_str());
  if (failure_pending()) return;
  w->commitHistory();
  // The window gives up its hold on the old file before the new one is renamed over it.
  w->closeFile();
  // A failed write takes the hold on the old file again and travels on.
  catch_frame([&] { writeFile(); }, [&] { w->lockFile(); });
  if (failure_pending()) return;
  afterWriting();
  if (failure_pending()) return;
  markSaved();
  EditCommand::doIt();
}

void HtmlSaveCommand::markSaved() {
  DocView* w = window();
  std::string saved = path();  // the window's path may be the text given
  w->setChangeCount(0);
  // The name is set before lockFile, so that the hold is taken on the file just written and not on
  // the previous one.
  w->setFileName(saved.c_str());
  w->setHasOwnFile(true);
  w->lockFile();
  note_recent_file(w, commandNumber());
  DisplayOptions* options = w->displayOptions();
  // Display options are written only if they changed: a count of 0 skips the step, a count of 2
  // saves them.
  if (options && options->modificationCount() > 0) {
    // The document is saved: a failure here is reported and cleared.
    catch_frame([&] { options->saveBinaryFile(); },
                [] {
                  if (AppFail* failure = current_failure()) failure->report(false);
                  // Cleared so that the rest of the save, which has already succeeded, does not
                  // run with a failure pending.
                  set_pending_failure(nullptr);
                });
  }
  w->notifyInfoManager(commandNumber());
  w->markSaved();
  w->setWindowStateSaved(true);
}
