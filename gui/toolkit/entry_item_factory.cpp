/*
 * Builds dialog entry items and ties them to their neighbours. Most kinds have one create function
 * that calls the constructor, and two wrappers that position its result, one by window pointers
 * and one by item ids. Choices, radio groups and one popup button form construct their item
 * directly instead. The two templates below do all the positioning, so a change there reaches each
 * placed or anchored item. Nothing here deletes an item or keeps a pointer to it.
 */
#include "gui/toolkit/entry_item_factory.h"

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"

namespace {

// Being a template, it hands back the caller's own item type, so a wrapper can return the result
// without a cast. The item is used unchecked and must not be null; the neighbours are passed on as
// given.
template <typename Item>
Item* placed(Item* item, WindowBase* below, WindowBase* rightOf) {
  item->placeBelow(below, false);
  item->placeRightOf(rightOf, false);
  return item;
}

// The counterpart for ids: with belowId 12 and rightOfId -1, the item is anchored vertically to
// item 12 and horizontally to the dialog.
template <typename Item>
Item* anchored(Item* item, int32_t belowId, int32_t rightOfId) {
  item->setVerticalAnchorId(belowId, false);
  item->setHorizontalAnchorId(rightOfId, false);
  return item;
}

}  // namespace

ListItem* create_list(DialogBase* dialog, int32_t id, const char* label, int columns, const int* widths,
                      int visibleRows, bool emptyAllowed, bool singleSelection) {
  // The constructor takes the last three settings in the reverse of this function's order. Both
  // flags are bool, so swapping them would still compile.
  return new ListItem(label, nullptr, nullptr, columns, widths, id, dialog, false, 0, nullptr, singleSelection,
                      emptyAllowed, visibleRows);
}

ListItem* new_list_item(DialogBase* dialog, int32_t id, const char* label, int columns, const int* widths,
                        WindowBase* below, WindowBase* rightOf, int visibleRows, bool emptyAllowed,
                        bool singleSelection) {
  return placed(create_list(dialog, id, label, columns, widths, visibleRows, emptyAllowed, singleSelection), below,
                rightOf);
}

ListItem* new_list_item_at(DialogBase* dialog, int32_t id, const char* label, int columns, const int* widths,
                           int32_t belowId, int32_t rightOfId, int visibleRows, bool emptyAllowed,
                           bool singleSelection) {
  return anchored(create_list(dialog, id, label, columns, widths, visibleRows, emptyAllowed, singleSelection),
                  belowId, rightOfId);
}

EditTextItem* create_edit_text(DialogBase* dialog, int32_t id, const char* label, int width) {
  // The item receives the address of this local, so it may use the pointer only during
  // construction. A width of 20 gives the size {20, 1}.
  win::SIZE size{width, 1};
  return new EditTextItem(label, nullptr, nullptr, &size, id, dialog, false, 0, nullptr);
}

EditTextItem* new_edit_text(DialogBase* dialog, int32_t id, const char* label, int width, WindowBase* below,
                            WindowBase* rightOf) {
  return placed(create_edit_text(dialog, id, label, width), below, rightOf);
}

EditTextItem* new_edit_text_at(DialogBase* dialog, int32_t id, const char* label, int width, int32_t belowId,
                               int32_t rightOfId) {
  return anchored(create_edit_text(dialog, id, label, width), belowId, rightOfId);
}

// Unlike the other create functions, this one already sets both anchors, so it serves as the id
// form for choices.
ChoiceItem* create_choice(DialogBase* dialog, int32_t id, const char* label, int width, int32_t belowId,
                          int32_t rightOfId) {
  win::SIZE size{width, 1};
  return anchored(new ChoiceItem(label, nullptr, nullptr, &size, id, dialog, false, 0, nullptr), belowId, rightOfId);
}

ChoiceItem* new_choice(DialogBase* dialog, int32_t id, const char* label, int width, WindowBase* below,
                       WindowBase* rightOf) {
  win::SIZE size{width, 1};
  // Constructs the item itself because create_choice would also set id anchors. A change to the
  // constructor arguments must be made in both places.
  return placed(new ChoiceItem(label, nullptr, nullptr, &size, id, dialog, false, 0, nullptr), below, rightOf);
}

