/*
 * Turns a request into one new node, puts that node in a fragment and exchanges the fragment with
 * the selection. parseArguments picks a reader by command number; the reader checks the argument
 * and leaves node_ together with the name, text or code that makeMacroString later writes out.
 * newFragment carries over the entity declarations the node refers to, and doIt, undo and redo run
 * the exchange between beginUpdate and endUpdate. The find forms that only read leave node_ null,
 * and the later steps test for that. nodeInFragment_ tells the clean-up code whether the command
 * still has to delete the node.
 */
#include "commands/elements/insert_element_command.h"

#include <cctype>
#include <cstring>

#include "commands/core/editing_services.h"
#include "commands/entities/marked_section_status.h"
#include "commands/core/window_hooks.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/command/macro_text.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/rules/rules_check_state.h"
#include "document/editing/rules_checked_view.h"
#include "document/rules/rules_checker.h"
#include "document/editing/tag_string_parser.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_readers.h"
#include "libpsi/arg_cursor.h"
#include "libnvlocal/script_obj.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

namespace {

constexpr uint32_t kCommentBlock = 2048;
// The last Unicode code point: 1114111 is accepted as a character code, 1114112 is refused.
constexpr uint32_t kLargestCode = 0x10FFFF;

// Callers leave with "return refuse()", so nothing after the refusal runs in them.
void refuse() { raise_failure(&cancel_failure()); }

// The function characters a character reference may name ("&#RE;"); any
// other name would be written as a reference that does not read back.
const char* function_name(const std::string& name) {
  // Compares without regard to case and returns the literal from the list, so "space" comes back
  // as "SPACE" and the pointer stays valid after the argument is gone. The length test first keeps
  // "RES" from matching "RE".
  for (const char* known : {"RE", "RS", "SPACE", "TAB"}) {
    size_t n = std::strlen(known);
    if (name.size() != n) continue;
    bool same = true;
    // The cast matters: toupper is undefined for a negative char other than EOF, which bytes above
    // 127 can be.
    for (size_t i = 0; i < n && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == known[i];
    if (same) return known;
  }
  return nullptr;
}

// Climbs to the topmost ancestor and compares it with the document's root. A node still in a
// fragment ends at the fragment's root and gives false.
bool in_tree_of(const DocNode* node, const Document* doc) {
  if (!node || !doc) return false;
  while (node->parent()) node = node->parent();
  return node == doc->root();
}

}  // namespace

// kReplace is turned into kInsertEntity before the base class sees the number, so the switches
// below need no case for it.
InsertElementCommand::InsertElementCommand(int16_t number, RulesCheckedView* view)
    : ElementCommand(number == cmd::kReplace ? cmd::kInsertEntity : number, view) {
  // The find tools' forms that only read and declare change nothing.
  if (commandNumber() == cmd::kInsertAllElements || commandNumber() == cmd::kReplaceAllEntities) {
    setCausesChange(false);
    setUndoable(false);
  }
}

// Once newFragment has put the node into a tree, that tree owns it; deleting it here as well would
// free it twice.
InsertElementCommand::~InsertElementCommand() {
  if (!nodeInFragment_) delete node_;
}

// ---- reading ----

void InsertElementCommand::readArguments(CommandRequest& request) {
  // The failure travels on after the clean-up.
  catch_frame([&] { ElementCommand::readArguments(request); },
              [&] {
                if (!nodeInFragment_) delete node_;
                // Cleared so that the destructor does not delete the node a second time.
                node_ = nullptr;
                removeOwnDeclaration();
                // The other commands end quietly here. A refused replacement from the find tools
                // beeps, and shows its message only when no script is running.
                if (commandNumber() != cmd::kInsertElementFromFind) return;
                beep_refusal();
                if (!scripted_) report_replacement_not_allowed();
              });
}

void InsertElementCommand::parseArguments(CommandRequest& request) {
  // Set before anything can refuse, because the clean-up in readArguments reads scripted_ to
  // decide whether to show a message.
  scripted_ = request.argCursor() != nullptr;
  hasArgumentList_ = scripted_;
  if (!document()) return refuse();
  copyViewSelection();
  // The forms listed here keep the whole range: a find match is replaced as a whole, and
  // insert-comment turns the range into its text. The remaining forms collapse to the active end,
  // so they insert beside the selected content and do not replace it.
  switch (commandNumber()) {
    case cmd::kInsertAllElements:
    case cmd::kFindThenInsertElement:
    case cmd::kReplaceAllEntities:
    case cmd::kFindAndReplaceEntities:
    case cmd::kInsertComment:
    case cmd::kInsertElementFromFind:
      break;
    default:
      selection_->collapse(selection_->activeEnd() != 0);
      break;
  }
  switch (commandNumber()) {
    case cmd::kInsertAllElements:
    case cmd::kFindThenInsertElement:
    case cmd::kInsertElement:
    case cmd::kInsertElementFromFind:
    case cmd::kInsertElementWithReq:
      return readElement(request);
    case cmd::kReplaceAllEntities:
    case cmd::kFindAndReplaceEntities:
    case cmd::kInsertEntity:
      return readEntity(request);
    case cmd::kInsertCharRef:
      return readCharacterReference(request);
    case cmd::kInsertComment:
      // Remembered before the insertion: perform shows comments if they were hidden, and undo
      // hides them again on the strength of this flag.
      commentsWereHidden_ = view_comments_hidden(view());
      node_ = new CommentNode();
      return;
    case cmd::kInsertMarkedSection:
      return readMarkedSection(request);
    case cmd::kInsertProcessingInstruction:
      node_ = new ProcessingInstructionNode();
      return;
    default:
      return refuse();
  }
}

// The result stays in the view's tag parser, where callers fetch it with firstItem(). A later
// parse takes its place, so whatever is needed from the first one must be read before.
bool InsertElementCommand::parseFindText(const std::string& text) {
  if (view()->parseTagString(text.c_str()) <= 0) return false;
  TagStringItem* item = view()->tagParser()->firstItem();
  return item != nullptr;
}

// Every accepted form of the argument is first reduced to a name in elementName_, and that name is
// looked up in the document's rules to give element_. The tag string forms also keep the text in
// findText_, for the attribute patterns and the macro.
void InsertElementCommand::readElement(CommandRequest& request) {
  int16_t number = commandNumber();
  bool tagString = number == cmd::kInsertAllElements || number == cmd::kFindThenInsertElement || number == cmd::kInsertElementFromFind;
  EditableRules* rules = document()->elementRules();
  element_ = -1;
  if (ArgCursor* cursor = request.argCursor()) {
    if (tagString) {
      const char* text = cursor->getString();
      if (failure_pending()) return;
      findText_ = text ? text : "";
      if (!parseFindText(findText_)) return refuse();
      elementName_ = view()->tagParser()->firstItem()->name();
    } else if (cursor->peekIsFixnum()) {
      // A number is exchanged for its name at once, so the recorded macro holds the name and does
      // not depend on the element's position in the rules.
      int32_t id = cursor->getInt();
      const char* name = rules ? rules->elementName(id) : nullptr;
      if (!name || id < 0) return refuse();
      elementName_ = name;
    } else {
      const char* name = cursor->getString();
      if (failure_pending()) return;
      elementName_ = name ? name : "";
    }
  } else if (const char* text = request.stringArg()) {
    // The find tools hand over their tag string; other callers a name.
    elementName_ = text;
    if (tagString) {
      findText_ = text;
      if (text[0] == '<') {
        if (!parseFindText(findText_)) return refuse();
        elementName_ = view()->tagParser()->firstItem()->name();
      }
    }
  } else if (request.argType() == arg_kind::kObject && request.argPointer()) {
    const char* name = static_cast<ScriptObj*>(request.argPointer())->describe();
    elementName_ = name ? name : "";
  } else {
    return refuse();
  }
  element_ = rules && !elementName_.empty() ? element_index_by_name(*rules, elementName_.c_str()) : -1;
  if (element_ < 0) return refuse();
  // This form ends with the element identified and node_ null, which makes doIt skip the exchange.
  if (number == cmd::kInsertAllElements) return;
  node_ = buildElement(element_);
  if (number != cmd::kFindThenInsertElement && number != cmd::kInsertElementFromFind) return;
  // The find dialog's replacement substitution applies to the tag string
  // first; a changed text is parsed in place of the first.
  bool parsed = findText_[0] == '<';
  auto substitute = editing_services().walkerReplacement;
  std::string replaced;
  // The hook may be absent. findText_ keeps the text from before the substitution, so that is what
  // the macro records; a replacement equal to it needs no second parse.
  if (substitute && !findText_.empty() && substitute(view(), findText_.c_str(), replaced) && replaced != findText_) {
    if (!parseFindText(replaced)) {
      TagStringParser* parser = view()->tagParser();
      if (!scripted_ && parser) report_replace_error(parser->errorMessage(), parser->errorOffset());
      return refuse();
    }
    parsed = true;
  }
  if (!parsed) return;
  TagStringItem* item = view()->tagParser()->firstItem();
  // node_ was built as element_ before the substitution. If the replaced text now names another
  // element, its patterns would belong to a different type, so the command is refused.
  if (item->element() != element_) return refuse();
  // The kind is tested first because the patterns are applied through a cast to ElementNode.
  if (node_->nodeKind() == NodeKind::Element) item->applyPatterns(*static_cast<ElementNode*>(node_), BuilderAttributeRules(*rules));
}

DocNode* InsertElementCommand::buildElement(int element) const { return new_element_node(*document(), element); }

// Finds the entity's name in the request and looks it up. An entity the document already has is
// used by its index; one known only from the rules' sets is declared in the document first. The
// reference node is built on the resulting index.
void InsertElementCommand::readEntity(CommandRequest& request) {
  Document* doc = document();
  EntityTable& table = doc->entities();
  std::string name;
  if (ArgCursor* cursor = request.argCursor()) {
    const char* text = cursor->getString();
    if (failure_pending()) return;
    if (commandNumber() == cmd::kInsertEntity) {
      name = text ? text : "";
    } else {
      findText_ = text ? text : "";
      if (!parseFindText(findText_)) return refuse();
      TagStringItem* item = view()->tagParser()->firstItem();
      // The find text may also parse as an element tag, which cannot name an entity.
      if (!item->isEntity()) return refuse();
      name = item->name();
    }
  } else if (const char* text = request.stringArg()) {
    name = text;
  } else if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    const char* chosen = static_cast<EntityChoice*>(request.argPointer())->entityName();
    name = chosen ? chosen : "";
  } else {
    return refuse();
  }
  if (name.empty()) return refuse();
  DeclRef ref = table.refByName(name.c_str());
  if (ref.origin == DeclRef::None) return refuse();
  uint16_t id = 0;
  if (ref.origin == DeclRef::Local) {
    id = static_cast<uint16_t>(ref.localIndex);
  } else {
    // Taken from the rules' entity sets: the command declares it.
    id = table.declare(name.c_str());
    if (id == EntityTable::kNone) return refuse();
    // Recorded before defineFromRef, so that if defining fails, the clean-up in readArguments can
    // find the new entry and remove it.
    declaredEntity_ = true;
    entityIndex_ = id;
    table.defineFromRef(id, ref);
  }
  entityIndex_ = id;
  entityName_ = name;
  // Like insert-all-elements, this form needs the entity's index but no node.
  if (commandNumber() == cmd::kReplaceAllEntities) return;
  node_ = new EntityRefNode(id);
}

