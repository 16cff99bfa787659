// The creation functions of buttons and labels, and the standard dialog
// buttons.  "below" and "rightOf" are items or none for the dialog; the
// _at forms take anchor ids (-1 the dialog).  The dialog owns every item.
//
// Standard buttons:  text      id  closes  command  further
//   add_ok_button    " OK "    1   yes     given    the default button
//   add_apply_button "&Apply"  1   yes     given    the default button
//   add_cancel_button "Cancel" 2   yes     none     DialogBase::setCancelButton
//   add_reset_button "&Reset"  3   no      none
//   add_help_button  "&Help"   4   no      none
#pragma once

#include <cstdint>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/label_item.h"

class DialogBase;

// A button that closes the dialog after its command.
ButtonItem* create_button(DialogBase* dialog, int32_t id, const char* label, int16_t command);
ButtonItem* new_button(DialogBase* dialog, int32_t id, const char* label, int16_t command,
                       WindowBase* below = nullptr, WindowBase* rightOf = nullptr);
ButtonItem* new_button_at(DialogBase* dialog, int32_t id, const char* label, int16_t command, int32_t belowId,
                          int32_t rightOfId);
// A button that keeps the dialog open and makes its own child window at
// once, with the bitmap as face when one is given.
ButtonItem* new_bitmap_button(DialogBase* dialog, int32_t id, const char* label, win::HBITMAP bitmap,
                              int16_t command);
LabelItem* create_label(DialogBase* dialog, int32_t id, const char* text);
LabelItem* new_label(DialogBase* dialog, int32_t id, const char* text, WindowBase* below = nullptr,
                     WindowBase* rightOf = nullptr);
LabelItem* new_label_at(DialogBase* dialog, int32_t id, const char* text, int32_t belowId, int32_t rightOfId);

ButtonItem* add_ok_button(const win::POINT* position, DialogBase* dialog, int16_t command);
ButtonItem* add_apply_button(const win::POINT* position, DialogBase* dialog, int16_t command);
ButtonItem* add_cancel_button(const win::POINT* position, DialogBase* dialog);
ButtonItem* add_reset_button(const win::POINT* position, DialogBase* dialog);
ButtonItem* add_help_button(const win::POINT* position, DialogBase* dialog);
