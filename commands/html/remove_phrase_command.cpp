#include "commands/html/remove_phrase_command.h"

#include <memory>
#include <utility>
#include <vector>

#include "commands/html/html_request_rewriting.h"
#include "commands/html/phrase_table.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/watched_location.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"

namespace {

// The element's tags go, its content stays; the emptied element is
// thrown away with a scratch document.
void unwrap(Document& doc, DocNode* element) {
  std::unique_ptr<Document> scratch(Document::withRulesOf(&doc));
  DocLocation a(element, 0, 0);
  DocLocation b(scratch->root(), 0, 0);
  doc.unwrapAndReinsert(a, b, scratch.get());
}

// A new phrase element with the attributes of `model` around [from, to)
// of the node.
void wrap(Document& doc, DocNode* node, uint32_t from, uint32_t to, const DocNode& model) {
  if (from >= to) return;
  DocNode* made = nullptr;
  if (model.hasAttributeList()) {
    BuilderAttributeRules rules(doc.rules()->elementRules());
    auto* element = new ElementNode(model.elementId());
    element->copyAttributesByName(static_cast<const ElementNode&>(model), rules);
    made = element;
  } else {
    made = new PlainElementNode(model.elementId());
  }
  DocLocation range(node, from, to);
  doc.surroundRange(range, made);
}

// The levels from the node up to `top` (both included), lowest first.
std::vector<DocNode*> levels_up_to(DocNode* node, const DocNode* top) {
  std::vector<DocNode*> levels;
  for (DocNode* n = node; n; n = n->parent()) {
    levels.push_back(n);
    if (n == top) return levels;
  }
  return {};
}

}  // namespace

RemovePhraseCommand::RemovePhraseCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

void RemovePhraseCommand::readArguments(CommandRequest& request) {
  parseArguments(request);
  use_up_request_texts(request);
  checkRules();
}

void RemovePhraseCommand::parseArguments(CommandRequest& request) {
  std::optional<std::string> text = request_text(request);
  if (!text && PhraseTable::elementFor(commandNumber())) text = PhraseTable::elementFor(commandNumber());
  Document* doc = document();
  if (!text || text->empty() || !doc || !doc->rules()) return raise_failure(&cancel_failure());
  name_ = *text;
  int element = element_index_by_name(doc->rules()->elementRules(), name_.c_str());
  if (element < 0) return raise_failure(&cancel_failure());
  DocNode* highest = nullptr;
  for (DocNode* n = view()->selection().node(); n && n->isElement(); n = n->parent())
    if (n->elementId() == element) highest = n;
  DocNode* parent = highest ? highest->parent() : nullptr;
  if (!parent || !parent->parent()) return raise_failure(&cancel_failure());
  before_ = RelativeNodePath(view()->selection(), parent);
  delete selection_;
  selection_ = nullptr;
  selection_ = new DocLocation(parent->parent(), parent->index(), parent->index() + 1);
  delete fragment_;
  fragment_ = nullptr;
  fragment_ = doc->copyRange(*selection_, nullptr, nullptr);
  raise_if_null(fragment_);
  rebuildInFragment(element);
}

void RemovePhraseCommand::rebuildInFragment(int element) {
  Document& doc = *fragment_;
  DocNode* top = doc.root()->firstChild();
  DocLocation found;
  if (!top || !before_.resolve(top, found)) return raise_failure(&cancel_failure());
  WatchedLocation selection(found);
  std::vector<DocNode*> named;
  for (DocNode* n = selection->node(); n && n->isElement(); n = n->parent())
    if (n->elementId() == element) named.push_back(n);
  if (named.empty()) return raise_failure(&cancel_failure());
  DocNode* outer = named.back();
  named.pop_back();
  for (DocNode* inner : named) unwrap(doc, inner);

  // The selection stands for itself on level 0 and for the level below,
  // as a node, on every level above.
  const DocNode& model = *outer;
  std::vector<DocNode*> levels = levels_up_to(selection->node(), outer);
  auto stand_in = [&](size_t i) {
    if (i == 0) return std::pair(selection->start(), selection->end());
    uint32_t at = levels[i - 1]->index();
    return std::pair(at, at + 1);
  };
  for (size_t i = 0; i < levels.size(); ++i) {
    DocNode* level = levels[i];
    wrap(doc, level, stand_in(i).second, level->lengthWithoutClosingAffix(), model);
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    DocNode* level = levels[i];
    wrap(doc, level, content_start(level), stand_in(i).first, model);
  }
  unwrap(doc, outer);
  after_ = RelativeNodePath(*selection, doc.root()->firstChild());
}

void RemovePhraseCommand::swapFragment() {
  ElementCommand::swapFragment();
  std::swap(before_, after_);
  DocNode* top = selection_ ? selection_->firstChildInRange() : nullptr;
  DocLocation selected;
  if (top && before_.resolve(top, selected)) view()->setSelection(selected);
}
