/*
 * Does, undoes and redoes an edit by the same swap between a range of the view and a fragment
 * document. Reading the arguments prepares the fragment and tests the rules; with the base
 * newFragment, a fragment left empty makes the first swap empty the range.
 */
#include "commands/core/element_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "document/build/attribute_pattern_list.h"
#include "document/editing/tag_string_parser.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"

ElementCommand::ElementCommand(int16_t number, RulesCheckedView* view) : DocumentCommand(number, view) {}

ElementCommand::~ElementCommand() {
  delete selection_;
  delete fragment_;
}

void ElementCommand::readArguments(CommandRequest& request) {
  parseArguments(request);
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  newFragment();
  checkRules();
}

void ElementCommand::doIt() {
  // The swap comes before the base call, so refreshRulesState still sees NotDone on the first run
  // and leaves checking alone.
  perform();
  EditCommand::doIt();
}

void ElementCommand::undo() {
  perform();
  EditCommand::undo();
}

void ElementCommand::redo() {
  perform();
  EditCommand::redo();
}

void ElementCommand::newFragment() {
  delete fragment_;
  // Cleared before the new one is made, so that a failure there cannot leave the destructor a
  // deleted pointer.
  fragment_ = nullptr;
  fragment_ = makeFragmentDocument();
}

void ElementCommand::copyViewSelection() {
  delete selection_;
  selection_ = nullptr;
  selection_ = new DocLocation(view()->selection());
}

void ElementCommand::swapFragment() {
  if (!fragment_) newFragment();
  // The location is taken once and kept, so undo and redo work on the command's own range,
  // wherever the user's selection is by then.
  takeSelectionIfNone();
  DocRootNode* root = fragment_->root();
  DocLocation whole(root, 0, content_span(root));
  view()->swapWithFragment(*selection_, whole, fragment_, nullptr);
}

void ElementCommand::perform() {
  swapFragment();
  refreshRulesState();
}

void ElementCommand::attributeCheck(int element, const TagStringItem* item) const {
  AttributePatternList* patterns = item ? item->patterns() : nullptr;
  Document* doc = document();
  EditableRules* rules = doc ? doc->elementRules() : nullptr;
  if (!patterns || !rules) return;
  // The declared attributes form one run: with first 10 and count 3, numbers 10 to 12 pass and 13
  // is refused. A negative first refuses every attribute.
  int first = rules->firstAttribute(element);
  int count = rules->attributeCount(element);
  for (size_t i = 0; i < patterns->count(); ++i) {
    int a = patterns->attributeAt(i);
    if (first < 0 || a < first || a >= first + count) raise_failure(&cancel_failure());
  }
}
