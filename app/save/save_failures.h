// The failures of the save and export commands.
//
// ExportFailure (an application failure) names a problem with the file
// name chosen for a save or an export.  SaveFailure (a system-call
// failure) names a disk-space or backup problem; codes 1 and 4 are
// reported as a question ("Continue, overwrite file" or "Cancel"), and
// choosing to continue clears the failure's error number, which tells the
// command to go on without a backup copy.
#pragma once

#include "libnvlocal/app_fail.h"

class ExportFailure : public AppFail {
 public:
  enum Code : int {
    NoFileName = 1,     // the export dialog answered an empty name
    NotRegularFile = 2  // the target exists and is a folder, a FIFO, a device...
  };
  explicit ExportFailure(int code) : AppFail(Application), code_(code) {}
  ~ExportFailure() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
  int code() const { return code_; }

 private:
  int code_;
};

class SaveFailure : public AppFail {
 public:
  enum Code : int {
    BackupFailed = 1,       // copying the old file failed (question)
    SpaceUnknown = 2,       // the free space could not be told
    NoSpace = 3,            // not even without a backup copy
    NoSpaceForBackup = 4,   // it fits only without a backup copy (question)
  };
  // Takes errno as its error number (codes 3 and 4 do not show it).
  explicit SaveFailure(int code);
  ~SaveFailure() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
  // Codes 1 and 4 ask; the others show the error alert.
  void report(bool show_with_script_handler) override;

  int code() const { return code_; }
  bool isQuestion() const { return code_ == BackupFailed || code_ == NoSpaceForBackup; }
  // After report: whether the user chose to overwrite without a backup.
  bool continueChosen() const { return isQuestion() && systemError() == 0; }

 private:
  int code_;
};

// Reports a question failure (code 1 or 4): true when the user chose to go
// on without a backup copy.  The failure is deleted.
bool ask_save_without_backup(SaveFailure* failure);
