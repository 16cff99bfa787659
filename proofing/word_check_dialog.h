// WordCheckDialog: what the spelling and stop-word commands ask of their
// dialog (Check Spelling, 39, and Check Stop Words, 42).  The commands run
// without one when a script issues them; the dialogs register a maker so
// that a person's request opens them.
#pragma once

#include <string>

class SpellWalker;

class WordCheckDialog {
 public:
  virtual ~WordCheckDialog() = default;
  // Takes the walker's word as the current one (the earlier becomes the
  // previous).
  virtual void showWord(SpellWalker& walker) = 0;
  // The current word, or null.
  virtual const std::string* currentWord() const = 0;
  virtual bool isRestrictChecked() const = 0;
  virtual void setRestrictChecked(bool on) = 0;
  virtual bool isVisible() const = 0;
  // Shows the dialog with the current word, its list filled afresh.
  virtual void showFresh() = 0;
  // Clears the dialog and shows the no-more message in its status line.
  virtual void showNothing(bool outside) = 0;
  virtual void showChecking() = 0;
  virtual void showRestrictionSet() = 0;
  // The text of the Replace-with field.
  virtual std::string replacementText() const = 0;
};

// The no-more message of a search that found nothing.
const char* no_more_message(bool stop_words, bool restricted, bool outside);

// The dialog of the spelling (false) or stop-word (true) commands: made
// when needed by the maker its dialog registers; null without one.
using WordCheckDialogMaker = WordCheckDialog* (*)(bool stop_words);
void set_word_check_dialog_maker(WordCheckDialogMaker maker);
WordCheckDialog* word_check_dialog(bool stop_words);
// The dialog once made, else null (nothing is made).
WordCheckDialog* existing_word_check_dialog(bool stop_words);
// A dialog being deleted is no longer answered by the two above.
void forget_word_check_dialog(const WordCheckDialog* dialog);