// Accepts a function name or a numeric code from a script, a string argument, a dialog choice or
// an integer argument. Exactly one of charName_ and charCode_ describes an accepted reference, and
// makeMacroString tells them apart by whether charName_ is empty.
void InsertElementCommand::readCharacterReference(CommandRequest& request) {
  bool named = false;
  if (ArgCursor* cursor = request.argCursor()) {
    if (cursor->peekIsString()) {
      const char* text = cursor->getString();
      charName_ = text ? text : "";
      named = true;
    } else {
      int32_t code = cursor->getInt();
      // Zero and negative numbers both become 0, which the range test below refuses. Without this,
      // -5 would turn into a huge unsigned value.
      charCode_ = code > 0 ? static_cast<uint32_t>(code) : 0;
    }
    if (failure_pending()) return;
  } else if (const char* text = request.stringArg()) {
    charName_ = text;
    named = true;
  } else if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    auto* choice = static_cast<CharacterChoice*>(request.argPointer());
    if (const char* text = choice->referenceText()) {
      charName_ = text;
      named = true;
    } else {
      charCode_ = choice->characterCode();
    }
  } else if (request.argType() == arg_kind::kInt || request.argType() == arg_kind::kShort) {
    int32_t code = request.intArg();
    charCode_ = code > 0 ? static_cast<uint32_t>(code) : 0;
  } else {
    return refuse();
  }
  // The reference is written as "&#" name-or-code ";": only a name or a
  // code that reads back as the same reference is taken.
  if (named) {
    const char* function = function_name(charName_);
    if (!function) return refuse();
    // The upper-case form replaces what was typed, so "re" is recorded in the macro as "RE".
    charName_ = function;
    node_ = CharRefNode::fromName(function);
    return;
  }
  if (charCode_ == 0 || charCode_ > kLargestCode) return refuse();
  auto* node = new CharRefNode();
  node->setCode(charCode_);
  node_ = node;
}

