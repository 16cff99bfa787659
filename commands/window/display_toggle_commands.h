// The display commands of the document window: each flips one way the
// window shows the document, or moves what it shows.
//
//   ShowTagsCommand           show-tags (406)          undoable; busy while tags are formatted
//   ShowTagsKeepScrollCommand the HTML window's tag toggle; keeps the top position
//   FormatTagsCommand         format-tags (147)        undoable
//   EntityDisplayCommand      show-entities-expanded (114) undoable
//   InvisiblesCommand         show-invisibles (399)
//   GoToSelectionCommand      go-to-selection (151)    redisplay, which shows the selection
//   PageUpCommand, PageDownCommand  page-up (303), page-down (301)
//
// The undoable toggles run the same flip for do, undo and redo, and count
// no change of the document.
#pragma once

#include "document/command/edit_command.h"

class DocView;

// The base of the toggles: no arguments, the flip run by do, undo and redo.
class DisplayToggleCommand : public EditCommand {
 public:
  DisplayToggleCommand(int16_t number, DocView* window, bool undoable);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 protected:
  virtual void toggle() = 0;
  DocView* window() const { return window_; }

 private:
  DocView* window_;
};

class ShowTagsCommand : public DisplayToggleCommand {
 public:
  ShowTagsCommand(int16_t number, DocView* window) : DisplayToggleCommand(number, window, true) {}
  bool needsBusy() override;

 protected:
  void toggle() override;
};

class ShowTagsKeepScrollCommand : public DisplayToggleCommand {
 public:
  ShowTagsKeepScrollCommand(int16_t number, DocView* window) : DisplayToggleCommand(number, window, true) {}

 protected:
  void toggle() override;
};

class FormatTagsCommand : public DisplayToggleCommand {
 public:
  FormatTagsCommand(int16_t number, DocView* window) : DisplayToggleCommand(number, window, true) {}

 protected:
  void toggle() override;
};

class EntityDisplayCommand : public DisplayToggleCommand {
 public:
  EntityDisplayCommand(int16_t number, DocView* window) : DisplayToggleCommand(number, window, true) {}

 protected:
  void toggle() override;
};

class InvisiblesCommand : public DisplayToggleCommand {
 public:
  InvisiblesCommand(int16_t number, DocView* window) : DisplayToggleCommand(number, window, false) {}
  bool needsBusy() override { return false; }

 protected:
  void toggle() override;
};

class GoToSelectionCommand : public DisplayToggleCommand {
 public:
  GoToSelectionCommand(int16_t number, DocView* window) : DisplayToggleCommand(number, window, false) {}
  bool needsBusy() override { return false; }

 protected:
  void toggle() override;
};

// The view scrolls by one page and the first caret position it then shows
// becomes the selection.
class PageUpCommand : public DisplayToggleCommand {
 public:
  PageUpCommand(int16_t number, DocView* window) : DisplayToggleCommand(number, window, false) {}
  bool needsBusy() override { return false; }

 protected:
  void toggle() override { page(false); }
  void page(bool down);
};

class PageDownCommand : public PageUpCommand {
 public:
  PageDownCommand(int16_t number, DocView* window) : PageUpCommand(number, window) {}

 protected:
  void toggle() override { page(true); }
};