EditStackItem* create_edit_stack(DialogBase* dialog, int32_t id, const char* label, int width) {
  // The height is asked for at each creation, not fixed at 1 as for edit fields and choices.
  win::SIZE size{width, drop_down_item_height()};
  return new EditStackItem(label, nullptr, nullptr, &size, id, dialog, false, 0, nullptr);
}

EditStackItem* new_edit_stack(DialogBase* dialog, int32_t id, const char* label, int width, WindowBase* below,
                              WindowBase* rightOf) {
  return placed(create_edit_stack(dialog, id, label, width), below, rightOf);
}

EditStackItem* new_edit_stack_at(DialogBase* dialog, int32_t id, const char* label, int width, int32_t belowId,
                                 int32_t rightOfId) {
  return anchored(create_edit_stack(dialog, id, label, width), belowId, rightOfId);
}

CheckBoxItem* create_check_box(DialogBase* dialog, int32_t id, const char* label) {
  // The null in the size position means no explicit size is given; toggles and radio groups do the
  // same.
  return new CheckBoxItem(label, nullptr, nullptr, nullptr, id, dialog, false, 0, nullptr);
}

CheckBoxItem* new_check_box(DialogBase* dialog, int32_t id, const char* label, WindowBase* below,
                            WindowBase* rightOf) {
  return placed(create_check_box(dialog, id, label), below, rightOf);
}

CheckBoxItem* new_check_box_at(DialogBase* dialog, int32_t id, const char* label, int32_t belowId,
                               int32_t rightOfId) {
  return anchored(create_check_box(dialog, id, label), belowId, rightOfId);
}

ToggleItem* create_toggle(DialogBase* dialog, int32_t id, const char* label) {
  return new ToggleItem(label, nullptr, nullptr, nullptr, id, dialog, false, 0, nullptr);
}

ToggleItem* new_toggle(DialogBase* dialog, int32_t id, const char* label, WindowBase* below, WindowBase* rightOf) {
  return placed(create_toggle(dialog, id, label), below, rightOf);
}

ToggleItem* new_toggle_at(DialogBase* dialog, int32_t id, const char* label, int32_t belowId, int32_t rightOfId) {
  return anchored(create_toggle(dialog, id, label), belowId, rightOfId);
}

RadioGroupItem* new_radio_group(DialogBase* dialog, int32_t id, const char* label, WindowBase* below,
                                WindowBase* rightOf) {
  // There is no shared create step for radio groups, so this argument list must be kept equal to
  // the one in the id form.
  return placed(new RadioGroupItem(label, nullptr, nullptr, nullptr, id, dialog, false, 0, nullptr), below, rightOf);
}

RadioGroupItem* new_radio_group_at(DialogBase* dialog, int32_t id, const char* label, int32_t belowId,
                                   int32_t rightOfId) {
  return anchored(new RadioGroupItem(label, nullptr, nullptr, nullptr, id, dialog, false, 0, nullptr), belowId,
                  rightOfId);
}

PopupButtonItem* create_popup_button(DialogBase* dialog, int32_t id, const char* label, int16_t command) {
  // The true before the command is what sets this button apart from new_popup_button, which passes
  // false there.
  return new PopupButtonItem(label, nullptr, nullptr, id, dialog, true, command);
}

PopupButtonItem* new_popup_button(DialogBase* dialog, int32_t id, const char* label, win::HBITMAP bitmap,
                                  int16_t command) {
  auto* button = new PopupButtonItem(label, nullptr, nullptr, id, dialog, false, command);
  // The face is set before the window is created; without a bitmap the button keeps what its
  // constructor gave it. No position is set here, so that is left to the caller.
  if (bitmap) button->setFace(bitmap);
  button->createWindow();
  return button;
}

PopupButtonItem* new_popup_button_at(DialogBase* dialog, int32_t id, const char* label, int16_t command,
                                     int32_t belowId, int32_t rightOfId) {
  // Goes through create_popup_button, so this button closes the dialog, unlike one from
  // new_popup_button, and its window is not created here.
  return anchored(create_popup_button(dialog, id, label, command), belowId, rightOfId);
}