// Reads a status followed by parameter entity names. A script gives the status as a number, an
// empty list (which leaves it 0) or a form that arg_marked_section_status reads; the names follow
// either as a count and strings or as one list. A dialog supplies both through its choice object.
void InsertElementCommand::readMarkedSection(CommandRequest& request) {
  NameDictionary& parameters = document()->parameterEntities();
  status_ = 0;
  // Ids and names are appended together, so the two vectors stay the same length and in the same
  // order. A null name is skipped, and a repeated name is kept twice.
  auto take = [&](const char* name) {
    if (!name) return;
    uint16_t id = parameters.indexOf(name);
    if (!parameters.isValidIndex(id)) return;  // only declared entities are kept
    parameterIds_.push_back(id);
    parameterNames_.emplace_back(name);
  };
  if (ArgCursor* cursor = request.argCursor()) {
    if (!cursor->atEnd()) {
      if (cursor->peekIsFixnum())
        status_ = static_cast<uint16_t>(cursor->getInt());
      else if (cursor->peekIsList() && cursor->peekListLength() == 0)
        cursor->next();
      else
        status_ = arg_marked_section_status(*cursor);
    }
    if (failure_pending()) return;
    if (!cursor->atEnd()) {
      if (cursor->peekIsFixnum()) {
        // The recorded form: a count, then the names.
        int32_t count = cursor->getInt();
        // The count is an upper limit: with a count of 3 and two names left, two are taken, and a
        // negative count takes none.
        for (int32_t i = 0; i < count && !failure_pending() && !cursor->atEnd(); ++i) take(cursor->getString());
      } else {
        cursor->enterList();
        while (!failure_pending() && !cursor->atEnd()) take(cursor->getString());
        if (!failure_pending()) cursor->leaveList();
      }
    }
    if (failure_pending()) return;
  } else if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    auto* choice = static_cast<MarkedSectionChoice*>(request.argPointer());
    status_ = choice->statusFlags();
    const uint16_t* chosen = choice->selectedEntityIds();
    for (int i = 0; chosen && i < choice->selectedEntityCount(); ++i)
      if (parameters.isValidIndex(chosen[i])) take(parameters.nameAt(chosen[i]));
  } else {
    return refuse();
  }
  // Whatever the source, bits outside the known status flags are dropped here, before the node and
  // the macro use the value.
  status_ &= ms_status::kAll;
  auto* node = new MarkedSectionNode();
  // The parameters are not set yet: their ids belong to the document's dictionary, while the node
  // will first live in the fragment, which has its own. newFragment translates them.
  node->setDeclaredStatus(status_);
  node_ = node;
}

