/*
 * Builds the fragment that a form-control command inserts and places the caret once it is in the
 * document. buildFragment decides from the elements around the selection which FORM and P wrappers
 * are needed, buildControl makes the control with its attributes, and unique_attribute_value
 * supplies names not yet used in the document. caretNode_ carries the result over to afterInsert:
 * it is set while the fragment is built and read after the insertion, when its parent and index
 * are those of its final place.
 */
#include "commands/html/insert_form_control_command.h"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <set>

#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/counted_string.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "views/html/html_view.h"

namespace {

constexpr int kMostNumbers = 4095;

// One INPUT control: its TYPE and the base of its NAME.
struct InputControl {
  int number;
  const char* type;
  const char* nameBase;
};

// Only the kinds that need no more than a TYPE and a numbered NAME stand here. BUTTON and RADIO
// also need a VALUE or a group, so buildControl handles them before it searches this table.
constexpr InputControl kInputs[] = {
    {cmd::kInsertCheckboxInput, "CHECKBOX", "CheckBox"}, {cmd::kInsertFileInput, "FILE", "File"},
    {cmd::kInsertHiddenInput, "HIDDEN", "Hidden"},       {cmd::kInsertImageInput, "IMAGE", "Image"},
    {cmd::kInsertPasswordInput, "PASSWORD", "Password"}, {cmd::kInsertResetInput, "RESET", "Reset"},
    {cmd::kInsertSubmitInput, "SUBMIT", "Submit"},       {cmd::kInsertTextInput, "TEXT", "Text"},
};

// Both 1 and 2 count as on; only 0 is off.
bool accessibility_prompting() { return getrc_int_bounded("accessibility_prompting", 0, 0, 2) != 0; }

const char* value_of(const DocNode* node, const char* name, const BuilderAttributeRules& rules) {
  if (!node || node->nodeKind() != NodeKind::Element) return nullptr;
  auto* element = static_cast<const ElementNode*>(node);
  return element->specifiedValue(element->attributeIndex(name, rules), rules);
}

// The NAME of the first INPUT TYPE="RADIO" inside the form that has one.
const char* first_radio_name(DocNode* form, int input, const BuilderAttributeRules& rules) {
  // The walk starts below the form and is bounded by it, so a radio group of another form is never
  // joined.
  for (DocNode* n = form->nextInTreeWithin(form); n; n = n->nextInTreeWithin(form)) {
    if (n->elementId() != input) continue;
    const char* type = value_of(n, "TYPE", rules);
    const char* name = value_of(n, "NAME", rules);
    if (type && strcasecmp(type, "RADIO") == 0 && name && *name) return name;
  }
  return nullptr;
}

}  // namespace

// Gathers the values in one walk of the tree, then tries the numbers in turn, so gaps are filled:
// with "Text1" and "Text3" taken the answer is "Text2". The comparison minds case, so "text1" does
// not block "Text1". A document without rules also gives the empty text.
std::string unique_attribute_value(const Document& document, int element, const char* attribute, const char* base) {
  const EditableRules* rules = document.elementRules();
  if (!rules) return "";
  BuilderAttributeRules attributes(*rules);
  std::set<std::string> taken;
  DocNode* root = document.root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (n->elementId() == element)
      if (const char* value = value_of(n, attribute, attributes)) taken.insert(value);
  for (int number = 1; number <= kMostNumbers; ++number) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", number);
    std::string candidate = std::string(base) + text;
    if (!taken.count(candidate)) return candidate;
  }
  return "";
}

InsertFormControlCommand::InsertFormControlCommand(int16_t number, HtmlView* view)
    : SplitInsertCommand(number, view) {}

Document* InsertFormControlCommand::buildFragment(CommandRequest&) {
  HtmlView& view = *htmlView();
  DocNode* selected = view.selection().node();
  DocNode* form = view.findAncestorElement(selected, view.formId());
  if (commandNumber() == cmd::kInsertForm && form) {
    // A FORM is not put inside another FORM, so insert-form within one is cancelled.
    raise_failure(&cancel_failure());
    return nullptr;
  }
  if (view.formId() < 0 || view.pId() < 0) return nullptr;
  std::unique_ptr<Document> fragment(makeFragmentDocument());
  DocNode* container = fragment->root();
  // Appends at the end of whatever container is at the time of the call. It is captured by
  // reference, so assigning a new container below makes later nodes go inside that one. Each call
  // also moves caretNode_ to the node just added.
  auto add = [&](DocNode* node) {
    DocLocation end(container, content_span(container), content_span(container));
    fragment->insertNodeAt(end, node);
    caretNode_ = node;
    return node;
  };
  bool newForm = !form;
  if (newForm) {
    container = add(new_element_node(*document(), view.formId()));
    // ACTION is required: the new form is valid as made, sending to the
    // page itself until the person names a handler.
    if (container->nodeKind() == NodeKind::Element)
      static_cast<ElementNode*>(container)->setAttribute("ACTION", BuilderAttributeRules(*document()->elementRules()),
                                                         "");
  }
  // A new FORM needs its own P even when the selection already lies in one, since that P is
  // outside the new FORM.
  if (newForm || !view.findAncestorElement(selected, view.pId())) container = add(new_element_node(*document(), view.pId()));
  if (commandNumber() != cmd::kInsertForm) {
    std::string text;
    ElementNode* control = buildControl(form, newForm, text);
    // The control joins the fragment only after this check; on a null one the unique_ptr frees the
    // wrappers built so far.
    if (!control) return nullptr;
    if (!text.empty()) control->setText(CountedString(text.c_str()));
    add(control);
    if (control->elementId() == view.selectId()) {
      // A new list starts with one item.
      container = control;
      DocNode* option = new_element_node(*document(), view.optionId());
      static_cast<TextNode*>(option)->setText(CountedString("Item 1"));
      add(option);
    }
    // Adding the OPTION moved caretNode_ to it; the caret belongs after the whole SELECT, so the
    // control is put back.
    caretNode_ = control;
  }
  return fragment.release();
}

