/*
 * Creates a sorted drop-down list as a child of the dialog window and passes on only completed
 * choices. The width is given in characters and turned into pixels both for the item's size and
 * for the window.
 */
#include "gui/toolkit/popup_choice_item.h"

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"

namespace {

// The list is sorted by the control, so an entry's position need not match the order in which it
// was added.
constexpr win::DWORD kPopupChoiceStyle =
    win::WS_CHILD | win::WS_VISIBLE | win::WS_VSCROLL | win::CBS_HASSTRINGS | win::CBS_SORT | win::CBS_DROPDOWNLIST;
constexpr win::DWORD kClientEdge = 0x200;

}  // namespace

PopupChoiceItem::PopupChoiceItem(const win::POINT* position, const win::SIZE* size, int32_t id, DialogBase* dialog,
                                 bool closesDialog, int16_t command, CommandContext* context)
    : ChoiceItem(nullptr, nullptr, position, nullptr, id, dialog, closesDialog, command, context) {
  // Only the width of the size is used, as a character count; a null size counts as 0 characters.
  widthChars_ = size ? size->cx : 0;
  win::SIZE fitted{average_char_width(widthChars_), kPopupChoiceHeight};
  WindowBase::setSize(&fitted);
}

PopupChoiceItem::~PopupChoiceItem() = default;

void PopupChoiceItem::activate(int32_t value, int32_t extra) {
  (void)value;
  (void)extra;
  // Other notifications, such as the list opening, end here. The incoming arguments are dropped
  // for 1 and the current value.
  if (last_command_notification() == win::CBN_SELENDOK) DialogItem::activate(1, this->value(-1));
}

void PopupChoiceItem::createWindow() {
  win::HWND parent = dialogWindow();
  if (!parent) return;
  win::HWND combo = win::create_window(kClientEdge, "COMBOBOX", "", kPopupChoiceStyle, left() + 2, top() - 3,
                                       average_char_width(widthChars_), kPopupChoiceDropHeight, parent,
                                       win::HMENU(static_cast<uint32_t>(controlId())), win::kInstance, nullptr);
  setHandle(combo);
  if (!combo) return;
  win::send_message(combo, win::WM_SETFONT, toolkit_font().value, 0);
  subclass_combo_pane(combo);
}