// ---- permission and fragment ----

int InsertElementCommand::rulesPermission() {
  takeSelectionIfNone();
  // The question depends on what goes in: an element is checked by its type, a reference by the
  // command, and the other markup by whether the container takes elements. The forms that build no
  // node get a fixed answer.
  switch (commandNumber()) {
    case cmd::kFindThenInsertElement:
    case cmd::kInsertElement:
    case cmd::kInsertElementFromFind:
    case cmd::kInsertElementWithReq:
      return view()->canInsert(*selection_, element_, true);
    case cmd::kFindAndReplaceEntities:
    case cmd::kInsertCharRef:
    case cmd::kInsertEntity:
      return view()->canInsertReference(*selection_, commandNumber(), true);
    case cmd::kInsertComment:
    case cmd::kInsertMarkedSection:
    case cmd::kInsertProcessingInstruction:
      return view()->containerTakesElements(*selection_, true);
    default:
      return 2;
  }
}

void InsertElementCommand::newFragment() {
  // The base call comes first because fragment_ is used straight after it.
  ElementCommand::newFragment();
  if (!node_) return;
  Document* doc = document();
  Document* fragment = fragment_;
  // The declarations the node uses come along into the fragment.
  if (node_->nodeKind() == NodeKind::EntityRef) {
    // An entity id is an index into one document's table. The import reports the index in the
    // fragment's table, and the node is changed to match: the same entity may be 7 in one and 0 in
    // the other.
    uint16_t there = 0;
    auto* ref = static_cast<EntityRefNode*>(node_);
    fragment->entities().importEntity(doc->entities(), ref->entityId(), &there);
    ref->setEntityId(there);
  } else if (node_->nodeKind() == NodeKind::MarkedSection) {
    auto* section = static_cast<MarkedSectionNode*>(node_);
    NameDictionary& target = fragment->parameterEntities();
    std::vector<uint16_t> local;
    // A name the fragment already has is reused, otherwise its entry is imported; one that cannot
    // be imported is left out. The node's count therefore comes from the ids collected in local,
    // not from parameterIds_.
    for (uint16_t id : parameterIds_) {
      uint16_t there = target.indexOf(doc->parameterEntities().nameAt(id));
      if (!target.isValidIndex(there) && !target.importEntry(doc->parameterEntities(), id, &there)) continue;
      local.push_back(there);
    }
    section->setParameterCount(static_cast<uint32_t>(local.size()));
    for (size_t i = 0; i < local.size(); ++i) section->setParameterAt(static_cast<uint32_t>(i), local[i]);
    // Done after the parameters are set, since the effective status is worked out against the
    // fragment's dictionary.
    section->updateEffectiveStatus(target);
  } else if (node_->nodeKind() == NodeKind::Comment && selection_ && !selection_->isCaret()) {
    commentText(node_);
  }
  DocLocation start(fragment->root(), 0, 0);
  fragment->insertNodeAt(start, node_);
  // Set only after the insertion: until then the command owns the node and must delete it if
  // something fails.
  nodeInFragment_ = true;
}

