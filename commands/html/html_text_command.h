// HtmlTextCommand: text (421) from a script in an HTML window.  Where the
// text may stand it replaces the selection as ReplaceTextCommand does;
// where no text may stand (directly in BODY or a list) it goes into a new
// block, the first of P, LI, DT and DD the rules allow there, the caret
// at the end of the text.  The script itself is the record: the command
// adds no macro form of its own.
#pragma once

#include "commands/edit/replace_text_command.h"

class DocNode;
class HtmlView;

class HtmlTextCommand : public ReplaceTextCommand {
 public:
  HtmlTextCommand(int16_t number, HtmlView* view);
  ~HtmlTextCommand() override;

  std::string replacementText(CommandRequest& request) override;
  void makeFragment(const std::string& text) override;
  void performAndSelect() override;
  int rulesPermission() override;
  void doIt() override;

 private:
  HtmlView* html_;
  char first_ = '\0';
  DocNode* wrapper_ = nullptr;
};
