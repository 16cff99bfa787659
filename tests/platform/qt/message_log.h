// Recorded messages compared against a table of expected ones.
//
// A window procedure of a test calls `log_message` (or uses
// `recording_proc`, which logs and passes the message on to
// def_window_proc); `matches` compares the log against a table and names
// the first difference with the message names.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

namespace qvtest {

struct Seen {
  win::HWND hwnd;
  win::UINT message;
  win::WPARAM wparam;
  win::LPARAM lparam;
};

// What a step compares besides the message (and the window, when given).
enum Compare : unsigned {
  kMessageOnly = 0,
  kWparam = 1,
  kLparam = 2,
  kOptional = 4,  // may be missing
};

struct Step {
  const win::HWND* window;  // null: any window
  win::UINT message;
  unsigned compare = kMessageOnly;
  win::WPARAM wparam = 0;
  win::LPARAM lparam = 0;
};

std::vector<Seen>& message_log();
// Only these messages are logged when the set is not empty.
std::set<win::UINT>& logged_messages();
void log_message(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT recording_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
std::string message_name(win::UINT message);

testing::AssertionResult matches(const std::vector<Seen>& log, const std::vector<Step>& table);

// Registers a class once (tests share the program); answers its name.
const char* test_class(const char* name, win::WNDPROC proc, win::UINT style = 0, int extra = 0);

}  // namespace qvtest