// The selection's markup becomes the comment's text, so that the comment
// comments it out.  Markup holding "--" would end the comment early when
// the page is written and come back live on the next import: refused.
// Markup that could not be written whole is refused too: an empty or cut
// comment in place of the selection would lose its content.
void InsertElementCommand::commentText(DocNode* comment) {
  Document* doc = document();
  MemoryStream out(kCommentBlock);
  bool written = catch_frame(
      [&] {
        DocWriter writer(WriterDocument::of(*doc), *selection_);
        writer.setPrologFlags(0);
        writer.writeTo(out);
      },
      [] { set_pending_failure(nullptr); });
  if (!written || failure_pending()) {
    // The writer's own failure is cleared so that the refusal is raised in its place.
    set_pending_failure(nullptr);
    return refuse();
  }
  std::string text(out.data(), out.length());
  // A selection that already contains a comment is caught here as well, because comment delimiters
  // contain the two hyphens.
  if (text.find("--") != std::string::npos) {
    beep_refusal();
    return refuse();
  }
  static_cast<TextNode*>(comment)->setText(CountedString(text.c_str()));
}

// ---- doing ----

bool InsertElementCommand::wantsQuestion(const DocNode* node) const {
  // Scripts are never interrupted. For elements inserted by hand, required attributes bring the
  // question whatever the setting says; otherwise prompt_for_attrs decides, and it is off by
  // default.
  if (scripted_ || !node || node->nodeKind() != NodeKind::Element) return false;
  EditableRules* rules = document()->elementRules();
  if (rules && rules->hasRequiredAttributes(node->elementId())) return true;
  return getrc_bool("prompt_for_attrs", false);
}

