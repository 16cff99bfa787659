/*
 * Talks to an external accessibility program through short DDE conversations: each query or
 * message opens its own connection, makes at most one transaction and disconnects. Between calls
 * the code keeps the keyboard host window and its class name, while the keyboard flag lives in the
 * settings. A start clears the flag, launches the program if it does not answer and announces the
 * main window. When the program's start notice is handled, its title decides whether the flag is
 * set or the host is taken down.
 */
#include "app/links/acctools.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/links/dde_server.h"
#include "app/settings/app_settings.h"
#include "app/shell/shell_hooks.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_save.h"
#include "platform/dde/ddeml.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "platform/spawn.h"

namespace dde = win::dde;

namespace {

constexpr const char* kService = "ACCTOOLCLASSNAME";
constexpr const char* kTopic = "messages";
constexpr const char* kTitleItem = "title";
constexpr const char* kNoTools = "No Access Tools";
constexpr std::size_t kTitleLimit = 253;
constexpr int kMessageTimeoutMs = 3000;
constexpr int kLooks = 20;
constexpr int kLookIntervalMs = 1000;

struct State {
  win::HWND host;
  std::string hostClass = "NVOnScrKB0";
};

State& state() {
  static State s;
  return s;
}

// Changes the setting in memory and its stored value together, so the two cannot drift apart.
void set_keyboard_flag(bool on) {
  app_settings().on_screen_keyboard = on;
  setrc("on_screen_keyboard", on ? "true" : "false");
}

void error_line(const char* line) {
  const char* lines[] = {line, nullptr};
  show_error_alert(lines);
}

// The conversation with the tools' window; 0 without one.
dde::Conv connect_tools(dde::Instance*& instance) {
  instance = dde_instance();
  return instance ? instance->connect(kService, kTopic) : 0;
}

uint64_t native_id(win::HWND window) { return window ? win::native_window_id(window) : 0; }

// Waits with the message loop running, so the program stays alive while
// the tools come up.
void wait_serving(int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    win::MSG msg;
    while (win::peek_message(&msg, win::HWND{}, 0, 0, win::PM_REMOVE)) {
      if (msg.message == win::WM_QUIT) {
        // The quit message is put back for the outer message loop; removing it here without
        // posting it again would lose the request to end the program.
        win::post_quit_message(static_cast<int>(msg.wParam));
        return;
      }
      win::translate_message(&msg);
      win::dispatch_message(&msg);
    }
    dde::wait_on_event_source(-1, 20);
  }
}

bool launch_tools() {
  const char* mode = app_settings().pin_acctools ? "-s" : "-o";
  if (shell_hooks().closeSplash) shell_hooks().closeSplash();
  if (win::spawn_program({"acctools", mode}) < 0) {
    error_line("Unable to load accessibility tools.");
    return false;
  }
  // Each look comes after a wait, so even a quick start costs about one second, and 20 looks of
  // 1000 ms give up after about 20 seconds. The spawn succeeded by now, hence the different error
  // text below.
  for (int look = 0; look < kLooks; ++look) {
    wait_serving(kLookIntervalMs);
    if (acctools_window_exists()) return true;
  }
  error_line("Unable to initialize accessibility tools.");
  return false;
}

// Keeps a host that is still a window and replaces a handle whose window has gone. Without a main
// window nothing is created, so callers test the host afterwards.
void make_keyboard_host() {
  State& s = state();
  if (s.host && win::is_window(s.host)) return;
  win::HWND main = main_window();
  if (!main) return;
  s.host = win::create_window(0, s.hostClass.c_str(), "", win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPSIBLINGS, 0, 0,
                              0, 1, main, win::HMENU(), 0, nullptr);
}

// The main frame laid out again for its present client size.
void relayout_main_frame() {
  win::HWND main = main_window();
  if (!main || !win::is_window(main)) return;
  win::RECT client;
  win::get_client_rect(main, &client);
  // Sends the unchanged client size, width in the low word and height in the high one, so the
  // frame runs its layout without being resized; 800 by 600 goes out as makelong(800, 600).
  win::send_message(main, win::WM_SIZE, 0,
                    static_cast<win::LPARAM>(win::makelong(static_cast<win::WORD>(client.right),
                                                           static_cast<win::WORD>(client.bottom))));
}

}  // namespace

bool acctools_window_exists() {
  dde::Instance* instance = nullptr;
  dde::Conv conv = connect_tools(instance);
  if (!conv) return false;
  instance->disconnect(conv);
  return true;
}

