/*
 * Fills the dialog's fields from the TEXTAREA around the selected node and writes them onto a copy
 * of such an element. The constructor builds the fields; refresh reads the document into them, and
 * applyToElement reads the same item ids back, so a field added to one needs its line in the
 * other. The element passed in stays unchanged, and the filled copy is returned to the caller.
 */
#include "features/forms/text_area_dialog.h"

#include "document/model/document.h"
#include "document/tree/counted_string.h"
#include "document/tree/element_node.h"
#include "features/forms/form_fields.h"
#include "gui/toolkit/entry_item_factory.h"
#include "views/html/html_view.h"

using namespace text_area_dialog;

namespace {

constexpr const char* kWrapChoices[] = {"Off", "Virtual", "Physical"};

}  // namespace

TextAreaDialog::TextAreaDialog(win::HWND owner) : FormPropertiesDialog(form_dialog::kTextAreaKind, owner) {
  DialogItem* column[] = {new_edit_text(this, kNameId, "&Name:", 40, nullptr, nullptr),
                          new_edit_text(this, kContentId, "&Default Content:", 40, nullptr, nullptr),
                          new_edit_text(this, kColsId, "&Width (Chars.):", 10, nullptr, nullptr)};
  alignLabelledColumn(column, 3, nullptr, nullptr);
  new_edit_text(this, kRowsId, "R&ows:", 10, column[1], column[2]);
  EditStackItem* wrap = new_edit_stack(this, kWrapId, "&Text Wrapping:", 20, column[2], nullptr);
  // Each choice is entered with its index, 0 for Off to 2 for Physical, but refresh and
  // applyToElement exchange its text, not the index.
  for (int i = 0; i < 3; ++i) addEditStackEntry(kWrapId, kWrapChoices[i], i);
  addButtons(wrap, static_cast<TextAreaPropertiesDialog*>(this));
  setFocusItem(kNameId);
}

void TextAreaDialog::refresh() {
  HtmlView* window = activeWindow();
  DocNode* node = window ? window->findAncestorElement(selectedNode(), window->textareaId()) : nullptr;
  ElementNode* textarea = as_element_node(node);
  const EditableRules* rules = window && window->document() ? window->document()->elementRules() : nullptr;
  // Without a window, a document or an enclosing TEXTAREA, the fields keep what they last showed.
  if (!textarea || !rules) return;
  setItemText(kNameId, specified_text(*textarea, *rules, "NAME").c_str());
  setItemText(kContentId, own_text(textarea).c_str());
  setItemText(kRowsId, specified_text(*textarea, *rules, "ROWS").c_str());
  setItemText(kColsId, specified_text(*textarea, *rules, "COLS").c_str());
  setItemText(kWrapId, specified_text(*textarea, *rules, "WRAP").c_str());
}

ElementNode* TextAreaDialog::applyToElement(const ElementNode& textarea, const EditableRules& rules) {
  ElementNode* copy = copy_with_attributes(textarea);
  write_field(*copy, rules, "NAME", fieldText(kNameId));
  write_field(*copy, rules, "ROWS", fieldText(kRowsId));
  write_field(*copy, rules, "COLS", fieldText(kColsId));
  write_field(*copy, rules, "WRAP", fieldText(kWrapId));
  // The content is set even when its field is empty, so clearing the field clears the copy's text.
  copy->setText(CountedString(fieldText(kContentId).c_str()));
  return copy;
}
