/*
 * Rewrites or answers toolbar, list, alignment and font requests according to the selection and
 * the document's rules. A toolbar element button has its command number changed in place after a
 * series of quiet rules questions, sometimes sending a sub-request first to make a container. Font
 * and alignment requests pick a target node and hand it to a factory from
 * font_command_factories(), where an empty factory means refusal. Choosing a colour ends the
 * current request and offers a fresh one carrying the colour. Request texts are read through
 * request_text, which rewinds the cursor so that later readers see them again.
 */
#include "commands/html/html_request_rewriting.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "commands/html/html_command_dispatcher.h"
#include "document/build/document_builder_attributes.h"
#include "document/build/inline_element_ids.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "gui/toolkit/color_choice.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "views/html/html_view.h"
#include "views/window/toolbar_button_states.h"
#include "views/window/view_shell_hooks.h"

namespace {

// A rules question asked without prompting: the checker's prompt level is
// lowered while it lives.
class QuietRulesQuestion {
 public:
  // The quiet level is paired with this object's lifetime, so the helpers below can return from
  // the middle of an expression and still restore it.
  explicit QuietRulesQuestion(HtmlView& view) : checker_(&view.document()->rulesChecker()) { checker_->beginQuiet(); }
  ~QuietRulesQuestion() { checker_->endQuiet(); }
  QuietRulesQuestion(const QuietRulesQuestion&) = delete;
  QuietRulesQuestion& operator=(const QuietRulesQuestion&) = delete;