bool InsertElementCommand::askAboutRequiredAttributes(ElementNode* element, bool ask) {
  // Starts as true so that a call without the question goes straight to opening the dialog;
  // perform relies on this.
  bool stopped = true;
  if (ask && element) {
    EditableRules* rules = document()->elementRules();
    const char* name = rules ? rules->elementName(element->elementId()) : nullptr;
    bool required = rules && rules->hasRequiredAttributes(element->elementId());
    std::string first = "Element " + std::string(name ? name : "") + " has " + (required ? "required " : "") +
                        "attributes.";
    const char* lines[] = {first.c_str(), "Would you like to stop now and edit its attributes",
                           "or continue inserting required elements?", nullptr};
    stopped = ask_want_to_cancel(lines, "Stop and edit", "Continue") == 0;
  }
  if (stopped) {
    open_registry_dialog(dlg::kElementAttributes);
    // Read later by putsCaretAfter, which then leaves the caret at the element being edited.
    openedAttributes_ = true;
  }
  return stopped;
}

void InsertElementCommand::placeCaret(bool redoing) {
  int16_t number = commandNumber();
  // Only a node that is now in the document can hold the caret; one left in a fragment would give
  // a location in the wrong tree.
  if (number == cmd::kFindAndReplaceEntities || !node_ || !in_tree_of(node_, document())) return;
  DocLocation place(node_, 0, 0);
  if (number == cmd::kInsertCharRef || number == cmd::kInsertEntity) {
    // A reference has no content to put the caret into, so it goes behind the node.
    place.setAfterNode();
  } else {
    DocNode* inside = node_;
    // Redoing brings the whole chain back in one exchange, so the caret walks down from the first
    // node through first children for as long as they are elements. With a section holding a title
    // that holds text, it ends in the title.
    if (redoing && number == cmd::kInsertElementWithReq && top_) {
      inside = top_;
      while (inside->firstChild() && inside->firstChild()->isElement()) inside = inside->firstChild();
    }
    place.setAtStartOfContent(inside, true);
  }
  view()->setSelection(place);
}

// The exchange comes first, since placing the caret, asking for attributes and hiding a section
// all work on a node that is already in the document.
void InsertElementCommand::perform(bool first) {
  ElementCommand::perform();
  if (isEntityForm()) refresh_entity_dialog();
  placeCaret(!first);
  int16_t number = commandNumber();
  if (number == cmd::kInsertComment && commentsWereHidden_) set_view_comments_shown(view(), true);
  // Passing false opens the attributes dialog without a question. insert-element-with-req is left
  // out because requiredLoop does its own asking between steps, and a redo does not open the
  // dialog because first is false.
  if (first && !scripted_ && (number == cmd::kInsertElement || number == cmd::kInsertElementFromFind) && node_ &&
      node_->nodeKind() == NodeKind::Element)
    askAboutRequiredAttributes(static_cast<ElementNode*>(node_), false);
  if (number == cmd::kInsertMarkedSection && node_) {
    auto* section = static_cast<MarkedSectionNode*>(node_);
    if ((section->effectiveStatus() & ms_status::kIgnore) && !view()->showsIgnoredSections())
      hide_view_node(view(), node_);
  }
}

bool InsertElementCommand::isEntityForm() const {
  int16_t number = commandNumber();
  return number == cmd::kReplaceAllEntities || number == cmd::kFindAndReplaceEntities || number == cmd::kInsertEntity;
}

// Judged by what the view has selected after the insertion, not by node_. An element the rules
// declare empty can take no text, so the caret is better placed behind it.
bool InsertElementCommand::putsCaretAfter() const {
  DocNode* selected = view()->selection().node();
  if (!selected || !selected->isElement()) return false;
  if (selected->nodeKind() == NodeKind::Element && openedAttributes_) return false;  // the attributes dialog edits it
  RulesChecker& checker = document()->rulesChecker();
  return checker.rules() && checker.isEmptyElement(selected);
}

