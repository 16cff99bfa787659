/*
 * Shows the program's errors, notices and questions and turns the answers into results. The alert
 * functions first offer their lines to a script procedure while the interpreter is ready, and use
 * the native boxes when none takes them; the show and ask functions skip that offer. In batch mode
 * no box appears: those functions write to standard error, return a fixed answer or do nothing.
 * Button labels, the title prefix, the last prepared lines and the script nesting count are kept
 * in one shared state.
 */
#include "app/shell/alerts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/shell/app_state.h"
#include "app/program/application_main.h"
#include "app/shell/general_application.h"
#include "app/shell/labelled_question_box.h"
#include "app/macros/script_services.h"
#include "app/shell/shell_hooks.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/message_lines.h"
#include "libnvlocal/rc_trace.h"
#include "libpsi/glob.h"
#include "platform/qt/focus_keeper.h"
#include "platform/qt/input.h"
#include "platform/qt/message_box.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

constexpr win::UINT kSystemModal = 0x1000;
constexpr const char* kNoMemory = "Not enough memory.";
constexpr int kStoredLines = 30;
constexpr int kDisplayWidth = 70;

// copies holds the given lines, display the wrapped ones, and display_pointers points into
// display, so a change to display makes the pointers stale.
struct AlertState {
  std::string labels[2] = {"Continue", "Cancel"};
  std::optional<std::string> prefix;
  std::vector<std::string> copies;
  std::vector<std::string> display;
  std::vector<const char*> display_pointers;
  // Above 0 while a script alert procedure runs: an alert it causes (its
  // own script error, say) goes to the native box instead of back to it.
  int script_depth = 0;
};

AlertState& state() {
  static AlertState s;
  return s;
}

const char* caption() { return the_application() ? app_display_name() : nullptr; }

win::HWND owner() { return shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{}; }

