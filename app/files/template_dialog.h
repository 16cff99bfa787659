// TemplateDialog: the New dialog.  It offers the page templates kept under
// the templates folder (the absolute form of `templates_path`), one group
// per sub-folder, each template listed by the title its file declares.
// OK, or a double click on a row, issues `open-template` (300) with the
// chosen template's path, which the import command reads as an untitled
// copy.
//
//   item            id   content
//   group choice    101  "&Template Group: " (20 characters): the groups
//   template list   100  one column of 50, 15 rows; activation issues 300
//   OK button       1    " OK " issuing 300, the default button
//   Cancel button   2    closes the dialog
//   Help button     4    help topic 6
//
// Groups are the sub-folders whose names do not begin with ".", in the
// order the folder listing returns them, filled once.  The records (path
// and title) belong to the group shown and are replaced when it changes.
// Only regular files are read as templates: a template folder may hold
// anything, and opening a pipe or device to look for a title could block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"

class CommandContext;

// The title of a template file: the text after the first tag whose name
// begins with "TITLE" (any letter case), leading blanks, tabs and line
// ends skipped, up to the first "</" and at most 127 characters; line
// breaks inside it are kept as read.  Empty when the file cannot be read,
// has no such tag or the title is empty.
std::string read_template_title(const char* path);
// The same scan over an open stream, from its current place.
std::string scan_template_title(std::FILE* file);

class TemplateDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 100;
  static constexpr int32_t kGroupId = 101;
  static constexpr int32_t kOkId = 1;
  static constexpr int32_t kCancelId = 2;
  static constexpr int32_t kHelpId = 4;
  static constexpr int kHelpTopic = 6;

  struct Record {
    std::string path;
    std::string title;
  };

  // `templatesPath` is the setting's text; its absolute form is taken.
  TemplateDialog(win::HWND owner, const char* templatesPath);
  ~TemplateDialog() override;

  // Fills the groups on first use; whether some group holds a template.
  bool hasTemplates();
  // Lists the templates of the selected group (the first row selected).
  void showGroup();

  // OK passes the selected template's path; Help shows its topic.
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  // A new group re-lists; a double click on a row presses OK.
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

  const std::string& templatesFolder() const { return folder_; }
  const std::vector<std::string>& groups() const { return groups_; }
  const std::vector<Record>& records() const { return records_; }
  // The selected row's record, or null.
  const Record* selectedRecord();

 private:
  void fillGroups();

  bool filled_ = false;
  std::string setting_;
  std::string folder_;
  std::vector<std::string> groups_;
  std::vector<Record> records_;
};

// The program's New dialog, made on first use with the `templates_path`
// setting and kept until destroy_template_dialog.
TemplateDialog* template_dialog();
void destroy_template_dialog();

// `open-template` without a path: shows the New dialog when it has
// templates and answers true; otherwise issues `new` (288) to the context
// (the application when none is given) and answers false.
bool open_template_dialog_or_new(CommandContext* target = nullptr);
