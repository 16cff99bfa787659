/*
 * Splits one node in two as an undoable step. Reading the arguments settles the split place and
 * builds an empty second node, which waits in a fragment document of its own; the do moves it into
 * the tree with everything after the caret, and then fills a half left empty with required
 * elements. Undo and redo pass the same node objects between tree and fragments instead of
 * building new ones, so the stored node pointers and locations must stay usable from one to the
 * next. Inline splits come before the block split, and undo runs the steps backwards.
 */
#include "commands/edit/split_element_command.h"

#include <memory>
#include <string>

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/rules/rules_check_state.h"
#include "document/editing/rules_checked_view.h"
#include "document/rules/rules_checker.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

}  // namespace

SplitElementCommand::SplitElementCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

// The second nodes are not deleted by themselves: each belongs to the tree while the command is
// done and to its fragment while undone, so deleting the fragment is right in both states.
SplitElementCommand::~SplitElementCommand() {
  delete splitLocation_;
  delete caret_;
  delete inlineCaret_;
  for (InlineSplit& split : inlineSplits_) {
    delete split.at;
    delete split.fragment;  // holds the second half while undone
  }
  // The second node lives in its fragment while undone (or not yet done).
  delete newNodeFragment_;
}

// parseArguments must come first, since it sets the split node and the element from which the
// second node is built.
void SplitElementCommand::readArguments(CommandRequest& request) {
  parseArguments(request);
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  newFragment();
  checkRules();
  newNode_ = buildSecondNode(splitNode_, element_);
  if (!newNode_) return refuse();
  newNodeFragment_ = makeFragmentDocument();
  if (newNode_->nodeKind() == NodeKind::MarkedSection) {
    // The section's parameter entities come along into the fragment.
    auto* section = static_cast<MarkedSectionNode*>(newNode_);
    NameDictionary& source = document()->parameterEntities();
    NameDictionary& target = newNodeFragment_->parameterEntities();
    for (uint32_t i = 0; i < section->parameterCount(); ++i) {
      // Parameter ids are indexes into one document's dictionary, so an id of the source means
      // nothing in the fragment. The entry is looked up by name and imported if absent: id 5 in
      // the document may become 0 in the fragment.
      uint16_t id = section->parameterAt(i);
      uint16_t there = target.indexOf(source.nameAt(id));
      if (!target.isValidIndex(there) && !target.importEntry(source, id, &there)) {
        // The node is not in the fragment yet, so nothing else would free it.
        delete newNode_;
        newNode_ = nullptr;
        return refuse();
      }
      section->setParameterAt(i, there);
    }
    // Worked out only after the loop, when every id refers to the fragment's dictionary.
    section->updateEffectiveStatus(target);
  }
  DocLocation start(newNodeFragment_->root(), 0, 0);
  newNodeFragment_->insertNodeAt(start, newNode_);
}

// Without an element argument element_ stays -1, which asks for a second node of the split node's
// own kind. An argument that is given but names no element is refused, not treated as absent.
void SplitElementCommand::parseArguments(CommandRequest& request) {
  Document* doc = document();
  if (!doc) return refuse();
  scripted_ = request.argCursor() != nullptr;
  if (commandNumber() == cmd::kTypingSplit) {
    // Only where the window's typing says Enter splits.
    auto* window = dynamic_cast<DocView*>(view());
    if (!window || !window->splitOnEnter(nullptr)) return refuse();
  }
  splitLocation_ = new DocLocation(view()->selection());
  splitLocation_->collapse(false);
  splitNode_ = splitLocation_->node();
  // The root has no parent to hold a second half beside it.
  if (!splitNode_ || !splitNode_->parent()) return refuse();
  if (commandNumber() == cmd::kTypingSplit) {
    // Below its block the caret stands in inline elements: the block is
    // the node split, where the caret leaves them.
    auto* window = static_cast<DocView*>(view());
    DocNode* block = splitNode_;
    while (block->parent() && !window->showsAsBlock(block)) block = block->parent();
    if (!block->parent()) return refuse();
    // The caret's location changes owner here, and splitLocation_ stays null until splitInlines
    // sets it during the do. With the caret directly in the block, inlineCaret_ stays null and the
    // location serves as it is.
    if (block != splitNode_) {
      inlineCaret_ = splitLocation_;
      splitLocation_ = nullptr;
      splitNode_ = block;
    }
  }
  EditableRules* rules = doc->elementRules();
  std::string name;
  int element = -1;
  bool named = false;
  if (ArgCursor* cursor = request.argCursor()) {
    if (!cursor->atEnd()) {
      named = true;
      if (cursor->peekIsFixnum())
        element = cursor->getInt();
      else if (const char* text = cursor->getString())
        name = text;
      if (failure_pending()) return;
    }
  } else if (const char* text = request.stringArg()) {
    named = true;
    name = text;
  } else if (request.argType() == arg_kind::kShort || request.argType() == arg_kind::kInt) {
    named = true;
    element = request.intArg();
  }
  if (!named) return;
  if (!name.empty()) element = rules ? element_index_by_name(*rules, name.c_str()) : -1;
  // An empty name ends here too, as it leaves element at -1. With 40 elements, 0 to 39 pass.
  if (!rules || element < 0 || element >= rules->elementCount()) return refuse();
  element_ = static_cast<int16_t>(element);
}

