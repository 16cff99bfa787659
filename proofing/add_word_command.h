// AddWordCommand (add-dict-word 3, delete-dict-word 63, dlog-add-dict-word
// 411): a word into or out of the loaded user dictionary.  From a script
// the word is the one string argument and no window is made; otherwise 3
// takes the Edit Dictionary window's Word field, 63 its selected row, and
// 411 the Check Spelling window's current word.  411 then goes on with the
// spelling check: with the Check Spelling window as argument, so that its
// Restrict setting stays, or as a script's request when a script asked.
// The Edit Dictionary window's list follows when the window exists.  The
// macro text is the name and the quoted word; nothing joins the undo
// history.
#pragma once

#include <string>

#include "document/command/edit_command.h"

class DocView;
class WordCheckDialog;

class AddWordCommand : public EditCommand {
 public:
  AddWordCommand(int16_t number, DocView* view);
  ~AddWordCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;

 private:
  void checkOn();

  DocView* view_;
  std::string word_;
  bool quiet_ = false;
  WordCheckDialog* spelling_ = nullptr;
};
