// SaveCommand: "save" (343), "save-as" (344), "dms-save" (57) and
// "dms-saveas" (58) of every window that is not an HTML window: the
// editor's own saved-document file for a structured document, the text
// alone for a plain-text one.
//
// Before writing: the free space is checked for what the records need
// (with a backup copy of the old file for "save" when "make_backup_file"
// is on); too little space for the backup asks whether to save without it
// (SaveFailure 4), too little for the file itself is SaveFailure 3, an
// unknown free space SaveFailure 2; a failed backup copy asks as well
// (SaveFailure 1).  The file is written beside the target and renamed over
// it, so a failure leaves the old file whole and the window unsaved.
// Afterwards the window takes the path, the change count is reset and the
// recent-file list updated.  "dms-saveas" given a document of the
// document-management system (taken over) writes its local copy and hands
// it to the window once the system has saved it.  The read hold on the file is released while
// writing and taken again on every path.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/edit_command.h"
#include "document/editing/document_object.h"

class DocView;

class SaveCommand : public EditCommand {
 public:
  // Free bytes that must remain after the save.
  static constexpr long long kSpareBytes = 2047;

  SaveCommand(int16_t number, DocView* window);
  ~SaveCommand() override;

  void readArguments(CommandRequest& request) override;
  // "(save)" for save, "(name \"path\")" for the others.
  std::string makeMacroString() override;
  void doIt() override;

  const std::string& path() const { return path_; }

 private:
  void save();
  void saveSteps(bool backup);
  // False when the save goes on without a backup; raises the failures.
  bool checkSpace(bool backup);
  void showProgress(const char* text);

  DocView* window_;
  std::string path_;
  // dms-saveas's chosen document, the window's once saved.
  HeldDmsDocument given_;
};