int SplitElementCommand::rulesPermission() {
  // Returns before splitLocation_ is used, which may still be null for this command.
  if (commandNumber() == cmd::kTypingSplit) return 2;
  return view()->canSplit(*splitLocation_, element_, true);
}

DocNode* SplitElementCommand::buildElement(int element) const { return new_element_node(*document(), element); }

DocNode* SplitElementCommand::buildSecondNode(DocNode* node, int element) const {
  if (element >= 0) {
    DocNode* second = buildElement(element);
    // Attributes carry over only when the named element is the one being split; another element
    // does not take them.
    if (second->nodeKind() == NodeKind::Element && node->hasAttributeList() && node->elementId() == element)
      static_cast<ElementNode*>(second)->copyAttributesFrom(*static_cast<ElementNode*>(node));
    return second;
  }
  switch (node->nodeKind()) {
    case NodeKind::Comment:
      return new CommentNode();
    case NodeKind::ProcessingInstruction:
      return new ProcessingInstructionNode();
    case NodeKind::PlainElement:
      return new PlainElementNode(node->elementId());
    case NodeKind::Element: {
      auto* second = new ElementNode(node->elementId());
      second->copyAttributesFrom(*static_cast<ElementNode*>(node));
      return second;
    }
    case NodeKind::TablePart: {
      auto* part = static_cast<TablePartNode*>(node);
      auto* second = new TablePartNode(part->elementId(), part->role());
      second->copyAttributesFrom(*part);
      return second;
    }
    case NodeKind::MarkedSection:
      return static_cast<MarkedSectionNode*>(node)->copy();
    // These kinds give null, on which readArguments refuses the command and splitInlines takes
    // back what it has split.
    case NodeKind::Container:
    case NodeKind::Generated:
    case NodeKind::EntityRef:
    case NodeKind::CharRef:
    case NodeKind::Text:
    case NodeKind::Root:
    case NodeKind::Typing:
    case NodeKind::Affix:
      return nullptr;
  }
  return nullptr;
}

// True only for nodes of kind Element, which the cast to ElementNode in insertRequiredElements
// relies on.
bool SplitElementCommand::wantsAttributes(const DocNode* node) const {
  if (scripted_ || !node || node->nodeKind() != NodeKind::Element) return false;
  EditableRules* rules = document()->elementRules();
  return rules && rules->hasRequiredAttributes(node->elementId());
}

bool SplitElementCommand::askAboutRequiredAttributes(ElementNode* element, bool ask) {
  // Stopping is the default: without a question to put, the dialog opens at once.
  bool stopped = true;
  if (ask && element) {
    EditableRules* rules = document()->elementRules();
    const char* name = rules ? rules->elementName(element->elementId()) : nullptr;
    std::string first = "Element " + std::string(name ? name : "") + " has required attributes.";
    const char* lines[] = {first.c_str(), "Would you like to stop now and edit its attributes",
                           "or continue inserting required elements?", nullptr};
    stopped = ask_want_to_cancel(lines, "Stop and edit", "Continue") == 0;
  }
  if (stopped) open_registry_dialog(dlg::kElementAttributes);
  return stopped;
}