 private:
  RulesChecker* checker_;
};

// The rules' answers: 0 refused, 1 allowed after the user turned checking
// off, 2 allowed.  Asked quietly, only 0 and 2 come back.
bool may_insert(HtmlView& view, int element, const DocLocation& at) {
  QuietRulesQuestion quiet(view);
  return element >= 0 && view.canInsert(at, element, true) != 0;
}

bool may_surround(HtmlView& view, int element) {
  QuietRulesQuestion quiet(view);
  return element >= 0 && view.canSurround(view.selection(), element, true) != 0;
}

bool may_surround_without_asking(HtmlView& view, int element) {
  QuietRulesQuestion quiet(view);
  return element >= 0 && view.canSurround(view.selection(), element, true) == 2;
}

bool may_replace_container(HtmlView& view, int element) {
  DocNode* container = view.selection().node();
  // A node without a parent is the top of its tree and has nothing to be replaced in, so it is
  // ruled out before the rules are asked.
  if (!container || !container->isElement() || !container->parent()) return false;
  QuietRulesQuestion quiet(view);
  return view.canReplace(*container, element, true) != 0;
}

// Unlike its neighbours this does not test for a negative id; rewrite_toolbar_insert has already
// returned for one.
bool may_split(HtmlView& view, int element) {
  QuietRulesQuestion quiet(view);
  return view.canSplit(view.selection(), element, true) != 0;
}

// The raised failure does the refusing; the null result lets callers use this as the other arm of
// a conditional expression.
EditCommand* refuse() {
  raise_failure(&cancel_failure());
  return nullptr;
}

bool issue(HtmlView& view, int16_t number, const char* text = nullptr) {
  CommandRequest sub(number);
  if (text) sub.setStringArg(text);
  return send_html_sub_request(view, sub);
}

bool names(const char* text, const char* name) { return text && strcasecmp(text, name) == 0; }

// The TITLE of the HEAD (the first element of the HTML element), selected.
bool select_title(HtmlView& view) {
  // The head is taken by position, not by name: the first child of HTML that is an element,
  // skipping text and other nodes.
  DocNode* html = view.firstElementNamed("HTML");
  DocNode* head = html ? html->firstChild() : nullptr;
  while (head && !head->isElement()) head = head->next();
  int title = view.elementIdByName("TITLE");
  for (DocNode* child = head ? head->firstChild() : nullptr; child; child = child->next()) {
    if (!view.isElement(child, title)) continue;
    // Selects the TITLE as a whole from its parent: at index 2 the range is 2 to 3.
    view.setSelectionAt(head, child->index(), child->index() + 1);
    view.redisplay();
    return true;
  }
  return false;
}

// The ten tests of a toolbar element button, first match wins.
int16_t toolbar_insert_number(HtmlView& view, CommandRequest& request, const std::string& element, int id) {
  const DocLocation& selection = view.selection();
  bool empty = selection.isCaret();
  // Plain insertion is tried for a caret alone. A range, or a caret where the rules refuse the
  // element, falls through to surrounding, changing and splitting.
  if (empty && may_insert(view, id, selection)) return cmd::kInsertElementWithReq;
  if (may_surround(view, id)) return cmd::kSurround;
  if (may_replace_container(view, id)) return cmd::kChange;
  if (may_split(view, id)) return cmd::kSplit;
  bool textLevel = id_list_contains(inline_element_ids(*view.document()), id);
  // A text-level element refused at the caret may still fit inside a paragraph, so a P is inserted
  // first and the original request then goes on as an insertion. If the P fails, the request keeps
  // its toolbar number.
  if (empty && textLevel && may_insert(view, view.pId(), selection)) {
    if (issue(view, cmd::kInsertElement, "P")) return cmd::kInsertElementWithReq;
    return cmd::kInsertFromToolbar;
  }
  if (id == view.liId()) {
    // The cursor has to go first, because request_text prefers it to the string argument and would
    // still read LI instead of UL.
    request.clearArgCursor();
    request.setStringArg("UL");
    return request.commandNumber();
  }
  if (empty && (id == view.dtId() || id == view.ddId())) {
    if (issue(view, cmd::kInsertElement, "DL")) return cmd::kInsertElementWithReq;
    return cmd::kInsertFromToolbar;
  }
  // Selecting the existing TITLE is the whole effect, hence no command is left to run.
  if (names(element.c_str(), "TITLE") && select_title(view)) return cmd::kNoCommand;
  bool list = id == view.ulId() || id == view.olId() || id == view.dlId();
  if (list && !empty && may_insert(view, id, selection)) return cmd::kListDemote;
  return cmd::kInsertFromToolbar;
}

EditCommand* change_one_attr(HtmlView& view, CommandRequest& request, const OneAttributeChange& change) {
  auto make = font_command_factories().changeOneAttr;
  return make ? make(view, request, change) : refuse();
}

// The chosen colour travels in a request of its own, so the one being served is finished whether
// or not a colour was picked.
void choose_color_then_handled(DocNode* node, EditCommand*& result) {
  choose_font_color(node);
  result = handled_command();
}

bool changes_size_by_step(int number) { return number == cmd::kDecrementFontSize || number == cmd::kIncrementFontSize; }

const char* font_attribute(int number) {
  switch (number) {
    case cmd::kSetFontColor: return "COLOR";
    case cmd::kSetFontFace: return "FACE";
    default: return "SIZE";
  }
}

// The FONT element changed by a font request.
EditCommand* change_font_element(HtmlView& view, CommandRequest& request, DocNode* font, bool hasArgument) {
  int16_t number = request.commandNumber();
  bool step = changes_size_by_step(number);
  // Without an argument, colour opens the chooser, a size step works from the present SIZE, and
  // face or plain size has nothing to set.
  if (!hasArgument) {
    if (number == cmd::kSetFontColor) {
      choose_font_color(font);
      return handled_command();
    }
    if (!step) return handled_command();
  }
  std::optional<std::string> value = request_text(request);
  if (!value && !step) return handled_command();
  if (step) {
    FontSizeStep next = step_font_size(html_attribute_text(view, font, "SIZE"), number == cmd::kIncrementFontSize);
    if (!next.change) return handled_command();
    value = next.value;
  }
  // A step that lands on zero leaves value empty, so a null text is passed for SIZE. The pointers
  // in change stay valid only until this function returns.
  OneAttributeChange change{font_attribute(number), value ? value->c_str() : nullptr, font};
  return change_one_attr(view, request, change);
}

}  // namespace

// Null covers a node without attributes, a document without rules and an attribute that is not
// found. The attribute list test also guards the cast to ElementNode.
const char* html_attribute_text(HtmlView& view, const DocNode* node, const char* name) {
  Document* doc = view.document();
  if (!node || !node->hasAttributeList() || !doc || !doc->rules()) return nullptr;
  BuilderAttributeRules rules(doc->rules()->elementRules());
  const char* value = nullptr;
  if (!static_cast<const ElementNode*>(node)->getAttribute(name, rules, &value)) return nullptr;
  return value;
}

