#include "commands/edit/typing_command.h"

#include <climits>
#include <memory>

#include "commands/edit/replace_text_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/macro_text.h"
#include "document/tree/text_node.h"
#include "document/command/undo_history.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/typed_character.h"

namespace {

constexpr char kBackspace = 8;

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

[[noreturn]] void cancel() {
  raise_failure(&cancel_failure());
  throw CatchFrameUnwind{1};  // never reached with a frame armed
}

}  // namespace

TypingCommand::TypingCommand(int16_t /*number*/, DocView* view)
    : CommandGroup(kTypingCommand, view, nullptr), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

TypingCommand::~TypingCommand() = default;

const DocLocation& TypingCommand::viewSelection() const { return view_->selection(); }

void TypingCommand::readArguments(CommandRequest& request) {
  character_ = request.commandNumber() == cmd::kInsertTab ? '\t' : request.charArg();
  if (!is_typed_character(character_)) {
    if (ArgCursor* cursor = request.argCursor()) cursor->finish();
    beep_refusal();
    raise_failure(&cancel_failure());
    return;
  }
  control_ = request.controlDown();
  startSelection_.assignFields(viewSelection());
  working_.assignFields(viewSelection());
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

bool TypingCommand::writableAt(const DocLocation& location) const {
  return location.node() && DocRootNode::isWritableAt(location);
}

bool TypingCommand::send(CommandRequest& request) { return dispatch_command(view_, request); }

// The selection is replaced by the empty text, a step of the group; a
// selection dragged across elements loses only what lies between its
// places (clear does that).
bool TypingCommand::clearSelection() {
  if (view_->selectionSpan(nullptr)) {
    CommandRequest clear(cmd::kClear);
    return send(clear);
  }
  auto* clear = new ReplaceTextCommand(cmd::kText, view_);
  CommandRequest request(cmd::kText);
  request.setStringArg("");
  bool done = catch_frame(
      [&] {
        clear->readArguments(request);
        clear->doIt();
      },
      [] { set_pending_failure(nullptr); });
  if (!done) {
    clear->release();
    return false;
  }
  view_->history().add(clear);
  return true;
}

void TypingCommand::abandon(bool beep) {
  if (groupOpen_) {
    UndoHistory* kept = view_->endCommandGroup(true);
    groupOpen_ = false;
    if (kept) kept->undo(INT_MAX);
    setHistory(kept);
  }
  view_->setSelection(startSelection_);
  view_->redisplay();
  if (beep) beep_refusal();
  cancel();
}

void TypingCommand::reportReadOnly() {
  Document* doc = view_->document();
  std::string first;
  if (doc && doc->root() && doc->root()->hasFlag(node_flag::kReadOnly)) {
    const char* title = view_->title();
    first = std::string(title ? title : "Untitled") + " is read-only.";
  } else if (character_ == kBackspace) {
    first = "Cannot backspace: would change document content that is read-only.";
  } else {
    first = "The content of the document at the current selection is read-only.";
  }
  const char* lines[] = {first.c_str(), nullptr};
  show_error_alert(lines);
}

void TypingCommand::doIt() {
  suspend_macro_recording();
  view_->beginCommandGroup(INT32_MAX);
  groupOpen_ = true;
  int32_t changes = view_->changeCount();
  DocNode* startNode = startSelection_.node();
  catch_frame([&] { prepare(); },
              [&] {
                resume_macro_recording();
                if (groupOpen_) setHistory(view_->endCommandGroup(true));
                groupOpen_ = false;
                view_->setChangeCount(changes);
              });
  resume_macro_recording();
  view_->setSelection(working_);
  bool moved = view_->changeCount() != changes || working_.node() != startNode;
  if (groupOpen_) setHistory(view_->endCommandGroup(true));
  groupOpen_ = false;
  view_->setChangeCount(changes);
  if (moved) view_->busyEnded();
  // A request of the group may have ended the window's typing state.
  view_->setPendingTyping(this);
  view_->beginTyping();
  if (!view_->typingRunOpen()) {
    // No run could open here: the step is complete as it stands.
    CommandGroup::doIt();
    return;
  }
  if (intoRun_)
    view_->typeCharacter(character_, control_);
  else
    view_->redisplay();
}

void TypingCommand::prepare() {
  char c = character_;
  // The window's affixes are no content: a run opened before an opening
  // affix, or a cleared selection that took one along, would leave the
  // offsets the undo works by pointing at other characters once the
  // window rebuilds its affixes.
  if (working_.keepOffGenerated()) {
    view_->setSelection(working_);
    followSelection();
  }
  if (c != kBackspace && view_->handleWhiteSpaceKey(c, control_) == 2) cancel();
  if (c == kBackspace && working_.isCaret() && !view_->canBackspace()) {
    backspaceAtBoundary();
  } else if (!working_.isCaret()) {
    if (!writableAt(working_)) {
      reportReadOnly();
      abandon(false);
    }
    if (!clearSelection()) abandon(false);
    clearedSelection_ = true;
    working_.assignFields(viewSelection());
    working_.collapse(false);
    if (c == kBackspace) intoRun_ = false;
  }
  if (c != kBackspace && view_->handleWhiteSpaceKey(c, control_) == 1) {
    intoRun_ = false;
    CommandRequest skip(cmd::kSkipOverBlank);
    skip.setCharArg(c);
    // Recorded as the blank it stands for, as the split below is.
    resume_macro_recording();
    send(skip);
    suspend_macro_recording();
    followSelection();
  }
  if (is_line_end(c) && intoRun_) {
    CommandRequest split(cmd::kTypingSplit);
    if (view_->splitOnEnter(&split)) {
      resume_macro_recording();
      bool handled = send(split);
      suspend_macro_recording();
      if (handled) {
        intoRun_ = false;
        followSelection();
      }
    }
  }
  if (intoRun_ && c != kBackspace) {
    if (!view_->canStartTyping(working_, c)) abandon(true);
    followSelection();
  }
  if (!writableAt(working_)) {
    if (c != kBackspace || intoRun_) reportReadOnly();
    abandon(false);
  }
  if (view_->hasRules()) {
    bool blank = false;
    if (c == kBackspace) {
      if (view_->canTypeText(working_, '\n', nullptr, false) == 0) backspacesOnly_ = true;
    } else {
      view_->canTypeText(working_, static_cast<unsigned char>(c), &blank, false);
      whiteSpaceOnly_ = blank;
    }
  }
}

// A backspace where the caret does not follow a character of its node's
// text: it works on the structure before the caret.
void TypingCommand::backspaceAtBoundary() {
  auto deleteNodeBefore = [&](DocNode* node) {
    DocLocation range(node->parent(), node->index(), node->index() + 1);
    if (view_->canDelete(range, cmd::kDeleteRange, true) == 0) abandon(true);
    if (!writableAt(range)) {
      reportReadOnly();
      abandon(false);
    }
    CommandRequest remove(cmd::kDeleteRange, &range);
    if (!send(remove)) abandon(false);
    followSelection();
    working_.collapse(false);
    if (node->isVisible()) intoRun_ = false;
    // The macro form replays it as the backspace it was.
    boundaryBackspace_ = true;
  };
  for (;;) {
    DocNode* node = working_.node();
    uint32_t at = working_.start();
    DocNode* before = at > 0 ? node->childBefore(at) : nullptr;
    if (before && before->index() + 1 != at) before = nullptr;
    if (at > 0 && !before) return;  // a text character: the run erases it
    if (!before || before->nodeKind() == NodeKind::Affix) {
      if (!node->parent()) abandon(true);
      DocNode* previous = node->previous();
      if (previous && previous->isElement() && view_->showsAsBlock(previous)) {
        DocLocation joinAt(node, 0, 0);
        if (view_->canJoin(joinAt, true) == 0) abandon(true);
        view_->setSelection(joinAt);
        CommandRequest join(cmd::kJoinAtBoundary);
        if (!send(join)) abandon(false);
      } else if (view_->showTags() || !view_->isWysiwyg()) {
        DocLocation here(node, 0, 0);
        if (view_->canRemoveTags(here, true) != 2 || !writableAt(here)) abandon(true);
        view_->setSelection(here);
        CommandRequest remove(cmd::kRemove);
        if (!send(remove)) abandon(false);
      } else if (node->hasContent()) {
        // With the tags hidden the start of an element is no place of its
        // own: the caret steps out before it and the backspace works
        // there.  Never out of the document element.
        if (!node->parent()->parent()) abandon(true);
        working_.set(node->index(), node->index(), node->parent());
        view_->setSelection(working_);
        continue;
      } else {
        // An empty element the caret stands in goes as a whole.
        deleteNodeBefore(node);
        return;
      }
      intoRun_ = false;
      boundaryBackspace_ = true;
      followSelection();
      working_.collapse(false);
      return;
    }
    if (!before->hasContent() || before->isReference()) {
      deleteNodeBefore(before);
      return;
    }
    // Into the node before the caret, to its end; a hidden node takes no
    // caret.
    if (!before->hasText() || !before->isVisible()) abandon(true);
    working_.set(before->length(), before->length(), before);
    view_->setSelection(working_);
  }
}

void TypingCommand::finishRun(DocNode* node, uint32_t start, uint32_t count) {
  // Erased most recent first: document order is the reverse.
  deleted_.assign(deleted_.rbegin(), deleted_.rend());
  working_.set(start, start + count, node);
  const char* text = static_cast<TextNode*>(node)->text().data();
  runText_.assign(text + start, count);
  CommandGroup::doIt();
}

void TypingCommand::exchangeText(uint32_t length, const std::string& text) {
  Document* doc = view_->document();
  std::unique_ptr<Document> fragment(Document::withRulesOf(doc));
  DocLocation inFragment(fragment->root(), 0, 0);
  if (!text.empty()) {
    fragment->insertTextAt(inFragment, text.c_str());
    inFragment.set(0, static_cast<uint32_t>(text.size()), fragment->root());
  }
  DocLocation range(working_.node(), working_.start(), working_.start() + length);
  if (!range.isCaret() || !inFragment.isCaret()) view_->swapWithFragment(range, inFragment, fragment.get(), nullptr);
}

void TypingCommand::undo() {
  view_->beginUpdate();
  catch_frame(
      [&] {
        exchangeText(static_cast<uint32_t>(runText_.size()), deleted_);
        CommandGroup::undo();
        view_->setSelection(startSelection_);
        view_->redisplay();
      },
      [&] { view_->endUpdate(true); });
  view_->endUpdate(true);
}

void TypingCommand::redo() {
  view_->beginUpdate();
  catch_frame(
      [&] {
        CommandGroup::redo();
        exchangeText(static_cast<uint32_t>(deleted_.size()), runText_);
        uint32_t end = working_.start() + static_cast<uint32_t>(runText_.size());
        view_->setSelection(DocLocation(working_.node(), end, end));
        view_->redisplay();
      },
      [&] { view_->endUpdate(true); });
  view_->endUpdate(true);
}

std::string TypingCommand::makeMacroString() {
  // A cleared selection takes one backspace of its own on replay when the
  // form replays backspaces: the first one clears it.
  bool clearing = clearedSelection_ && (character_ == kBackspace || !deleted_.empty());
  size_t backspaces = deleted_.size() + (boundaryBackspace_ ? 1 : 0) + (clearing ? 1 : 0);
  std::string form;
  if (backspaces > 0) form = format_command_call("text", std::string(backspaces, kBackspace).c_str(), true);
  if (backspaces == 0 || !runText_.empty()) form += format_command_call("text", runText_.c_str(), true);
  return form;
}
