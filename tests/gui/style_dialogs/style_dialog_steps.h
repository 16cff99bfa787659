// What the style dialog tests share: the registry dialog shown, its
// controls, and steps that click and type into them as a person does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "document/tree/doc_node.h"
#include "platform/qt/button_control.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/messages.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "styles/display_options.h"
#include "styles/format_stack.h"
#include "styles/format_state.h"
#include "tests/app/edit_commands/edit_fixture.h"
#include "views/docwindow/doc_view.h"

namespace style_dialog_test {

using edit_test::Step;

// The registry's dialog of that number while it is shown, else none.
inline DialogBase* shown(int number) {
  DialogBase* dialog = dialog_registry().dialogAt(number);
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

inline win::HWND control(int number, int id) {
  DialogBase* dialog = shown(number);
  return dialog ? win::get_dlg_item(dialog->handle(), id) : win::HWND();
}

inline std::string window_text(win::HWND window) {
  char text[300] = {};
  if (window) win::get_window_text(window, text, sizeof text);
  return text;
}

inline bool enabled(int number, int id) { return win::is_window_enabled(control(number, id)); }

// A click near the top left corner of the control (a list's first row).
inline Step click_control(int number, int id, int y = 6) {
  return [number, id, y] {
    win::HWND c = control(number, id);
    ASSERT_TRUE(c) << "no control " << id << " in dialog " << number;
    win::test::mouse_click(c, win::POINT{8, y});
  };
}

// The button's click as the keyboard gives it (BM_CLICK: what Space on
// the focused button does).
inline Step press_button(int number, int id) {
  return [number, id] {
    win::HWND c = control(number, id);
    ASSERT_TRUE(c) << "no control " << id << " in dialog " << number;
    win::send_message(c, win::BM_CLICK, 0, 0);
  };
}

// Focus in the field, its whole text selected, then typed over.
inline Step retype(int number, int id, const std::string& text) {
  return [number, id, text] {
    win::HWND c = control(number, id);
    ASSERT_TRUE(c) << "no control " << id << " in dialog " << number;
    win::set_focus(c);
    const bool stack = dialog_registry().dialogAt(number)->findItem(id)->typeCode() == item_type::kEditStack;
    if (stack)
      win::send_message(c, win::CB_SETEDITSEL, 0, static_cast<win::LPARAM>(0xFFFF0000));
    else
      win::send_message(c, win::EM_SETSEL, 0, -1);
    for (char ch : text) {
      QString typed = QString::fromLatin1(&ch, 1);
      Qt::Key key = ch == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(typed.toUpper().at(0).unicode());
      Qt::KeyboardModifiers modifiers = typed.at(0).isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
      win::test::key_click(win::get_focus(), key, modifiers, typed);
    }
  };
}

// The list row chosen as a click gives it: the list box's selection and
// its change notice to the dialog.
inline Step choose_row(int number, int id, int row) {
  return [number, id, row] {
    win::HWND list = control(number, id);
    ASSERT_TRUE(list) << "no list " << id << " in dialog " << number;
    win::send_message(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(row), 0);
    const auto notice = static_cast<win::WPARAM>(id | (win::LBN_SELCHANGE << 16));
    win::send_message(shown(number)->handle(), win::WM_COMMAND, notice, static_cast<win::LPARAM>(list.value));
  };
}

// The row of the list that shows the text; -1 when none does.
inline int row_of(DialogBase& dialog, int id, const std::string& text) {
  for (int row = 0, rows = dialog.listRowCount(id); row < rows; ++row) {
    const char* cell = dialog.listCellText(id, row, 0);
    if (cell && text == cell) return row;
  }
  return -1;
}

// A document window of the started program with its display options.
class StyleDialogTest : public edit_test::EditTest {
 protected:
  DisplayOptions* options() const { return window()->displayOptions(); }
  int changes() const { return options()->modificationCount(); }
  // The resolved font size of the element that holds the text.
  int resolvedSize(const char* text) {
    uint32_t offset = 0;
    DocNode* node = find(text, &offset);
    while (node && !node->isElement()) node = node->parent();
    return node ? window()->formatStack(0)->rebuild(node)->fontSize() : -1;
  }
  void TearDown() override {
    dialog_registry().dismissAll();
    EditTest::TearDown();
  }
};

}  // namespace style_dialog_test