// True means that a conversation could be opened, not that the tools acted on the message. Message
// 6003 with 1 and window id 42 travels as "6003 1 42"; the longest text, 11 + 20 + 20 digits and
// signs with two blanks, fits the 64 bytes.
bool send_acctools_message(int message, uint64_t wparam, uint64_t lparam) {
  dde::Instance* instance = nullptr;
  dde::Conv conv = connect_tools(instance);
  if (!conv) return false;
  char text[64];
  std::snprintf(text, sizeof text, "%d %llu %llu", message, static_cast<unsigned long long>(wparam),
                static_cast<unsigned long long>(lparam));
  instance->transact(conv, dde::Xtyp::Execute, "", std::string_view(text), kMessageTimeoutMs);
  instance->disconnect(conv);
  return true;
}

std::string acctools_title() {
  dde::Instance* instance = nullptr;
  dde::Conv conv = connect_tools(instance);
  if (!conv) return std::string();
  dde::Result answer = instance->transact(conv, dde::Xtyp::Request, kTitleItem, std::nullopt, kMessageTimeoutMs);
  instance->disconnect(conv);
  // A refused request, an answer without data and an empty title all come out as an empty string,
  // so callers cannot tell them apart.
  std::string title = answer.ok ? answer.data.value_or(std::string()) : std::string();
  if (title.size() > kTitleLimit) title.resize(kTitleLimit);
  return title;
}

bool start_acctools() {
  if (!app_settings().activate_acctools) return false;
  // Cleared before the launch, because the start notice may be handled while launch_tools runs the
  // message loop and may set the flag; clearing it later would undo that.
  set_keyboard_flag(false);
  if (!acctools_window_exists() && !launch_tools()) {
    close_keyboard_host();
    return false;
  }
  send_acctools_message(kAcctoolsFrameActive, 1, native_id(main_window()));
  if (app_settings().pin_acctools) {
    make_keyboard_host();
    if (state().host) send_acctools_message(kAcctoolsKeyboardHost, 1, native_id(state().host));
  }
  return true;
}

void close_keyboard_host() {
  State& s = state();
  win::HWND host = s.host;
  // The handle is forgotten before the window is destroyed, so code running during the destruction
  // finds no host and a height of 0. The layout afterwards runs even if there was no host.
  s.host = win::HWND();
  if (host && win::is_window(host)) win::destroy_window(host);
  relayout_main_frame();
}

int keyboard_host_height() {
  win::HWND host = state().host;
  if (!host || !win::is_window(host)) return 0;
  win::RECT client;
  win::get_client_rect(host, &client);
  return client.bottom - client.top;
}

win::HWND keyboard_host() { return state().host; }

// Takes effect when the next host is created; an existing host keeps the class it was made with.
void set_keyboard_host_class(const char* name) { state().hostClass = name ? name : ""; }

void acctools_restore_keyboard() { send_acctools_message(kAcctoolsRestoreKeyboard, 0, 0); }

void acctools_started() {
  std::string title = acctools_window_exists() ? acctools_title() : std::string();
  if (!title.empty() && strcasecmp(title.c_str(), kNoTools) != 0) {
    set_keyboard_flag(true);
    send_acctools_message(kAcctoolsKeyboardAccepted, 1, 0);
  } else {
    close_keyboard_host();
    set_keyboard_flag(false);
  }
  if (win::HWND main = main_window()) win::set_focus(main);
}

void accessibility_tools_command() {
  // The send doubles as the test for running tools: it fails when no conversation opens, and then
  // a start is tried.
  if (send_acctools_message(kAcctoolsCommand, 0, 0)) return;
  start_acctools();
}

void run_acctool_title_script() {
  std::string title = acctools_title();
  if (!title.empty()) dde_execute_script(title);
}

bool acctool_notify(intptr_t value, bool focus) {
  // The cast keeps the bits of a negative value, so -1 is sent as 18446744073709551615.
  return send_acctools_message(kAcctoolsFocus, focus ? 1 : 0, static_cast<uint64_t>(value));
}

void acctools_frame_activated(bool active) {
  if (!app_settings().activate_acctools) return;
  send_acctools_message(kAcctoolsFrameActive, active ? 1 : 0, active ? native_id(main_window()) : 0);
}

bool acctools_notice(const std::string& text) {
  char* end = nullptr;
  long number = std::strtol(text.c_str(), &end, 10);
  // An unmoved end pointer means that no number was read. Text after the number is ignored, so
  // "6001 x" counts as 6001.
  if (end == text.c_str() || (number != kAcctoolsStarted && number != kAcctoolsRunTitle)) return false;
  win::HWND main = main_window();
  // Posted, not sent, so the notice is handled later from the message loop and not inside this
  // call.
  return main && win::post_message(main, static_cast<win::UINT>(number), 0, 0);
}

bool on_screen_keyboard() { return app_settings().on_screen_keyboard; }
