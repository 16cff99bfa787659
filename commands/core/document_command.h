// DocumentCommand: a command that changes its view's document under rules
// checking.  It causes change and is undoable.
//
// Its rules test answers 0 refused (the command is cancelled silently), 1
// allowed because the user turned rules checking off at the prompt, or 2
// allowed.  A command allowed by turning checking off remembers it: undoing
// it turns checking on again, redoing it off again, so that the checking
// state follows the document back and forth.
#pragma once

#include "document/command/edit_command.h"

class Document;
class RulesCheckedView;

class DocumentCommand : public EditCommand {
 public:
  DocumentCommand(int16_t number, RulesCheckedView* view);

  virtual int rulesPermission() = 0;
  // 0 raises the cancel failure; 1 sets the rules-turned-off flag; 2
  // clears it.
  void checkRules();
  // When the flag is set and the command is done, undone or redone: the
  // view switches rules checking (so never during the first doIt).
  void refreshRulesState();

  RulesCheckedView* view() const { return view_; }
  Document* document() const;
  // An empty fragment document under the document's rules.
  Document* makeFragmentDocument() const;
  bool rulesTurnedOff() const { return rulesTurnedOff_; }

 private:
  RulesCheckedView* view_;
  bool rulesTurnedOff_ = false;
};
