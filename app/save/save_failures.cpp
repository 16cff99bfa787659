/*
 * Supplies the wording of export and save failures and turns some save failures into questions.
 * The texts are picked by code when the message is built. For a question, the answer travels back
 * through the failure's recorded system error: report stores it, and ask_save_without_backup reads
 * it before deleting the object.
 */
#include "app/save/save_failures.h"

#include <cerrno>

#include "libnvlocal/app_services.h"

namespace {

constexpr const char* kBackupAdvice =
    "If you continue, the current disk copy of your file\nwill be overwritten and no backup copy will be made.";
constexpr const char* kNoSpace = "there is not enough disk space available";

}  // namespace

ExportFailure::~ExportFailure() = default;

const char* ExportFailure::actionText() { return "export the file"; }

const char* ExportFailure::causeText() {
  // Any code other than NotRegularFile is worded as a missing filename.
  if (code_ == NotRegularFile) return "the filename specified was not an ordinary file, and could not be overwritten";
  return "no filename was specified in the export dialog";
}

const char* ExportFailure::adviceText() {
  return code_ == NotRegularFile ? "Please try another a filename" : "Please enter a filename";
}

SaveFailure::SaveFailure(int code) : AppFail(SystemCall), code_(code) {}

SaveFailure::~SaveFailure() = default;

const char* SaveFailure::actionText() {
  switch (code_) {
    case SpaceUnknown:
      return "determine how much disk space is available\n";
    case NoSpace:
      return "save your file";
    default:
      return "make a backup copy of your file\n";
  }
}

const char* SaveFailure::causeText() {
  // The two space codes have their own fixed text; the rest use the base class's cause.
  if (code_ == NoSpace || code_ == NoSpaceForBackup) return kNoSpace;
  return AppFail::causeText();
}

const char* SaveFailure::adviceText() {
  switch (code_) {
    case NoSpace:
      return "Free up some space by removing files or\nsave the file on a device with more free space.";
    case SpaceUnknown:
      return "";
    default:
      return kBackupAdvice;
  }
}

void SaveFailure::report(bool show_with_script_handler) {
  if (!isQuestion()) return AppFail::report(show_with_script_handler);
  // errno serves only to carry the answer into recordErrno, so the caller's value is kept and put
  // back afterwards.
  int saved = errno;
  bool cancelled = ask_want_to_cancel(messageLines(), "Continue, overwrite file", "Cancel") != 0;
  // Going on is recorded as "no error": the command reads it back.  A
  // cancel keeps the number (a disk-space question gets one of its own).
  errno = cancelled ? (systemError() ? systemError() : ENOSPC) : 0;
  recordErrno();
  errno = saved;
}

// Takes ownership of the failure, so the answer must be read before the delete and the caller must
// not use the pointer again.
bool ask_save_without_backup(SaveFailure* failure) {
  failure->report(false);
  bool go_on = failure->continueChosen();
  delete failure;
  return go_on;
}