void rewrite_toolbar_insert(HtmlView& view, CommandRequest& request) {
  // This default stands for a range when no element name can be read or the name is unknown;
  // otherwise the tests below replace it.
  if (!view.selection().isCaret()) request.setCommandNumber(cmd::kSurround);
  if (!request.hasArgCursor() && !request.hasArgument()) return;
  std::optional<std::string> text = request_text(request);
  if (!text) return;
  // Keeps the part before the first space, so "IMG ALT=x" is looked up as "IMG"; a text without a
  // space is used whole.
  std::string element = text->substr(0, text->find(' '));
  int id = view.elementIdByName(element.c_str());
  if (id < 0) return;
  request.setCommandNumber(toolbar_insert_number(view, request, element, id));
}

void toggle_list_button(HtmlView& view, const char* name) {
  DocNode* list = view.nearestList(view.selection().node());
  // Null means no list and an empty string a list of some other kind, which matches no button.
  // Inside an OL, the OL button promotes, the UL button changes the block to UL, and outside a
  // list either one demotes.
  const char* kind = !list                               ? nullptr
                     : view.isElement(list, view.olId()) ? "OL"
                     : view.isElement(list, view.ulId()) ? "UL"
                     : view.isElement(list, view.dlId()) ? "DL"
                                                         : "";
  if (kind && std::strcmp(kind, name) == 0) {
    issue(view, cmd::kListPromote);
    return;
  }
  issue(view, list ? cmd::kChangeBlock : cmd::kListDemote, name);
}

void use_up_request_texts(CommandRequest& request) {
  ArgCursor* cursor = request.argCursor();
  if (!cursor) return;
  // Rewinding first makes the loop start from the first argument, whatever an earlier reader
  // consumed.
  cursor->rewind();
  while (cursor->peekIsString()) cursor->getString();
  cursor->finish();
}

EditCommand* alignment_request(HtmlView& view, CommandRequest& request) {
  DocNode* block = view.alignableAncestor();
  if (!block) return handled_command();
  int16_t number = request.commandNumber();
  const char* word = number == cmd::kSetCenterAlign ? "CENTER" : number == cmd::kSetLeftAlign ? "LEFT" : "RIGHT";
  // A pressed button shows that the block has that alignment already.
  bool released = toolbar_button_state_of(number) == kButtonReleased;
  OneAttributeChange change{"ALIGN", released ? word : nullptr, block};
  return change_one_attr(view, request, change);
}


EditCommand* font_request(HtmlView& view, CommandRequest& request) {
  const DocLocation& selection = view.selection();
  DocNode* target = selection.node();
  if (!target) return handled_command();
  int16_t number = request.commandNumber();
  bool hasArgument = request.hasArgCursor() || request.hasArgument();
  int font = view.fontId();
  bool exact = false;
  // A range covering exactly one child that is a FONT counts as that FONT being selected, so it is
  // changed in place instead of being wrapped again.
  if (selection.end() == selection.start() + 1) {
    DocNode* only = selection.firstChildInRange();
    if (only && only->index() == selection.start() && view.isElement(only, font)) {
      target = only;
      exact = true;
    }
  }
  EditCommand* result = nullptr;
  // A range that one FONT cannot surround is left to the group command. The colour is still chosen
  // first when none was given, with no node to start from.
  if (!selection.isCaret() && !exact && !may_surround_without_asking(view, font)) {
    if (!hasArgument && number == cmd::kSetFontColor) {
      choose_color_then_handled(nullptr, result);
      return result;
    }
    auto make = font_command_factories().fontGroup;
    return make ? make(view, request) : refuse();
  }
  uint32_t from = content_start(target);
  uint32_t to = content_end(target);
  // Selecting the full content of a FONT from inside is treated like selecting the element itself.
  bool wholeFont = view.isElement(target, font) && selection.start() == from && selection.end() == to;
  if (!exact && !wholeFont) {
    if (!view.canInsertFont()) return handled_command();
    if (!hasArgument && number == cmd::kSetFontColor) {
      choose_color_then_handled(target, result);
      return result;
    }
    if (!hasArgument && !changes_size_by_step(number)) return handled_command();
    auto make = font_command_factories().fontSurround;
    return make ? make(view, request) : refuse();
  }
  return change_font_element(view, request, target, hasArgument);
}