ElementNode* InsertFormControlCommand::buildControl(DocNode* form, bool newForm, std::string& text) {
  HtmlView& view = *htmlView();
  const Document& doc = *document();
  BuilderAttributeRules rules(*doc.elementRules());
  auto make = [&](int element) {
    if (element < 0) return static_cast<ElementNode*>(nullptr);
    return new ElementNode(element);
  };
  auto unique = [&](int element, const char* attribute, const char* base) {
    return unique_attribute_value(doc, element, attribute, base);
  };
  const int number = commandNumber();
  const int input = view.inputId();
  if (number == cmd::kInsertDropDownMenu || number == cmd::kInsertSelect) {
    ElementNode* select = make(view.selectId());
    if (!select) return nullptr;
    select->setAttribute("NAME", rules, unique(view.selectId(), "NAME", "Select").c_str());
    // The two list commands differ only here: SIZE 3 for insert-select, 1 for the drop-down menu.
    select->setAttribute("SIZE", rules, number == cmd::kInsertSelect ? "3" : "1");
    return select;
  }
  if (number == cmd::kInsertTextarea) {
    ElementNode* area = make(view.textareaId());
    if (!area) return nullptr;
    std::string name = unique(view.textareaId(), "NAME", "MultiText");
    area->setAttribute("NAME", rules, name.c_str());
    area->setAttribute("ROWS", rules, "2");
    area->setAttribute("COLS", rules, "20");
    // With prompting on, the area's own name is handed back as the text it holds.
    if (accessibility_prompting()) text = name;
    return area;
  }
  ElementNode* control = make(input);
  if (!control) return nullptr;
  if (number == cmd::kInsertButtonInput) {
    control->setAttribute("TYPE", rules, "BUTTON");
    control->setAttribute("NAME", rules, unique(input, "NAME", "Button").c_str());
    control->setAttribute("VALUE", rules, "Button");
    return control;
  }
  if (number == cmd::kInsertRadioInput) {
    control->setAttribute("TYPE", rules, "RADIO");
    // The first button of a group gets a new name and is CHECKED; a later one takes the group's
    // name and leaves the checked button alone. In an empty form of a document without INPUTs, two
    // insertions give NAME "Radio1" with VALUE "Value1" and CHECKED, then NAME "Radio1" with VALUE
    // "Value2".
    const char* group = newForm || !form ? nullptr : first_radio_name(form, input, rules);
    if (group) {
      control->setAttribute("NAME", rules, group);
    } else {
      control->setAttribute("NAME", rules, unique(input, "NAME", "Radio").c_str());
      control->setAttribute("CHECKED", rules, "CHECKED");
    }
    control->setAttribute("VALUE", rules, unique(input, "VALUE", "Value").c_str());
    return control;
  }
  for (const InputControl& kind : kInputs) {
    if (kind.number != number) continue;
    std::string name = unique(input, "NAME", kind.nameBase);
    control->setAttribute("TYPE", rules, kind.type);
    control->setAttribute("NAME", rules, name.c_str());
    if (accessibility_prompting() && strcasecmp(kind.type, "TEXT") == 0) control->setAttribute("VALUE", rules, name.c_str());
    return control;
  }
  // No row matched the command number: the control belongs to no tree yet, so it is freed here.
  delete control;
  return nullptr;
}

void InsertFormControlCommand::afterInsert(const DocLocation*) {
  if (!caretNode_ || !caretNode_->parent()) return;
  if (commandNumber() == cmd::kInsertForm) {
    // For insert-form the last node added was the P, so this puts the caret at its start.
    htmlView()->setSelection(DocLocation(caretNode_, 0, 0));
    return;
  }
  uint32_t after = caretNode_->index() + 1;
  htmlView()->setSelection(DocLocation(caretNode_->parent(), after, after));
}
