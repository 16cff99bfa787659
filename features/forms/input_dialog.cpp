/*
 * Serves ten kinds of INPUT with one class by giving each field a set of kinds. The constructor
 * makes the items that has() grants the kind, and refresh() and applyToElement() walk the same
 * kFields table, so what is shown is also what is written. The check box and the "&Edit..." button
 * stand outside the table with sets of their own. Data runs from the selected element into the
 * fields, and on OK from the fields into a copy of the element.
 */
#include "features/forms/input_dialog.h"

#include <iterator>
#include <string>

#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "features/forms/form_fields.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "views/html/html_view.h"

using namespace input_dialog;

namespace {

// Which kinds have which field, one bit per kind.
constexpr unsigned bits(std::initializer_list<int> kinds) {
  // bits({1, 9}) gives 2 + 512 = 0x202.
  unsigned set = 0;
  for (int k : kinds) set |= 1u << k;
  return set;
}

struct Field {
  int32_t id;
  const char* attribute;
  unsigned kinds;
};

// Ten set bits, one for each kind from 0 to 9. For VALUE, taking out 0x202 leaves 0x1FD, so kinds
// 1 and 9 have no such field.
constexpr unsigned kAllKinds = 0x3FF;
constexpr Field kFields[] = {
    {kNameId, "NAME", kAllKinds},
    {kValueId, "VALUE", kAllKinds & ~bits({1, 9})},
    {kSizeId, "SIZE", bits({0, 1, 9})},
    {kMaxLengthId, "MAXLENGTH", bits({0, 1, 9})},
    {kAcceptId, "ACCEPT", bits({9})},
    {kImageFileId, "SRC", bits({7})},
};
constexpr unsigned kCheckedKinds = bits({2, 3, 4});
constexpr unsigned kEditUrlKinds = bits({7});

// For kind 3 and the set {2, 3, 4}, 28 shifted right by 3 is 3, whose lowest bit is set: the kind
// is in it.
bool kind_has(int kind, unsigned kinds) { return (kinds >> kind) & 1u; }

}  // namespace

InputDialog::InputDialog(int kind, win::HWND owner) : FormPropertiesDialog(kind, owner) {
  // Name, value, size and image file stand in one column with their labels
  // right-aligned; maximum length goes right of size, the button right of
  // the image file.
  DialogItem* column[4] = {};
  int count = 0;
  // A field the kind lacks gives null and takes no place in the column, so the count covers just
  // the items made.
  auto field = [&](int32_t id, const char* label, int width) -> DialogItem* {
    if (!has(id)) return nullptr;
    DialogItem* item = new_edit_text(this, id, label, width, nullptr, nullptr);
    column[count++] = item;
    return item;
  };
  field(kNameId, "&Name:", 30);
  field(kValueId, "&Value:", 30);
  DialogItem* size = field(kSizeId, "&Size:", 5);
  DialogItem* image = field(kImageFileId, "&Image File:", 30);
  alignLabelledColumn(column, count, nullptr, nullptr);
  // NAME belongs to all kinds, so the column holds at least one item. For kind 0 it is name,
  // value, size: the last is size, and column[count - 2] is value, the item that the neighbour on
  // the right must stand below. For kinds 1 and 9 that item is the name.
  DialogItem* last = column[count - 1];
  if (size) new_edit_text(this, kMaxLengthId, "&Max. Length:", 5, column[count - 2], size);
  if (image) {
    auto* edit = new ButtonItem("&Edit...", nullptr, nullptr, kEditUrlId, this, false, 0);
    edit->placeBelow(column[count - 2], false);
    edit->placeRightOf(image, false);
  }
  // "last" moves down with each item added, so the buttons end up below the lowest one.
  if (has(kAcceptId)) last = new_edit_text(this, kAcceptId, "&Accept File Types:", 20, last, nullptr);
  if (has(kCheckedId)) last = new_check_box(this, kCheckedId, kind == 4 ? "&Default?" : "&Checked?", last, nullptr);
  addButtons(last, static_cast<InputPropertiesDialog*>(this));
  setFocusItem(kNameId);
}

// Relies on the kind set by the base constructor, so it can be called while this dialog is still
// being built. An id found nowhere gives false.
bool InputDialog::has(int32_t id) const {
  if (id == kCheckedId) return kind_has(kind(), kCheckedKinds);
  if (id == kEditUrlId) return kind_has(kind(), kEditUrlKinds);
  for (const Field& f : kFields)
    if (f.id == id) return kind_has(kind(), f.kinds);
  return false;
}

void InputDialog::refresh() {
  HtmlView* window = activeWindow();
  ElementNode* element = as_element_node(selectedNode());
  const EditableRules* rules = window && window->document() ? window->document()->elementRules() : nullptr;
  if (!element || !rules) return;
  int id = element->elementId();
  if (id != window->inputId() && id != window->textareaId() && id != window->selectId()) return;
  // An attribute the element lacks empties its field, which clears what an earlier selection left
  // there.
  for (const Field& f : kFields)
    if (has(f.id)) setItemText(f.id, specified_text(*element, *rules, f.attribute).c_str());
  if (has(kCheckedId)) setItemValue(kCheckedId, has_specified(*element, *rules, "CHECKED") ? 1 : 0);
}

// The element passed in is not changed. Attributes without a field here, such as TYPE, survive
// because the copy starts with all of them.
ElementNode* InputDialog::applyToElement(const ElementNode& input, const EditableRules& rules) {
  ElementNode* copy = copy_with_attributes(input);
  for (const Field& f : kFields)
    if (has(f.id)) write_field(*copy, rules, f.attribute, fieldText(f.id));
  if (has(kCheckedId)) write_flag(*copy, rules, "CHECKED", boxChecked(kCheckedId));
  return copy;
}

bool InputDialog::canClose(int32_t id, int32_t value, int32_t extra) {
  if (id == kEditUrlId) editImageUrl();
  return FormPropertiesDialog::canClose(id, value, extra);
}

// Without a hook, or when the URL dialog returns false, the field keeps its text.
void InputDialog::editImageUrl() {
  auto run = html_view_hooks().runUrlDialog;
  std::string url = fieldText(kImageFileId);
  if (!run || !run(&url, nullptr)) return;
  setItemText(kImageFileId, url.c_str());
}
