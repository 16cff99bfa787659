/*
 * Builds buttons and labels for a dialog and sets up the few things their constructors leave open.
 * The create functions only construct; the new functions call them and then tie the item to its
 * neighbours, either by pointer or by anchor id. The standard buttons go through one shared helper
 * with fixed texts and ids, and some then register themselves with the dialog. The returned
 * pointer is for further set-up, as the item belongs to the dialog.
 */
#include "gui/toolkit/item_factory.h"

#include "gui/toolkit/dialog_base.h"

ButtonItem* create_button(DialogBase* dialog, int32_t id, const char* label, int16_t command) {
  return new ButtonItem(label, nullptr, nullptr, id, dialog, true, command);
}

ButtonItem* new_button(DialogBase* dialog, int32_t id, const char* label, int16_t command, WindowBase* below,
                       WindowBase* rightOf) {
  // The item is constructed without a position, so its place comes from the two anchors set next.
  ButtonItem* button = create_button(dialog, id, label, command);
  button->placeBelow(below, false);
  button->placeRightOf(rightOf, false);
  return button;
}

ButtonItem* new_button_at(DialogBase* dialog, int32_t id, const char* label, int16_t command, int32_t belowId,
                          int32_t rightOfId) {
  ButtonItem* button = create_button(dialog, id, label, command);
  button->setVerticalAnchorId(belowId, false);
  button->setHorizontalAnchorId(rightOfId, false);
  return button;
}

ButtonItem* new_bitmap_button(DialogBase* dialog, int32_t id, const char* label, win::HBITMAP bitmap,
                              int16_t command) {
  auto* button = new ButtonItem(label, nullptr, nullptr, id, dialog, false, command);
  // The face is set before createWindow, so the child window is made for a button that already has
  // its bitmap. Without a bitmap the button keeps its label.
  if (bitmap) button->setFace(bitmap);
  button->createWindow();
  return button;
}

LabelItem* create_label(DialogBase* dialog, int32_t id, const char* text) {
  return new LabelItem(text, nullptr, nullptr, id, dialog);
}

LabelItem* new_label(DialogBase* dialog, int32_t id, const char* text, WindowBase* below, WindowBase* rightOf) {
  LabelItem* label = create_label(dialog, id, text);
  label->placeBelow(below, false);
  label->placeRightOf(rightOf, false);
  return label;
}

LabelItem* new_label_at(DialogBase* dialog, int32_t id, const char* text, int32_t belowId, int32_t rightOfId) {
  LabelItem* label = create_label(dialog, id, text);
  label->setVerticalAnchorId(belowId, false);
  label->setHorizontalAnchorId(rightOfId, false);
  return label;
}

namespace {

// The size is passed as null for each standard button; only position, text, id, closing and
// command differ.
ButtonItem* standard_button(const win::POINT* position, DialogBase* dialog, const char* text, int32_t id,
                            bool closes, int16_t command) {
  return new ButtonItem(text, position, nullptr, id, dialog, closes, command);
}

}  // namespace

ButtonItem* add_ok_button(const win::POINT* position, DialogBase* dialog, int16_t command) {
  ButtonItem* button = standard_button(position, dialog, " OK ", 1, true, command);
  // The default button is named by id, so this number must match the id given to the button above.
  // OK and Apply share id 1, so a dialog is meant to hold one of them.
  dialog->setDefaultButton(1);
  return button;
}

ButtonItem* add_apply_button(const win::POINT* position, DialogBase* dialog, int16_t command) {
  ButtonItem* button = standard_button(position, dialog, "&Apply", 1, true, command);
  dialog->setDefaultButton(1);
  return button;
}

ButtonItem* add_cancel_button(const win::POINT* position, DialogBase* dialog) {
  ButtonItem* button = standard_button(position, dialog, "Cancel", 2, true, 0);
  // The cancel button is registered by pointer, unlike the default button, which is registered by
  // id.
  dialog->setCancelButton(button);
  return button;
}

ButtonItem* add_reset_button(const win::POINT* position, DialogBase* dialog) {
  return standard_button(position, dialog, "&Reset", 3, false, 0);
}

ButtonItem* add_help_button(const win::POINT* position, DialogBase* dialog) {
  return standard_button(position, dialog, "&Help", 4, false, 0);
}
