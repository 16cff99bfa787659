// MarkCommand: set-mark, remove-mark and go-to-mark on the marks of a
// document window.
//
// The name comes from the script, from the issuing Bookmarks dialog (its
// Name field for set-mark, its selected name otherwise) or, for a request
// without arguments, from the text of the marks-menu entry that issued
// it; trailing white space is dropped and an empty name refuses silently.
//
// go-to-mark only selects the mark: it is neither undoable nor a change.
// set-mark and remove-mark are undoable: the command keeps the mark it
// took out (the removed one, or the one a new mark replaced), and undo
// and redo exchange it with the mark that has the name now.  The kept mark
// is out of every list and watch list and belongs to the command, which
// deletes it when it goes.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/edit_command.h"

class BookmarksDialog;
class Bookmark;
class DocView;
struct DispatchCall;

class MarkCommand : public EditCommand {
 public:
  // `menuNumber`: the marks-menu entry that issued the request (0: none).
  MarkCommand(int16_t number, DocView* view, int16_t menuNumber = 0);
  ~MarkCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  const std::string& name() const { return name_; }

 private:
  void exchange();
  void goToMark();
  void setMark();
  void removeMark();

  DocView* view_;
  int16_t menuNumber_;
  std::string name_;
  Bookmark* kept_ = nullptr;
};

// The dispatcher's maker of the mark commands (its mark slot and the
// actions of set-mark, remove-mark and go-to-mark).
EditCommand* make_mark_command(DispatchCall& call);