// Puts the rules checker at the start of the node's content and asks what must come there. The
// result is an element index, or -1 when there are no rules, nothing is required or the check
// fails; a failure is cleared and merely ends the chain.
int InsertElementCommand::requiredInside(DocNode* node) const {
  RulesChecker& checker = document()->rulesChecker();
  const EditableRules* rules = checker.rules();
  if (!rules) return -1;
  int required = -1;
  DocLocation at(node, 0, 0);
  at.setAtStartOfContent(node, true);
  catch_frame(
      [&] {
        checker.setSelection(at);
        RulesCheckState out(9, rules);
        checker.requiredElement(out);
        if (out.count() > 0) required = out.symbol(0);
      },
      [] { set_pending_failure(nullptr); });
  // A symbol may lie outside the element range: with 40 elements, 0 to 39 pass and anything higher
  // counts as nothing required.
  return required >= 0 && required < rules->elementCount() ? required : -1;
}

// Keeps requiredLoop finite. If a list requires an item and an item requires a list, the chain is
// list, item; the next list is found at top_ and the loop stops.
bool InsertElementCommand::onFirstChildChain(int element) const {
  for (const DocNode* n = top_; n; n = n->firstChild())
    if (n->elementId() == element) return true;
  return false;
}

void InsertElementCommand::requiredLoop() {
  bool ask = wantsQuestion(node_);
  Document* setAside = nullptr;
  top_ = nullptr;
  // Each pass inserts the prepared node, then prepares the next before asking about the one just
  // inserted. For a section that requires a title, the first pass inserts the section and prepares
  // the title; the second inserts the title, finds nothing more required and leaves.
  for (;;) {
    perform(top_ == nullptr);
    if (!top_) top_ = node_;
    DocNode* previous = node_;
    bool askPrevious = ask;
    int required = requiredInside(previous);
    if (required >= 0 && onFirstChildChain(required)) required = -1;
    if (required >= 0) {
      // The first exchange's fragment holds what the selection held; the
      // later ones hold nothing and go.
      if (!setAside) {
        // Taken out of fragment_ before newFragment runs for the next node, because undo needs
        // this content at the end.
        setAside = fragment_;
        fragment_ = nullptr;
      }
      node_ = buildElement(required);
      // The command owns the freshly built node until newFragment has inserted it.
      nodeInFragment_ = false;
      ask = wantsQuestion(node_);
      // perform has just put the caret inside the previous element, so copying the view's
      // selection makes that the place for the next one.
      copyViewSelection();
      newFragment();
    }
    // The cast holds because askPrevious is true only when wantsQuestion found an Element node.
    if (askPrevious && askAboutRequiredAttributes(static_cast<ElementNode*>(previous), true)) {
      if (required >= 0) {
        delete fragment_;  // with the element not inserted
        fragment_ = nullptr;
        // The prepared node went with its fragment, so node_ must return to the last one actually
        // inserted or it would point to freed memory.
        node_ = previous;
      }
      break;
    }
    if (required < 0) break;
  }
  // Called once for the whole chain, after the last exchange, so that the chain counts as a single
  // command.
  EditCommand::doIt();
  // The selection is widened to the whole first node. The next exchange then lifts out the
  // complete chain and puts back what setAside holds, so one undo removes everything.
  DocLocation whole(top_, 0, 0);
  whole.selectNode();
  delete selection_;
  // Cleared before the allocation, so a failure there cannot leave a pointer to the deleted
  // location.
  selection_ = nullptr;
  selection_ = new DocLocation(whole);
  // Null when no second element was prepared; fragment_ is then still the one from the first
  // exchange.
  if (setAside) {
    delete fragment_;
    fragment_ = setAside;
  }
  nodeInFragment_ = true;
}

void InsertElementCommand::doIt() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  // beginUpdate is paired on both routes: the handler ends the update after a failure, and the
  // last lines do so after success.
  bool done = catch_frame(
      [&] {
        if (!node_) {
          EditCommand::doIt();  // the find tools' reading forms
          return;
        }
        if (insertsRequired()) {
          requiredLoop();
          return;
        }
        perform(true);
        EditCommand::doIt();
      },
      [&] { v->endUpdate(true); });
  if (!done) return;
  if (node_ && putsCaretAfter()) {
    DocLocation after(v->selection().node(), 0, 0);
    after.setAfterNode();
    v->setSelection(after);
    reselect_view(v);
  }
  v->endUpdate(true);
  v->redisplay();
}

