// SpellCheckCommand (check-spelling 138, check-spelling-in-selection 139,
// ignore-misspelled 180, replace-misspelled 330, set-spell-restriction
// 373) and StopWordsCommand (check-stop-words 142, -in-selection 143,
// replace-stop 332, set-stop-restriction 374): the window's spell walker
// takes the selection and finds the next misspelled word or stop word,
// which the window then selects and the dialog shows.
//
// A script's request is quiet: no dialog is made for it (except to read
// the word 180 ignores), the walker's own restricted flag rules, and
// nothing is reported when nothing is found.  A found word ends the
// command with the silent cancel after its macro text is recorded, so
// nothing joins the undo history; only the nested replace-text request of
// 330 and 332 changes the document.  Without a lexicon the command refuses
// with the alert naming system_dict_path.
#pragma once

#include "document/command/edit_command.h"

class DocView;
class SpellWalker;
class WordCheckDialog;

class SpellCheckCommand : public EditCommand {
 public:
  SpellCheckCommand(int16_t number, DocView* view);
  ~SpellCheckCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;

 protected:
  SpellCheckCommand(int16_t number, DocView* view, bool stopWords);

 private:
  bool is(int16_t plain, int16_t stop) const;
  void replaceSelection();
  void reportNothingFound(bool outside);

  DocView* view_;
  bool stopWords_;
  SpellWalker* walker_ = nullptr;
  WordCheckDialog* dialog_ = nullptr;
  bool quiet_ = false;
  bool bracketOpen_ = false;
};

class StopWordsCommand : public SpellCheckCommand {
 public:
  StopWordsCommand(int16_t number, DocView* view);
  ~StopWordsCommand() override;
};
