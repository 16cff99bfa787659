// The link with the outside accessibility tools ("acctools" on the PATH),
// which offer an on-screen keyboard.
//
// The tools are a program of the same user reached through the
// conversations of platform/dde: their window exists while their service
// "ACCTOOLCLASSNAME" accepts the topic "messages", and is looked for at
// each use.  A message to them is an execute "<number> <wParam> <lParam>"
// on that topic, windows named by their native ids; their title answers a
// request of "title".  Their notices come back as executes "6001" (they
// started) and "6002" (run their title as script text) on the program's
// own service, topic "acctools", and reach the main frame as its messages
// 6001 and 6002.
//
// Nothing is started while `activate_acctools` is off (the default).  When
// the tools are pinned (`pin_acctools`), their keyboard lives in the
// keyboard host, a child window of the main frame below its MDI client.
// The on-screen keyboard flag mirrors the setting `on_screen_keyboard`,
// stored at every change: false from every start until the tools confirm
// their keyboard, so the next run starts them again only when it was in
// use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/win_types.h"

// Messages to the tools.
constexpr int kAcctoolsFrameActive = 6003;
constexpr int kAcctoolsCommand = 6004;
constexpr int kAcctoolsKeyboardAccepted = 6006;
constexpr int kAcctoolsKeyboardHost = 6007;
constexpr int kAcctoolsRestoreKeyboard = 6010;
constexpr int kAcctoolsFocus = 6013;
// Their notices, as the main frame's messages.
constexpr int kAcctoolsStarted = 6001;
constexpr int kAcctoolsRunTitle = 6002;

// Whether the tools' window exists.
bool acctools_window_exists();
// Sends a message to the tools' window; false without one.
bool send_acctools_message(int message, uint64_t wparam, uint64_t lparam);
// Their window's title (at most 253 characters); empty without one.
std::string acctools_title();

// Starts the tools when needed (up to 20 looks a second apart for their
// window, the message loop running meanwhile) and tells them the main
// window and, pinned, the keyboard host; false when they cannot be used.
bool start_acctools();
void close_keyboard_host();
// The keyboard host's client height; 0 without one.
int keyboard_host_height();
win::HWND keyboard_host();
// The host's class, formatted by the shell that registers it.
void set_keyboard_host_class(const char* name);
void acctools_restore_keyboard();
// The tools' start notice: a keyboard is on offer unless their title is
// empty or reads "No Access Tools".
void acctools_started();
// accessibility-tools: 6004 to running tools, else a start.
void accessibility_tools_command();
// The tools' title run as script text through `dde-execute`.
void run_acctool_title_script();
// Focus news of a window to the tools (6013); false without them.
bool acctool_notify(intptr_t value, bool focus);
// The main frame's activation (6003 with 1, or 0 when deactivated), while
// the tools are in use.
void acctools_frame_activated(bool active);
// An execute on the program's topic "acctools": posts the notice to the
// main window; false for a text that is no notice.
bool acctools_notice(const std::string& text);
// The on-screen keyboard flag.
bool on_screen_keyboard();
