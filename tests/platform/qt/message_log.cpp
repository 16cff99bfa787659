/*
 * Records the messages that reach test windows and compares them with a table of expected steps. A
 * window whose procedure is recording_proc has each message pass a filter into one shared log
 * before the default handling runs. A test sets the filter, clears the log, acts, and then calls
 * matches, which explains the first difference in readable form. Log and filter are static, so
 * they keep their contents from one test to the next until cleared.
 */
#include "message_log.h"

#include <cstdio>

#include "platform/qt/def_window_proc.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_class.h"

namespace qvtest {

using namespace win;

std::vector<Seen>& message_log() {
  static std::vector<Seen> log;
  return log;
}

// An empty set means no filter: log_message then records everything.
std::set<UINT>& logged_messages() {
  static std::set<UINT> set;
  return set;
}

void log_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!logged_messages().empty() && !logged_messages().count(message)) return;
  message_log().push_back({hwnd, message, wparam, lparam});
}

// Logging comes before the default handling, so messages sent from inside def_window_proc appear
// after the one that caused them.
LRESULT recording_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  log_message(hwnd, message, wparam, lparam);
  return def_window_proc(hwnd, message, wparam, lparam);
}

// Gives a message its symbolic name for failure texts. One without a row is shown by number:
// WM_USER + 5 becomes "message 1029".
std::string message_name(UINT message) {
  struct Name {
    UINT message;
    const char* name;
  };
  static const Name names[] = {
      {WM_CREATE, "WM_CREATE"},         {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},             {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},     {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},   {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},       {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},           {WM_QUIT, "WM_QUIT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"},   {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
      {WM_NCCREATE, "WM_NCCREATE"},     {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},           {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},       {WM_COMMAND, "WM_COMMAND"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},   {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},   {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},   {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"}, {WM_MBUTTONUP, "WM_MBUTTONUP"},
      {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
  };
  for (const Name& n : names)
    if (n.message == message) return n.name;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "message %u", message);
  return buffer;
}

namespace {

std::string describe(const Seen& s) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s to %u (w %#llx, l %#llx)", message_name(s.message).c_str(), s.hwnd.value,
                static_cast<unsigned long long>(s.wparam), static_cast<unsigned long long>(s.lparam));
  return buffer;
}

// Borrows the format of a logged message. The parameters are printed even when the step does not
// compare them.
std::string describe(const Step& s) {
  Seen as{s.window ? *s.window : HWND(), s.message, s.wparam, s.lparam};
  return describe(as);
}

// The message must agree; the window counts if the step names one, and each parameter if its bit
// is set in compare. The window is held by pointer and read here, at the time of comparison.
bool step_matches(const Step& step, const Seen& seen) {
  if (step.message != seen.message) return false;
  if (step.window && *step.window != seen.hwnd) return false;
  if ((step.compare & kWparam) && step.wparam != seen.wparam) return false;
  if ((step.compare & kLparam) && step.lparam != seen.lparam) return false;
  return true;
}

}  // namespace

// Walks table and log side by side without going back. A table of optional A, then B accepts a log
// of just B. An optional step takes the first message that fits, so optional A, then A needs two
// As in the log.
testing::AssertionResult matches(const std::vector<Seen>& log, const std::vector<Step>& table) {
  size_t i = 0, j = 0;
  while (i < table.size() && j < log.size()) {
    if (step_matches(table[i], log[j])) {
      ++i;
      ++j;
    } else if (table[i].compare & kOptional) {
      // Moves on in the table alone, so the same logged message is tried against the next step.
      ++i;
    } else {
      return testing::AssertionFailure() << "message " << j << ": expected " << describe(table[i]) << ", got "
                                         << describe(log[j]);
    }
  }
  while (i < table.size() && (table[i].compare & kOptional)) ++i;
  if (i < table.size()) return testing::AssertionFailure() << "missing " << describe(table[i]) << " at the end";
  // Extra messages fail as well, so a table has to cover whatever the filter lets through.
  if (j < log.size()) return testing::AssertionFailure() << "unexpected " << describe(log[j]) << " at the end";
  return testing::AssertionSuccess();
}

// Registers a window class and hands the name back, so the call can stand directly in the
// arguments of create_window.
const char* test_class(const char* name, WNDPROC proc, UINT style, int extra) {
  WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.lpszClassName = name;
  register_class(wc);
  return name;
}

}  // namespace qvtest
