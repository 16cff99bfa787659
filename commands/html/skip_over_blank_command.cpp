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
}

std::string SkipOverBlankCommand::makeMacroString() {
  const char text[2] = {character_, '\0'};
  return format_command_call("text", text, true);
}

// The blank goes between its own place and the kept caret.  Neither
// place moves with the other: they lie in different nodes, and a node
// holds each child at one position whatever the child's content.
void SkipOverBlankCommand::moveBlank(bool back) {
  if (back) {
    DocLocation blank(kept_.node(), kept_.start(), kept_.start() + 1);
    DocLocation home(from_.node(), from_.start(), from_.start());
    view_->moveRange(blank, home);
  } else {
    DocLocation blank(from_);
    DocLocation caret(kept_);
    view_->moveRange(blank, caret);
  }
}

void SkipOverBlankCommand::doIt() {
  view_->beginUpdate();
  catch_frame(
      [&] {
        if (moved_) {
          moveBlank(false);
          after_.set(kept_.start() + 1, kept_.start() + 1, kept_.node());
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
        if (moved_) moveBlank(true);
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
        if (moved_) moveBlank(false);
        view_->setSelection(after_);
      },
      [&] { view_->endUpdate(true); });
  view_->endUpdate(true);
  view_->redisplay();
  EditCommand::redo();
}