void InsertElementCommand::undo() {
  RulesCheckedView* v = view();
  Document* doc = document();
  v->beginUpdate();
  bool done = catch_frame(
      [&] {
        // Calls the base exchange directly, not this class's perform, so undoing neither moves the
        // caret into the node nor opens a dialog.
        ElementCommand::perform();
        if (commandNumber() == cmd::kInsertComment && commentsWereHidden_) set_view_comments_shown(v, false);
        if (commandNumber() == cmd::kInsertEntity) {
          // Must follow the exchange: only when the reference has left the document can its use
          // count fall to zero. An entity referred to elsewhere stays visible.
          if (ownDeclarationUnused()) doc->entities().hideEntry(static_cast<uint16_t>(entityIndex_));
          refresh_entity_dialog();
          if (entityIndex_ >= 0 && doc->entities().isInternal(static_cast<uint16_t>(entityIndex_)))
            rebind_text_entity_dialog(v);
        }
        EditCommand::undo();
        v->redisplay();
      },
      [&] { v->endUpdate(true); });
  if (done) v->endUpdate(true);
}

void InsertElementCommand::redo() {
  RulesCheckedView* v = view();
  Document* doc = document();
  v->beginUpdate();
  bool done = catch_frame(
      [&] {
        // The mirror of undo: the hidden entry comes back before the exchange, so the returning
        // reference finds its declaration in place.
        if (commandNumber() == cmd::kInsertEntity && ownDeclarationUnused()) {
          doc->entities().restoreEntry(static_cast<uint16_t>(entityIndex_));
          refresh_entity_dialog();
        }
        perform(false);
        EditCommand::redo();
        v->redisplay();
      },
      [&] { v->endUpdate(true); });
  if (done) v->endUpdate(true);
}

// Hidden entries count as well as live ones, since redo and release must recognise the entry that
// undo hid. The index is tested for being negative before it is cast to an unsigned id.
bool InsertElementCommand::ownDeclarationUnused() const {
  if (!declaredEntity_ || entityIndex_ < 0 || !document()) return false;
  const EntityTable& table = document()->entities();
  auto id = static_cast<uint16_t>(entityIndex_);
  if (!table.isLive(id) && !table.isHidden(id)) return false;
  return !table.isLocal(id) && table.useCount(id) == 0;
}

void InsertElementCommand::removeOwnDeclaration() {
  if (ownDeclarationUnused()) document()->entities().remove(static_cast<uint16_t>(entityIndex_));
  // Cleared even when the entry is kept because it is in use, so a later call leaves it alone.
  declaredEntity_ = false;
}

void InsertElementCommand::release() {
  // Done before the base release. The find forms do not come here, so an entity they declared
  // stays in the document.
  if (commandNumber() == cmd::kInsertEntity) removeOwnDeclaration();
  EditCommand::release();
}

// Writes the call in a form that the readers above accept again: names and find texts as strings,
// codes and status as plain numbers.
std::string InsertElementCommand::makeMacroString() {
  const char* name = commandName();
  switch (commandNumber()) {
    case cmd::kInsertCharRef:
      if (!charName_.empty()) return format_command_call(name, charName_.c_str(), true);
      return format_command_call(name, std::to_string(charCode_).c_str(), false);
    case cmd::kInsertElement:
    case cmd::kInsertElementWithReq:
      return format_command_call(name, elementName_.c_str(), true);
    case cmd::kInsertElementFromFind:
      return format_command_call(name, findText_.c_str(), true);
    case cmd::kInsertEntity:
      return format_command_call(name, entityName_.c_str(), true);
    case cmd::kInsertMarkedSection: {
      // A status of 0 with entities a and b gives 0 2 "a" "b", which readMarkedSection reads as
      // status, count and names. Without names the status stands alone.
      std::string argument = std::to_string(status_);
      if (!parameterNames_.empty()) {
        argument += ' ';
        argument += std::to_string(parameterNames_.size());
        // Escaped like every quoted macro argument: a name cannot end the
        // string early.
        for (const std::string& p : parameterNames_) {
          argument += " \"";
          argument += escape_macro_string(p.c_str());
          argument += '"';
        }
      }
      return format_command_call(name, argument.c_str(), false);
    }
    default:
      return format_command_call(name, nullptr, false);
  }
}
