/*
 * Saves a window to its path in guarded steps: the arguments give the path, save wraps the work
 * with progress text and the file hold, and saveSteps does the work in a fixed order. Space and
 * backup come before the write, and the window's state changes only after it. Since failures are
 * passed on as pending, each step is followed by a test, and skipping one would let a failed save
 * mark the window as saved.
 */
#include "app/save/save_command.h"

#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/files/recent_files.h"
#include "app/save/save_failures.h"
#include "app/save/save_support.h"
#include "app/files/saved_document_file.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"

SaveCommand::SaveCommand(int16_t number, DocView* window) : EditCommand(number, window), window_(window) {}

SaveCommand::~SaveCommand() = default;

void SaveCommand::readArguments(CommandRequest& request) {
  const char* path = nullptr;
  if (ArgCursor* cursor = request.argCursor()) {
    // With no argument left, just save and dms-save fall back on the window's file; the others
    // still ask the cursor for a string.
    if (cursor->atEnd() && (commandNumber() == cmd::kSave || commandNumber() == cmd::kDmsSave))
      path = window_->filePath();  // a replayed "(save)"
    else
      path = cursor->getString();
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
  } else if (request.argType() == arg_kind::kString) {
    path = request.stringArg();
  } else if (request.argType() == arg_kind::kPointer && commandNumber() == cmd::kDmsSaveAs) {
    // A document of the document-management system: its local copy.
    given_.reset(static_cast<DmsDocument*>(request.argPointer()));
    request.clearArg();
    path = given_ ? given_->localFile() : nullptr;
  } else {
    open_registry_dialog(dlg::kSaveAs);
    return raise_failure(&cancel_failure());
  }
  // An empty path cancels quietly. This also covers a missing document, for which path stays null.
  if (!path || !*path) return raise_failure(&cancel_failure());
  refuse_other_windows_file(window_, path);
  if (failure_pending()) return;
  path_ = path;
}

std::string SaveCommand::makeMacroString() {
  // Save is recorded without its path, so a replay writes whichever file the window has at that
  // time.
  if (commandNumber() == cmd::kSave) return format_command_call(commandName(), nullptr, false);
  return format_command_call(commandName(), path_.c_str(), true);
}

void SaveCommand::doIt() {
  save();
  if (failure_pending()) return;
  EditCommand::doIt();
}

void SaveCommand::showProgress(const char* text) {
  if (GeneralApplication* app = the_application()) app->showProgressText(text);
}

void SaveCommand::save() {
  // Among the four commands only save makes a backup; dms-save, save-as and dms-saveas never do.
  bool backup = commandNumber() == cmd::kSave && backup_wanted();
  showProgress("Saving...");
  // On a failure the status line is cleared and the old file held again;
  // the failure travels on.
  catch_frame([&] { saveSteps(backup); },
              [&] {
                showProgress("");
                window_->lockFile();
              });
  if (failure_pending()) return;
  if (!window_->hasRules()) window_->notifyInfoManager(commandNumber());
  // Taken after saveSteps has set the new name, so the hold falls on the file just saved.
  window_->lockFile();
  showProgress("");
}

void SaveCommand::saveSteps(bool backup) {
  window_->closeFile();
  check_export_target(path_.c_str());
  if (failure_pending()) return;
  // False can mean either "go on without a backup" or "stop", so the pending failure must be
  // tested before the result is used.
  backup = checkSpace(backup);
  if (failure_pending()) return;
  if (backup) make_backup_copy(path_.c_str());
  if (failure_pending()) return;
  if (commandNumber() == cmd::kSaveAs) window_->dropDmsDocument();
  write_file_replacing(
      path_.c_str(), [this](ObjectStream& stream) { write_document_file(stream, *window_); }, !window_->hasRules());
  if (failure_pending()) return;
  if (given_) {
    window_->checkDmsDocument(given_.get());
    if (failure_pending()) return;
    // Let go only once the window has accepted the document; before that, a failure leaves it to
    // given_ to dispose of.
    given_.release();
  } else if ((commandNumber() == cmd::kDmsSave || commandNumber() == cmd::kDmsSaveAs) && window_->dmsDocument()) {
    window_->checkDmsDocument(nullptr);
  }
  if (failure_pending()) return;
  std::string saved = path_;
  window_->setFileName(saved.c_str());
  window_->setHasOwnFile(true);
  note_recent_file(window_, commandNumber());
  // The change count and saved state come last, because every earlier return must leave the window
  // counted as changed.
  window_->setChangeCount(0);
  window_->setWindowStateSaved(true);
  window_->markSaved();
}

bool SaveCommand::checkSpace(bool backup) {
  MemoryStream sizing(16);
  // The size is worked out beforehand from the document itself, so that the query can be asked
  // before the target is touched.
  long long bytes = saved_document_size(sizing, *window_);
  std::string backupName = backup ? backup_name_for(path_.c_str()) : std::string();
  long long left = disk_space_query()(bytes, path_.c_str(), backup ? backupName.c_str() : nullptr);
  if (left == -1) {
    raise_failure(new SaveFailure(SaveFailure::SpaceUnknown));
    return false;
  }
  // The limit is exclusive: with 2047 bytes left the save is refused, with 2048 it goes on.
  if (left > kSpareBytes) return backup;
  // Asks again without the backup. If 1000 bytes would be left with it and 5000 without, the user
  // is offered a save without a copy; if both are too small, the save fails with NoSpace.
  if (backup && disk_space_query()(bytes, path_.c_str(), nullptr) > kSpareBytes) {
    if (ask_save_without_backup(new SaveFailure(SaveFailure::NoSpaceForBackup))) return false;
    raise_failure(&cancel_failure());
    return false;
  }
  raise_failure(new SaveFailure(SaveFailure::NoSpace));
  return false;
}
