/*
 * Carries out the mark requests with one class that branches on its command number. readArguments
 * has to settle name_ first, because doIt, undo and redo find the mark by that name. Removing and
 * replacing go through exchange, which swaps the view's mark of that name with the one in kept_,
 * so undo and redo are the same call. Refusals leave through raise_failure, and the lines after it
 * count on not being reached.
 */
#include "commands/dispatch/mark_command.h"

#include <string>

#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "gui/dialogs/bookmarks_dialog.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/bookmark_list.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_shell_hooks.h"

namespace {

// For "a b" with two trailing blanks the last kept index is 2 and the erase starts at 3; a name of
// blanks alone finds none and is erased from 0.
std::string without_trailing_space(std::string name) {
  size_t end = name.find_last_not_of(" \t\r\n\f\v");
  name.erase(end == std::string::npos ? 0 : end + 1);
  return name;
}

}  // namespace

MarkCommand::MarkCommand(int16_t number, DocView* view, int16_t menuNumber)
    : EditCommand(number, view), view_(view), menuNumber_(menuNumber) {
  bool changes = number != cmd::kGoToMark;
  setUndoable(changes);
  setCausesChange(changes);
}

MarkCommand::~MarkCommand() { delete kept_; }

void MarkCommand::readArguments(CommandRequest& request) {
  std::string name;
  if (ArgCursor* cursor = request.argCursor()) {
    const char* text = cursor->getString();
    // Returning here keeps the pending failure, which the empty-name check below would otherwise
    // follow with a cancel.
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
    name = text ? text : "";
  } else if (request.argType() == arg_kind::kObject || request.argType() == arg_kind::kPointer) {
    auto* dialog = request.argType() == arg_kind::kObject
                       ? dynamic_cast<BookmarksDialog*>(std::get<ScriptObj*>(request.argValue()))
                       : nullptr;
    // A pointer argument gives no dialog above, so it is refused just like an object of another
    // class.
    if (!dialog) raise_failure(&cancel_failure());
    name = commandNumber() == cmd::kSetMark ? dialog->nameText() : dialog->selectedName();
  } else if (const char* text = request.stringArg()) {
    name = text;
  } else {
    // The request's own number is already go-to-mark when a menu entry issued it, so the entry's
    // number is needed to find its text.
    name = view_->getMenuItemString(menuNumber_ ? menuNumber_ : commandNumber());
  }
  name_ = without_trailing_space(std::move(name));
  if (name_.empty()) raise_failure(&cancel_failure());
}

std::string MarkCommand::makeMacroString() { return format_command_call(commandName(), name_.c_str(), true); }

void MarkCommand::doIt() {
  switch (commandNumber()) {
    case cmd::kGoToMark: goToMark(); break;
    case cmd::kSetMark: setMark(); break;
    default: removeMark(); break;
  }
  EditCommand::doIt();
}

void MarkCommand::goToMark() {
  Bookmark* mark = view_->findBookmark(name_);
  if (!mark) raise_failure(&cancel_failure());
  view_->setSelection(*mark);
  view_->redisplay();
}

void MarkCommand::setMark() {
  if (view_->findBookmark(name_)) {
    std::string line = "There is already a mark named " + name_ + ".";
    const char* lines[] = {line.c_str(), nullptr};
    // Asked before anything is changed, so a cancel leaves the existing mark in place.
    if (ask_want_to_cancel(lines, "Replace existing mark", "Cancel") != 0) raise_failure(&cancel_failure());
    exchange();  // nothing is kept yet: the existing mark goes out and is kept
  }
  view_->addBookmark(name_);
}

void MarkCommand::removeMark() {
  Bookmark* mark = view_->findBookmark(name_);
  if (!mark) raise_failure(&cancel_failure());
  exchange();
}

// The mark that has the name now goes out; the kept one comes back.
void MarkCommand::exchange() {
  std::string selected = view_bookmarks_dialog_selection();
  Bookmark* taken = view_->findBookmark(name_);
  if (taken) view_->takeBookmarkObject(taken);
  // After a replacement kept_ holds the old mark: undo puts it back and keeps the new one, and
  // redo reverses that. After a plain set kept_ is null, so undo only takes the mark out.
  Bookmark* back = kept_;
  kept_ = taken;
  // A mark the view does not accept still belongs here, and kept_ no longer points to it.
  if (back && !view_->addBookmark(name_, back)) delete back;
  // Covers the case where a mark went out and none came back.
  if (!back && taken) {
    view_->updateBookmarksMenu();
    view_bookmarks_dialog_update(view_, name_.c_str(), false, selected.c_str());
  }
}

void MarkCommand::undo() {
  exchange();
  EditCommand::undo();
}

void MarkCommand::redo() {
  exchange();
  EditCommand::redo();
}

EditCommand* make_mark_command(DispatchCall& call) {
  return new MarkCommand(call.request.commandNumber(), &call.view, call.issuedBy);
}
