#include "commands/html/replace_element_content_command.h"

#include <algorithm>

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"

namespace {

constexpr int kAffixNode = 14;

bool has_opening_affix(const DocNode* node) { return node && node->hasOpeningAffix(); }

}  // namespace

ReplaceElementContentCommand::ReplaceElementContentCommand(int16_t number, RulesCheckedView* view,
                                                           Document* prepared, ElementNode* attributes,
                                                           DocNode* target)
    : PasteCommand(number, view), attributes_(attributes), target_(target) {
  setPasteFragment(prepared, true);
}

ReplaceElementContentCommand::~ReplaceElementContentCommand() = default;

std::vector<int> ReplaceElementContentCommand::keepList() {
  std::vector<int> ids;
  EditableRules* rules = document() ? document()->elementRules() : nullptr;
  if (!rules) return ids;
  for (const char* name : {"NOFRAMES", "NOFRAME"})
    if (int id = element_index_by_name(*rules, name); id >= 0) ids.push_back(id);
  return ids;
}

void ReplaceElementContentCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  if (!target_ || !pasteFragment() || !attributes_) return raise_failure(&cancel_failure());
  std::vector<int> keep = keepList();
  onlyAffixesBefore_ = true;
  for (DocNode* child = target_->firstChild(); child; child = child->next()) {
    if (std::find(keep.begin(), keep.end(), child->elementId()) != keep.end()) {
      kept_ = child;
      break;
    }
    if (child->kind() != kAffixNode) onlyAffixesBefore_ = false;
  }
  delete selection_;
  selection_ = nullptr;
  selection_ = new DocLocation();
  selection_->selectContent(target_);
  if (kept_ && onlyAffixesBefore_)
    selection_->set(kept_->index() + 1, std::max(kept_->index() + 1, selection_->end()), target_);
  else if (kept_)
    selection_->set(selection_->start(), kept_->index(), target_);
  newFragment();
  checkRules();
}

void ReplaceElementContentCommand::exchangeAttributes() {
  auto* target = dynamic_cast<ElementNode*>(target_);
  if (!target) return;
  const bool before = has_opening_affix(target_);
  view()->exchangeAttributes(*target, *attributes_);
  const bool after = has_opening_affix(target_);
  if (before != after && selection_) selection_->shift(after ? 1 : -1);
}

template <class Run>
void ReplaceElementContentCommand::inUpdate(Run&& run) {
  RulesCheckedView* v = view();
  v->beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        exchangeAttributes();
        run();
      },
      [&] { failed = detach_pending_failure(); });
  v->endUpdate(true);
  if (failed) raise_failure(failed);
}

void ReplaceElementContentCommand::doIt() {
  inUpdate([&] { PasteCommand::doIt(); });
}

void ReplaceElementContentCommand::undo() {
  inUpdate([&] { PasteCommand::undo(); });
}

void ReplaceElementContentCommand::redo() {
  inUpdate([&] { PasteCommand::redo(); });
}

void ReplaceElementContentCommand::afterApply(bool) {
  DocLocation caret;
  if (kept_) {
    DocNode* at = kept_->firstChild() && kept_->firstChild()->kind() != kAffixNode ? kept_->firstChild() : kept_;
    caret.setAtStartOfContent(at, true);
  } else {
    caret.assignFields(*selection_);
    caret.collapse(true);
  }
  view()->setSelection(caret);
}