int SplitElementCommand::requiredAt(const DocLocation& location) const {
  RulesChecker& checker = document()->rulesChecker();
  const EditableRules* rules = checker.rules();
  if (!rules) return -1;
  int required = -1;
  // A failure in the checker is dropped and counts as nothing required, so the split itself still
  // goes through.
  catch_frame(
      [&] {
        checker.setSelection(location);
        RulesCheckState out(9, rules);
        checker.requiredElement(out);
        if (out.count() > 0) required = out.symbol(0);
      },
      [] { set_pending_failure(nullptr); });
  return required >= 0 && required < rules->elementCount() ? required : -1;
}

void SplitElementCommand::select(const DocLocation& location) {
  delete caret_;
  // Cleared before the allocation, so that a throwing new leaves no dangling pointer for the
  // destructor.
  caret_ = nullptr;
  caret_ = new DocLocation(location);
  view()->setSelection(location);
}

void SplitElementCommand::insertRequiredElements() {
  bool firstEmpty = content_span(splitNode_) == 0;
  bool secondEmpty = content_span(newNode_) == 0;
  // With the caret at the end of the text the second half is empty and gets filled; at the start
  // it is the first. If both are empty, the second is chosen.
  DocNode* half = secondEmpty ? newNode_ : splitNode_;
  DocLocation location(half, 0, 0);
  if (!firstEmpty && !secondEmpty) {
    select(DocLocation(newNode_, 0, 0));
    return;
  }
  // Tells doIt that the caret and the attribute questions are dealt with here.
  mayAsk_ = false;
  bool include = getrc_bool("include_required_elements", true);
  DocNode* last = half;
  // Each pass finds the next required element before asking about the last one, so the question
  // appears only if there is more to insert. If the half requires A and A requires B, A goes into
  // the half, B into A, and the loop ends when B requires nothing.
  for (;;) {
    DocNode* node = include ? requiredElement(location) : nullptr;
    if (wantsAttributes(last) && askAboutRequiredAttributes(static_cast<ElementNode*>(last), node != nullptr)) {
      // Not inserted yet, so still owned here.
      delete node;
      break;
    }
    if (!node) break;
    std::unique_ptr<Document> holder(makeFragmentDocument());
    DocLocation inHolder(holder->root(), 0, 0);
    holder->insertNodeAt(inHolder, node);
    DocLocation whole(holder->root(), 0, content_span(holder->root()));
    DocLocation at(location);
    view()->swapWithFragment(at, whole, holder.get(), nullptr);
    // Only the outermost inserted node is kept: the later ones are nested in it, so undo removes
    // them all with one swap.
    if (!firstRequired_) {
      firstRequired_ = node;
      firstRequiredParent_ = half;
    }
    location.set(0, 0, node);
    last = node;
  }
  selectAfterRequired(location);
}

DocNode* SplitElementCommand::requiredElement(const DocLocation& location) {
  int required = requiredAt(location);
  return required >= 0 ? buildElement(required) : nullptr;
}

// Climbs from the caret to the block, turning the place into one in the parent at each level. With
// the caret at 3 in an inline "abcdef" that is child 1 of the block, "def" moves to a second
// inline at index 2, and the block is then split at 2.
void SplitElementCommand::splitInlines() {
  DocLocation at(*inlineCaret_);
  DocNode* node = at.node();
  while (node != splitNode_) {
    DocNode* parent = node->parent();
    const uint32_t offset = at.start();
    if (offset == 0) {
      // At its start the element goes whole into the second half.
      if (!caretTarget_) caretTarget_ = node;
      at.set(node->index(), node->index(), parent);
    } else if (offset >= content_span(node)) {
      at.set(node->index() + 1, node->index() + 1, parent);
    } else {
      DocNode* second = buildSecondNode(node, -1);
      if (!second) {
        // Nothing is left half done.
        undoInlineSplits();
        for (InlineSplit& split : inlineSplits_) {
          delete split.at;
          delete split.fragment;
        }
        inlineSplits_.clear();
        caretTarget_ = nullptr;
        return refuse();
      }
      InlineSplit split{new DocLocation(at), makeFragmentDocument(), second};
      inlineSplits_.push_back(split);
      DocLocation inFragment(split.fragment->root(), 0, 0);
      split.fragment->insertNodeAt(inFragment, second);
      DocLocation secondAt(second, 0, 0);
      view()->splitWith(at, secondAt, split.fragment);
      if (!caretTarget_) caretTarget_ = second;
      at.set(second->index(), second->index(), parent);
    }
    node = parent;
  }
  // inlineCaret_ is kept besides, as undo puts the caret back there.
  splitLocation_ = new DocLocation(at);
}

