#include "commands/html/skip_over_blank_command.h"

#include <utility>

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

SkipOverBlankCommand::SkipOverBlankCommand(int16_t number, HtmlView* view)
    : EditCommand(number, view), view_(view), kept_(view->selection()) {
  setCausesChange(true);
  setUndoable(true);
  setEndsTyping(true);
  kept_.collapse(true);
}

SkipOverBlankCommand::~SkipOverBlankCommand() = default;

void SkipOverBlankCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  if (request.charArg()) character_ = request.charArg();
  DocLocation blank;
  if (!view_->blankAfterCaret(kept_, &blank)) return raise_failure(&cancel_failure());
  if (blank.node() == kept_.node()) {
    after_.set(blank.end(), blank.end(), blank.node());
    return;
  }
  // The blank belongs to the next element: it comes back to the caret.
  moved_ = true;
  from_.assignFields(blank);
  to_.assignFields(kept_);
}

std::string SkipOverBlankCommand::makeMacroString() {
  const char text[2] = {character_, '\0'};
  return format_command_call("text", text, true);
}

void SkipOverBlankCommand::moveBlank() {
  view_->moveRange(from_, to_);
  // The target now covers the blank: the same move in the other direction
  // takes it back.
  DocLocation covered(to_);
  DocLocation gap(from_);
  gap.collapse(false);
  from_.assignFields(covered);
  to_.assignFields(gap);
}

void SkipOverBlankCommand::doIt() {
  view_->beginUpdate();
  catch_frame(
      [&] {
        if (moved_) {
          moveBlank();
          after_.set(from_.end(), from_.end(), from_.node());
        }
        view_->setSelection(after_);
      },
      [&] { view_->endUpdate(true); });
  view_->endUpdate(true);
  view_->redisplay();
  EditCommand::doIt();
}

void SkipOverBlankCommand::undo() {
  view_->beginUpdate();
  catch_frame(
      [&] {
        if (moved_) moveBlank();
        view_->setSelection(kept_);
      },
      [&] { view_->endUpdate(true); });
  view_->endUpdate(true);
  view_->redisplay();
  EditCommand::undo();
}

void SkipOverBlankCommand::redo() {
  view_->beginUpdate();
  catch_frame(
      [&] {
        if (moved_) moveBlank();
        view_->setSelection(after_);
      },
      [&] { view_->endUpdate(true); });
  view_->endUpdate(true);
  view_->redisplay();
  EditCommand::redo();
}
