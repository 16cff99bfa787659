// The creation functions of lists, edit fields, choices, edit stacks,
// check boxes, toggles and popup buttons.  "below" and "rightOf" are items
// or none for the dialog; the _at forms take anchor ids (-1 the dialog).
// Widths are in characters of the dialog font.  The dialog owns every
// item.
#pragma once

#include <cstdint>

#include "gui/toolkit/check_box_item.h"
#include "gui/toolkit/choice_item.h"
#include "gui/toolkit/edit_stack_item.h"
#include "gui/toolkit/edit_text_item.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/popup_button_item.h"
#include "gui/toolkit/radio_group_item.h"
#include "gui/toolkit/toggle_item.h"

class DialogBase;

ListItem* create_list(DialogBase* dialog, int32_t id, const char* label, int columns, const int* widths,
                      int visibleRows, bool emptyAllowed, bool singleSelection);
ListItem* new_list_item(DialogBase* dialog, int32_t id, const char* label, int columns, const int* widths,
                        WindowBase* below, WindowBase* rightOf, int visibleRows, bool emptyAllowed,
                        bool singleSelection);
ListItem* new_list_item_at(DialogBase* dialog, int32_t id, const char* label, int columns, const int* widths,
                           int32_t belowId, int32_t rightOfId, int visibleRows, bool emptyAllowed,
                           bool singleSelection);

EditTextItem* create_edit_text(DialogBase* dialog, int32_t id, const char* label, int width);
EditTextItem* new_edit_text(DialogBase* dialog, int32_t id, const char* label, int width, WindowBase* below,
                            WindowBase* rightOf);
EditTextItem* new_edit_text_at(DialogBase* dialog, int32_t id, const char* label, int width, int32_t belowId,
                               int32_t rightOfId);

ChoiceItem* create_choice(DialogBase* dialog, int32_t id, const char* label, int width, int32_t belowId,
                          int32_t rightOfId);
ChoiceItem* new_choice(DialogBase* dialog, int32_t id, const char* label, int width, WindowBase* below,
                       WindowBase* rightOf);

// Height base unit Y + 4.
EditStackItem* create_edit_stack(DialogBase* dialog, int32_t id, const char* label, int width);
EditStackItem* new_edit_stack(DialogBase* dialog, int32_t id, const char* label, int width, WindowBase* below,
                              WindowBase* rightOf);
EditStackItem* new_edit_stack_at(DialogBase* dialog, int32_t id, const char* label, int width, int32_t belowId,
                                 int32_t rightOfId);

CheckBoxItem* create_check_box(DialogBase* dialog, int32_t id, const char* label);
CheckBoxItem* new_check_box(DialogBase* dialog, int32_t id, const char* label, WindowBase* below,
                            WindowBase* rightOf);
CheckBoxItem* new_check_box_at(DialogBase* dialog, int32_t id, const char* label, int32_t belowId,
                               int32_t rightOfId);

ToggleItem* create_toggle(DialogBase* dialog, int32_t id, const char* label);
ToggleItem* new_toggle(DialogBase* dialog, int32_t id, const char* label, WindowBase* below, WindowBase* rightOf);
ToggleItem* new_toggle_at(DialogBase* dialog, int32_t id, const char* label, int32_t belowId, int32_t rightOfId);

// A group of radio buttons; entries are added as a toggle's.
RadioGroupItem* new_radio_group(DialogBase* dialog, int32_t id, const char* label, WindowBase* below,
                                WindowBase* rightOf);
RadioGroupItem* new_radio_group_at(DialogBase* dialog, int32_t id, const char* label, int32_t belowId,
                                   int32_t rightOfId);
// Closes the dialog after its command.
PopupButtonItem* create_popup_button(DialogBase* dialog, int32_t id, const char* label, int16_t command);
// Keeps the dialog open, takes the bitmap as face when given and makes its
// own child window at once.
PopupButtonItem* new_popup_button(DialogBase* dialog, int32_t id, const char* label, win::HBITMAP bitmap,
                                  int16_t command);
PopupButtonItem* new_popup_button_at(DialogBase* dialog, int32_t id, const char* label, int16_t command,
                                     int32_t belowId, int32_t rightOfId);