std::string join_lines(const char* const* lines) {
  std::string text;
  for (int i = 0; lines && lines[i]; ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

void write_lines(const char* const* lines) {
  for (int i = 0; lines && lines[i]; ++i) std::fprintf(stderr, i == 0 ? "%s\n" : "\t%s\n", lines[i]);
  std::fflush(stderr);
}

// Brackets a box: the splash screen closes, the frame's toolbars and
// modeless dialogs are disabled until the box is gone.  Disabling the main
// window takes the focus from the page; the keeper gives it back once the
// window is enabled again (members go after the destructor's body).
struct BoxBracket {
  BoxBracket() {
    if (shell_hooks().closeSplash) shell_hooks().closeSplash();
    if (shell_hooks().enableMainWindow) shell_hooks().enableMainWindow(false);
  }
  ~BoxBracket() {
    if (shell_hooks().enableMainWindow) shell_hooks().enableMainWindow(true);
  }
  // Being a member, the keeper is built before the constructor's body disables the main window.
  win::FocusKeeper keeper;
  BoxBracket(const BoxBracket&) = delete;
  BoxBracket& operator=(const BoxBracket&) = delete;
};

void no_memory_box() { win::message_box(win::HWND{}, kNoMemory, caption(), kSystemModal | win::MB_ICONERROR); }

void native_box(const char* const* lines, win::UINT icon) {
  BoxBracket bracket;
  std::string text = join_lines(lines);
  if (win::message_box(owner(), text.c_str(), caption(), win::MB_TASKMODAL | icon) == 0) no_memory_box();
}

// In place of the notice dialogs: a standard Yes, No and Cancel box for
// three buttons; two buttons keep their own texts (numbered 1 and 3).
int notice_by_message_box(const char* text, const char* first, const char* second, const char* third) {
  // The standard box has its own button texts, so the three labels are not used. Yes, No and
  // Cancel become 1, 2 and 3; 0, the sign that no box could be shown, is passed on.
  if (second) {
    switch (win::message_box(owner(), text, caption(), win::MB_YESNOCANCEL | win::MB_TASKMODAL)) {
      case win::IDYES: return 1;
      case win::IDNO: return 2;
      case 0: return 0;
      default: return 3;
    }
  }
  return labelled_question_box(owner(), text, caption(), first, third);
}

// Answers the number of the button, or 0 after the box failed and the memory message was shown, so
// callers have to settle what 0 means for them.
int notice(const char* const* lines, const char* first, const char* second, const char* third) {
  BoxBracket bracket;
  std::string text = join_lines(lines);
  int answer = shell_hooks().showNotice ? shell_hooks().showNotice(text.c_str(), caption(), first, second, third)
                                        : notice_by_message_box(text.c_str(), first, second, third);
  if (answer == 0) no_memory_box();
  return answer;
}

// A label without its "&" characters, at most 63 characters.
std::string plain_label(const char* label) {
  std::string plain;
  for (const char* p = label ? label : ""; *p && plain.size() < 63; ++p)
    if (*p != '&') plain += *p;
  return plain;
}

// Offers the lines (and labels) to the named procedure; null when it is
// not bound, else its answer.
Cell* offer_to_script(const char* procedure, const char* const* lines, const char* first, const char* second) {
  AlertState& s = state();
  if (s.script_depth > 0) return nullptr;
  ScriptListBuilder texts;
  texts.start();
  for (int i = 0; lines && lines[i]; ++i) texts.appendString(lines[i]);
  ScriptListBuilder arguments;
  arguments.start();
  // The lines form one list, the first argument; a question adds its two labels as the second and
  // third.
  arguments.appendValue(texts.take());
  if (first || second) {
    arguments.appendString(first);
    arguments.appendString(second);
  }
  ++s.script_depth;
  Cell* answer = apply_named_procedure(procedure, arguments.take());
  --s.script_depth;
  return answer;
}

bool interpreter_running() { return interp_state == InterpState::Ready; }

}  // namespace

// ---- the foundation's service table ----

void service_error_alert(const char* const* lines) { alert_error(lines); }
void service_info_alert(const char* const* lines) { alert_info(lines); }
int service_ask_continue(const char* const* lines) { return alert_continue(lines) ? 1 : 0; }
int service_want_to_cancel(const char* const* lines, const char* first, const char* second) {
  return alert_want_to_cancel(lines, first, second) ? 1 : 0;
}

// An empty line between two others is kept, but a line break at the very end adds no line. Null or
// empty text gives no lines.
int service_interpreter_message(const char* text) {
  std::vector<std::string> lines;
  std::string all = text ? text : "";
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    lines.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The pointers are taken only when the list is complete, since growing it could move the
  // strings.
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  pointers.push_back(nullptr);
  // The interpreter's own messages go straight to the native box: offered
  // to a script's error-alert they could call back into the interpreter
  // that is reporting.
  show_error_box(message_lines_copy(static_cast<int>(lines.size()), pointers.data()));
  return 0;
}

// Whatever the procedure answers, even Pfalse, counts as handled; the box appears only when the
// offer gave null.
void alert_error(const char* const* lines) {
  if (interpreter_running() && offer_to_script("error-alert", lines, nullptr, nullptr)) return;
  show_error_box(lines);
}

void alert_info(const char* const* lines) {
  if (interpreter_running() && offer_to_script("info-alert", lines, nullptr, nullptr)) return;
  show_info_box(lines);
}

// True means cancel, and a script's answer counts as that unless it is Pfalse. Null labels become
// empty strings, so the procedure gets all three arguments.
bool alert_want_to_cancel(const char* const* lines, const char* first, const char* second) {
  if (interpreter_running())
    if (Cell* answer = offer_to_script("want-to-cancel", lines, first ? first : "", second ? second : ""))
      return answer != Pfalse;
  return ask_ok_cancel_box(lines, first, second);
}

// True when the user wants to cancel, not to continue; service_ask_continue passes that on as 1.
bool alert_continue(const char* const* lines) {
  return alert_want_to_cancel(lines, question_label(0), question_label(1));
}

bool ask_yes_no_inverted(const char* const* lines, const char* first, const char* second) {
  return !alert_want_to_cancel(lines, first, second);
}

void show_error_box(const char* const* lines) {
  if (batch_mode()) {
    write_lines(lines);
    note_batch_error();
    return;
  }
  native_box(lines, win::MB_ICONERROR);
}

// In batch mode the information is dropped, unlike an error, which is written out.
void show_info_box(const char* const* lines) {
  if (batch_mode()) return;
  native_box(lines, win::MB_ICONINFORMATION);
}

// Only answer 1, the first button, gives false; the second button and a box that could not be
// shown both count as cancel. Batch mode goes on as if the first button had been pressed.
bool ask_ok_cancel_box(const char* const* lines, const char* first, const char* second) {
  if (batch_mode()) return false;
  std::string one = plain_label(first);
  std::string two = plain_label(second);
  return notice(lines, one.c_str(), nullptr, two.c_str()) != 1;
}

bool titled_ok_box(win::HWND over, const char* title, const char* text, bool withCancel, bool informationIcon) {
  if (batch_mode()) return true;
  BoxBracket bracket;
  win::UINT type = (withCancel ? win::MB_OKCANCEL : win::MB_OK) | win::MB_TASKMODAL;
  if (informationIcon) type |= win::MB_ICONINFORMATION;
  int answer = win::message_box(over ? over : owner(), text, title, type);
  if (answer == 0) no_memory_box();
  // Only Cancel gives false; an answer of 0 still returns true after the memory message.
  return answer != win::IDCANCEL;
}

bool ask_continue_native(const char* const* lines) {
  return ask_ok_cancel_box(lines, question_label(0), question_label(1));
}

// Batch mode answers with the last button that has a label: 3, else 2, else 1.
int ask_three_buttons(const char* const* lines, const char* first, const char* second, const char* third, int) {
  if (batch_mode()) {
    write_lines(lines);
    return third ? 3 : second ? 2 : 1;
  }
  return notice(lines, first, second, third);
}

// Answers 0 for Yes, 1 for No and 2 for anything else, a box that could not be shown included.
int ask_save_changes(const char*, const char* document_name, bool no_cancel) {
  std::string text = "Save Changes to ";
  text += document_name ? document_name : "";
  text += "?";
  const char* lines[] = {text.c_str(), nullptr};
  // Batch mode is settled here because ask_three_buttons would answer 3 when there is a Cancel
  // label, and that becomes 2; this branch answers 1, as for No.
  if (batch_mode()) {
    write_lines(lines);
    return 1;
  }
  switch (ask_three_buttons(lines, "  &Yes  ", "  &No   ", no_cancel ? nullptr : "&Cancel", 1)) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}

void report_error_line(int severity, const char* message) {
  const char* lines[] = {message ? message : "", nullptr};
  show_error_box(lines);
  if (severity == 1) end_program(1);
}

void fatal_error_pair(const char* message, const char* detail) {
  // Null texts become empty strings, because a null message would end the list at once and drop
  // the detail.
  const char* lines[] = {message ? message : "", detail ? detail : "", nullptr};
  show_error_box(lines);
  end_program(1);
}

bool ask_continue_pair(const char* message, const char* detail) {
  const char* lines[] = {message ? message : "", detail ? detail : "", nullptr};
  return ask_continue_native(lines);
}

// Choosing cancel gives true and switches the rc trace off; in batch mode the question answers
// false and the trace stays as it is.
void warning_lines(const char* const* lines) {
  if (ask_continue_native(lines)) set_rc_trace(0);
}

void init_question_labels() {
  state().labels[0] = "Continue";
  state().labels[1] = "Cancel";
}

const char* question_label(int which) { return state().labels[which == 0 ? 0 : 1].c_str(); }

void set_title_prefix(const char* prefix) {
  if (prefix)
    state().prefix = prefix;
  else
    state().prefix.reset();
}

const char* title_prefix() { return state().prefix ? state().prefix->c_str() : nullptr; }

// With prefix A and text B the title is A - B; null text still leaves A and the dash.
std::string make_window_title(const char* text) {
  std::string title = text ? text : "";
  if (!state().prefix) return title;
  std::string made = *state().prefix;
  made.append(" - ").append(title);
  return made;
}

// The result belongs to the shared state and lasts until the next call. The input must not be an
// earlier result, since the old strings are cleared before the lines are read.
const char* const* message_lines_copy(int count, const char* const* lines) {
  AlertState& s = state();
  s.copies.clear();
  s.display.clear();
  for (int i = 0; i < count && i < kStoredLines && lines && lines[i]; ++i) s.copies.emplace_back(lines[i]);
  for (const std::string& copy : s.copies) {
    // This is the room left of the 30 lines: if the first message wraps to 28, the next gets 2,
    // and a full display ends the loop.
    int room = kStoredLines - static_cast<int>(s.display.size());
    if (room <= 0) break;
    for (std::string& line : wrap_message_lines(copy, kDisplayWidth, room)) s.display.push_back(std::move(line));
  }
  s.display_pointers.clear();
  for (const std::string& line : s.display) s.display_pointers.push_back(line.c_str());
  s.display_pointers.push_back(nullptr);
  return s.display_pointers.data();
}

void refusal_beep() { win::message_beep(win::MB_OK); }
