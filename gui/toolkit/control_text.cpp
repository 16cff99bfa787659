/*
 * Fetches control texts in two steps, asking for the length and then reading into a buffer with
 * one extra place for the terminator.
 */
#include "gui/toolkit/control_text.h"

#include <cstring>

#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_state.h"

std::string control_text(win::HWND control) {
  int length = win::get_window_text_length(control);
  std::string read(static_cast<size_t>(length) + 1, '\0');
  win::get_window_text(control, read.data(), length + 1);
  // Cuts the string at the first terminator, since the reported length may exceed the text copied.
  read.resize(std::strlen(read.c_str()));
  return read;
}

std::string combo_entry_text(win::HWND combo, int n) {
  auto length = win::send_message(combo, win::CB_GETLBTEXTLEN, static_cast<win::WPARAM>(n), 0);
  // A negative length is the combo box's error answer for an invalid index.
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  win::send_message(combo, win::CB_GETLBTEXT, static_cast<win::WPARAM>(n), reinterpret_cast<win::LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}