EditCommand* change_one_attribute_request(HtmlView& view, CommandRequest& request) {
  // Argument type 1 carries a ready OneAttributeChange by pointer; otherwise the cursor supplies
  // name and value, in that order, for the selection's node.
  if (request.argType() == 1) {
    auto* change = static_cast<OneAttributeChange*>(request.argPointer());
    if (!change || !change->element) return refuse();
    return change_one_attr(view, request, *change);
  }
  ArgCursor* cursor = request.argCursor();
  DocNode* node = view.selection().node();
  if (!cursor || !node || !node->hasAttributeList()) return handled_command();
  std::string name = cursor->getString();
  std::string value = cursor->getString();
  cursor->rewind();
  OneAttributeChange change{name.c_str(), value.c_str(), node};
  return change_one_attr(view, request, change);
}

namespace {

std::optional<std::string> toolkit_color_chooser(DocNode* node) {
  // An element supplies the starting colour; without one the chooser opens on black.
  const char* chosen = node && node->isElement()
                           ? color_text_of_node(static_cast<const ElementNode*>(node), win::HWND())
                           : choose_color_text("#000000", win::HWND());
  if (!chosen) return std::nullopt;
  return std::string(chosen);
}

FontColorChooser font_color_chooser = toolkit_color_chooser;

}  // namespace

// Passing null puts the toolkit's chooser back.
void set_font_color_chooser(FontColorChooser chooser) {
  font_color_chooser = chooser ? chooser : toolkit_color_chooser;
}

void choose_font_color(DocNode* node) {
  std::optional<std::string> color = font_color_chooser(node);
  if (!color) return;
  // The new request carries the colour as its argument, which keeps font_request from opening the
  // chooser again.
  CommandRequest request(cmd::kSetFontColor);
  request.setStringArg(color->c_str());
  view_offer_request(nullptr, request);
}

FontSizeStep step_font_size(const char* current, bool increase) {
  FontSizeStep step;
  const char* p = current ? current : "";
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool relative = *p == '+' || *p == '-';
  const char* digits = relative ? p + 1 : p;
  if (!std::isdigit(static_cast<unsigned char>(*digits))) {
    // No size yet (or none that reads as one): one step from the default.
    step.change = true;
    step.value = increase ? "+1" : "-1";
    return step;
  }
  // The integer part; a size of many digits is far past either limit.
  long old = std::strtol(p, nullptr, 10);
  long next = old + (increase ? 1 : -1);
  // Relative sizes stay within -4 to +4 and absolute ones within 1 to 7. Increasing "7" or "+4"
  // returns with change still false, and the caller then does nothing.
  if (relative ? (next < -4 || next > 4) : (next < 1 || next > 7)) return step;
  step.change = true;
  // Decreasing "+1" gives zero: change is true but value stays empty, which tells the caller to
  // pass no size.
  if (relative && next == 0) return step;
  // The sign pushed, not a literal + string: GCC 12 -O3 warns falsely there.
  step.value.emplace();
  // Only a positive relative size needs its sign added, since to_string already writes the minus:
  // "+1" becomes "+2", "-1" becomes "-2" when decreased.
  if (relative && next > 0) step.value->push_back('+');
  *step.value += std::to_string(next);
  return step;
}

std::optional<std::string> request_text(CommandRequest& request) {
  // A cursor wins over the string argument, and if its next item is not a string the answer is
  // none without trying the other. A null string from the cursor reads as empty, not as missing.
  if (ArgCursor* cursor = request.argCursor()) {
    if (!cursor->peekIsString()) return std::nullopt;
    const char* text = cursor->getString();
    cursor->rewind();
    return std::string(text ? text : "");
  }
  if (const char* text = request.stringArg()) return std::string(text);
  return std::nullopt;
}
