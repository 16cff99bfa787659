#include "proofing/replace_all_with_command.h"

#include <cstdint>
#include <unordered_set>

#include "commands/core/editing_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "document/command/undo_history.h"
#include "document/editing/tag_string_parser.h"
#include "document/model/document.h"
#include "document/search/search_walker.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/errs.h"
#include "proofing/find_command.h"
#include "proofing/make_search_walker.h"
#include "views/docwindow/doc_view.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

// Whether the markup parses under the document's rules (always, without
// rules).  Quietly: the command makes its own report of a failure.
bool parses_under_rules(Document* document, const std::string& markup) {
  if (!document || !document->rules()) return true;
  auto parse = editing_services().parseInto;
  if (!parse) return true;
  std::unique_ptr<Document> trial(Document::withRulesOf(document));
  return trial && parse(trial.get(), markup.c_str(), false, true);
}

}  // namespace

ReplaceAllWithCommand::ReplaceAllWithCommand(int16_t number, DocView* view)
    : CommandGroup(number, view, nullptr), view_(view) {
  setCausesChange(true);
}

ReplaceAllWithCommand::~ReplaceAllWithCommand() = default;

void ReplaceAllWithCommand::readArguments(CommandRequest& request) {
  reports_ = FindReports(request.fromScript());
  const char* text = nullptr;
  if (ArgCursor* cursor = request.argCursor()) {
    text = cursor->getString();
  } else if (request.fromScript()) {
    raise_script_error("LESSARGS", "psi", commandName(), Pnil);
  } else if (const char* string = request.stringArg()) {
    text = string;
  } else if (auto field = editing_services().replacementText) {
    text = field(ReplacementSource::Find);
  }
  if (failure_pending()) return;
  if (!text) return cancel();
  markup_ = text;
  if (changesElements()) {
    if (view_->parseTagString(markup_.c_str()) <= 0 || !view_->tagParser()->firstItem() ||
        !view_->tagParser()->firstItem()->isRealElement())
      return cancel();
  } else if (!parses_under_rules(view_->document(), markup_)) {
    reports_.replaceError(nullptr);
    return cancel();
  }
  walker_ = makeSearchWalker(request, *view_);
  if (!walker_) return;
  // replace-all-elements with Wrap on, and replace-all-with always, walk
  // the whole document from its start.
  fromStart_ = !changesElements() || walker_->wrap();
  // Recorded as given: a replay walks as this run did.
  form_ = searchSettingsForm(*walker_);
  walker_->setWrap(false);
  saved_ = std::make_unique<DocLocation>(view_->selection());
  before_ = std::make_unique<DocLocation>(view_->selection());
}

bool ReplaceAllWithCommand::changesElements() const { return commandNumber() == cmd::kReplaceAllElements; }

bool ReplaceAllWithCommand::walk(int& found, int& replaced) {
  CommandRequest paste(changesElements() ? cmd::kChangeMarkupFromFind : cmd::kReplacingAllWith);
  paste.setStringArg(markup_.c_str());
  SearchWalker& w = *walker_;
  if (fromStart_) {
    w.setForward(true);
    w.set(0, 0, view_->document()->root());
  }
  // A search for a tag alone matches each element as the empty range at
  // the start of its content: that is the element, not an empty match.
  // Markup pasted before an element leaves the walk in front of it again,
  // and what is pasted or changed may bring new elements of the kind after
  // the walk's place: each element is taken once, and the walk ends after
  // as many as the page held when it began.
  const bool elements = w.templateOnly();
  const int limit = elements ? countMatches() : INT32_MAX;
  std::unordered_set<const DocNode*> taken;
  while (found < limit && w.findNext()) {
    if (w.isCaret() && !elements) return false;
    if (elements && !taken.insert(w.node()).second) {
      w.set(w.end(), w.end(), w.node());
      continue;
    }
    ++found;
    view_->setSelection(w);
    if (dispatch_command(view_, paste)) {
      ++replaced;
      const DocLocation& pasted = view_->selection();
      w.set(pasted.start(), pasted.end(), pasted.node());
      saved_->set(pasted.start(), pasted.end(), pasted.node());
      // A changed element may hold more of its kind: a walk over elements
      // goes on inside it (the count above bounds it).
      if (changesElements() && w.templateOnly()) continueInside(w);
    } else {
      // Refused here: the walk goes on after the match.
      w.set(w.end(), w.end(), w.node());
    }
  }
  return true;
}

void ReplaceAllWithCommand::continueInside(SearchWalker& w) {
  DocNode* node = w.node();
  if (!node || w.end() != w.start() + 1) return;
  DocNode* child = node->childAtOrAfter(w.start());
  if (child && child->index() == w.start()) w.set(0, 0, child);
}

int ReplaceAllWithCommand::countMatches() {
  SearchWalker& w = *walker_;
  DocLocation from(w);
  int count = 0;
  while (w.findNext()) {
    ++count;
    w.set(w.end(), w.end(), w.node());
  }
  w.set(from.start(), from.end(), from.node());
  return count;
}

void ReplaceAllWithCommand::doIt() {
  view_->beginCommandGroup(INT32_MAX);
  suspend_macro_recording();
  view_->holdRedraw();
  view_->beginUpdate();
  int found = 0;
  int replaced = 0;
  bool ended = true;
  auto close = [&] {
    setHistory(view_->endCommandGroup(true));
    if (!ended) CommandGroup::undo();
    view_->setSelection(ended ? *saved_ : *before_);
    view_->endUpdate(true);
    view_->releaseRedraw(true);
    resume_macro_recording();
  };
  if (!catch_frame([&] { ended = walk(found, replaced); }, close)) return;
  close();
  const bool none = !ended || found == 0 || !history() || !history()->current();
  if (!none) {
    keep_walker(*view_, std::move(walker_));
    view_->redisplay();
  }
  if (changesElements()) {
    // The counts are read against the changed page: it is painted first.
    view_->paintPending();
    reports_.foundReplaced(found, replaced);
  }
  if (none) return cancel();
  CommandGroup::doIt();
}

void ReplaceAllWithCommand::undo() {
  view_->holdRedraw();
  CommandGroup::undo();
  view_->setSelection(*before_);
  view_->releaseRedraw(true);
  view_->redisplay();
}

void ReplaceAllWithCommand::redo() {
  view_->holdRedraw();
  CommandGroup::redo();
  view_->releaseRedraw(true);
  view_->redisplay();
}

std::string ReplaceAllWithCommand::makeMacroString() {
  std::string argument = macro_string_literal(markup_.c_str()) + " " + form_;
  return format_command_call(commandName(), argument.c_str(), false);
}