// Innermost first, as in the do: each outer location was recorded with the inner splits already
// made.
void SplitElementCommand::redoInlineSplits() {
  for (InlineSplit& split : inlineSplits_) {
    DocLocation at(*split.at);
    DocLocation secondAt(split.second, 0, 0);
    view()->splitWith(at, secondAt, split.fragment);
  }
}

void SplitElementCommand::undoInlineSplits() {
  // Outermost first, so that each join finds the tree as its split left it.
  for (auto split = inlineSplits_.rbegin(); split != inlineSplits_.rend(); ++split) {
    DocLocation second(split->second, 0, 0);
    DocLocation back(split->fragment->root(), 0, 0);
    view()->joinWithPrevious(second, back, split->fragment);
  }
}

// Works on copies, so the stored location still serves redo and the caret after undo.
void SplitElementCommand::splitAtLocation() {
  // The part after the location goes into the second node, which leaves
  // its fragment for the tree.
  DocLocation at(*splitLocation_);
  DocLocation second(newNode_, 0, 0);
  view()->splitWith(at, second, newNodeFragment_);
}

void SplitElementCommand::doIt() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  catch_frame(
      [&] {
        // Has to run first, because it provides the splitLocation_ that splitAtLocation reads.
        if (inlineCaret_) splitInlines();
        splitAtLocation();
        insertRequiredElements();
        // Both halves kept content: the caret goes on in the inline
        // element it was typing in.
        if (mayAsk_ && caretTarget_) select(DocLocation(caretTarget_, 0, 0));
        if (mayAsk_ && !scripted_ && opensAttributeDialog() && wantsAttributes(newNode_))
          open_registry_dialog(dlg::kElementAttributes);
        EditCommand::doIt();
      },
      [&] { v->endUpdate(true); });
  v->endUpdate(true);
  v->redisplay();
}

void SplitElementCommand::undo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  catch_frame(
      [&] {
        // The required elements go into fragment_ before the halves are joined; otherwise the join
        // would carry them into the first half.
        if (firstRequired_) {
          DocNode* parent = firstRequired_->parent();
          DocLocation range(parent, firstRequired_->index(), firstRequired_->index() + 1);
          DocLocation empty(fragment_->root(), 0, 0);
          v->swapWithFragment(range, empty, fragment_, nullptr);
        }
        DocLocation second(newNode_, 0, 0);
        DocLocation back(newNodeFragment_->root(), 0, 0);
        v->joinWithPrevious(second, back, newNodeFragment_);
        undoInlineSplits();
        refreshRulesState();
        EditCommand::undo();
        // The inline halves are joined again by now, so the original caret inside them is a valid
        // place.
        v->setSelection(inlineCaret_ ? *inlineCaret_ : *splitLocation_);
      },
      [&] { v->endUpdate(true); });
  v->endUpdate(true);
  v->redisplay();
}

void SplitElementCommand::redo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  catch_frame(
      [&] {
        redoInlineSplits();
        splitAtLocation();
        if (firstRequired_) {
          // The parent was stored during the do because firstRequired_ now hangs under the
          // fragment's root. That half is empty again after the split, so offset 0 is the place.
          DocLocation start(firstRequiredParent_, 0, 0);
          DocLocation whole(fragment_->root(), 0, content_span(fragment_->root()));
          v->swapWithFragment(start, whole, fragment_, nullptr);
        }
        // No question is asked again: the caret goes where the do left it, in nodes that the steps
        // above have put back.
        if (caret_) v->setSelection(*caret_);
        refreshRulesState();
        EditCommand::redo();
      },
      [&] { v->endUpdate(true); });
  v->endUpdate(true);
  v->redisplay();
}
