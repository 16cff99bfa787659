/*
 * Runs the program from start-up to exit code. application_main creates the application inside a
 * guard, loads scripts and opens the command-line files inside a second, runs the last start-up
 * hook inside a third, then stays in run_event_loop until it ends and tears everything down. The
 * loop and several start-up steps reach the rest of the shell through the function slots of
 * shell_hooks, each tested before it is called, so an unset slot just skips its step. Failures
 * caught after the first guard are reported and cleared, and start-up continues.
 */
#include "app/program/application_main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/macros/script_services.h"
#include "app/shell/shell_hooks.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/errs.h"
#include "libpsi/glob.h"
#include "libpsi/util.h"
#include "platform/qt/app_start.h"
#include "platform/spawn.h"
#include "platform/qt/accelerators.h"
#include "platform/qt/input.h"
#include "platform/qt/mdi.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "sgml/rules_registry.h"
#include "styles/image_entry.h"
#include "views/window/view_timing.h"

namespace {

// The six-character text the product keeps for its script environment.
constexpr const char* kScriptVersionText = "qvapp4";
constexpr const char* kScriptReleaseText = "3.0";

// Clearing the pending failure after the report keeps it from being seen again by later code; the
// report comes first because it needs the failure still current.
void report_and_clear() {
  current_failure()->report(false);
  set_pending_failure(nullptr);
}

// Step 4 of start-up: a start-up script that is missing or fails is
// reported by the interpreter's default error handler, and start-up goes
// on with the next script.
void load_required_script(const char* file) { load_startup_script(file, nullptr); }

std::string running_program_path() {
  char path[1024] = {};
  // readlink writes no terminating zero, so the string is built from the returned length. An error
  // or an empty result falls back to program_path_name.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) return std::string(path, static_cast<size_t>(n));
  return program_path_name();
}

}  // namespace

void end_program(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (win::started()) win::stop();
  std::exit(code);
}

const ProgramValues& program_values() {
  static const ProgramValues values;
  return values;
}

Cell* run_script_hook(const char* name) {
  // Until the interpreter is ready a hook is skipped without any report.
  if (interp_state != InterpState::Ready || !name) return nullptr;
  Cell* symbol = intern(name);
  Cell* value = symbol_value(symbol);
  if (!is_procedure(value)) return nullptr;
  Cell* result = apply_procedure(value, Pnil);
  // An error inside the hook goes to the default error handler, and BAD is still answered, so a
  // caller can tell it from the null of a hook that did not run.
  if (result == BAD) run_default_error_handler();
  return result;
}

bool is_control_tab(const win::MSG& msg) {
  // The high bit of the key state, 0x8000, is set while the key is held down.
  return msg.message == win::WM_KEYDOWN && msg.wParam == static_cast<win::WPARAM>(win::VK_TAB) &&
         (win::get_key_state(win::VK_CONTROL) & 0x8000) != 0;
}

// The order decides who wins a key that several steps would accept: the first to answer true ends
// the search. An accelerator is tried last and needs both a table and a main window.
bool shell_takes_message(win::MSG& msg) {
  ShellHooks& hooks = shell_hooks();
  if (hooks.builderTakesMessage && hooks.builderTakesMessage(&msg)) return true;
  if (hooks.imageMapEditorTakesKey && hooks.imageMapEditorTakesKey(&msg)) return true;
  if (hooks.modelessDialogTakes && hooks.modelessDialogTakes(&msg)) return true;
  win::HWND client = hooks.mdiClient ? hooks.mdiClient() : win::HWND{};
  // Control+Tab is kept from the MDI translation, so it goes on to the key maps, the accelerators
  // and normal dispatch.
  if (client && !is_control_tab(msg) && win::translate_mdi_sys_accel(client, &msg)) return true;
  if (hooks.keyMapsTranslate && hooks.keyMapsTranslate(&msg)) return true;
  win::HACCEL table = hooks.acceleratorTable ? hooks.acceleratorTable() : win::HACCEL{};
  win::HWND main = hooks.mainWindow ? hooks.mainWindow() : win::HWND{};
  return table && main && win::translate_accelerator(main, table, &msg);
}

int run_event_loop(GeneralApplication*) {
  ShellHooks& hooks = shell_hooks();
  auto main_window = [&] { return hooks.mainWindow ? hooks.mainWindow() : win::HWND{}; };
  if (batch_mode() || !main_window()) return 0;
  if (hooks.prepareEventLoop) hooks.prepareEventLoop();
  win::MSG msg{};
  int result;
  // Zero (the quit message) and a negative answer (an error) both end the loop, and that value is
  // returned to application_main.
  while ((result = win::get_message(&msg, win::HWND{}, 0, 0)) > 0) {
    // The benchmarks time a key from its message to the end of its repaint.
    if (msg.message == win::WM_KEYDOWN) view_timing::keyArrived();
    // A message that arrives while the main frame is being destroyed
    // has nowhere to go.
    if (!main_window() || shell_takes_message(msg)) continue;
    win::translate_message(&msg);
    win::dispatch_message(&msg);
  }
  return result;
}

void post_quit(int exit_code) {
  win::post_thread_message(win::get_current_thread_id(), win::WM_QUIT, static_cast<win::WPARAM>(exit_code),
                           static_cast<win::LPARAM>(exit_code));
}

int run_command_line(const char* command_line, bool) {
  std::vector<std::string> words = win::split_program_words(command_line);
  if (words.empty()) return 2;
  return win::spawn_program(words) < 0 ? 2 : 33;
}

// "/opt/app/bin/edit" gives "/opt/app/bin"; a backslash counts only when there is no "/". A null
// path gives an empty text.
std::string program_folder_of(const char* path) {
  std::string text = path ? path : "";
  size_t cut = text.rfind('/');
  if (cut == std::string::npos) cut = text.rfind('\\');
  return cut == std::string::npos ? text : text.substr(0, cut);
}

void builder_dll_init() {
  if (!shell_hooks().builderSetVersion) return;
  std::string folder = program_folder_of(running_program_path().c_str());
  shell_hooks().builderSetVersion(program_values().builder_version, folder.c_str());
}

int application_main(int argc, char** argv) {
  program_values();
  makeColorCubePalette();
  // Declared outside the guard because the later stages use it. It is never null there: the
  // guard's failure handler exits the program.
  EditorApplication* application = nullptr;
  catch_frame(
      [&] {
        application = new EditorApplication(argc, argv, kScriptVersionText, kScriptReleaseText);
        application->initialize(argc, argv);
      },
      [] {
        report_and_clear();
        end_program(1);
      });

  application->createBuiltInToolbars(0);
  if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
  rules_registry().setRulesPath(setting_text(app_settings().rules_path));

  bool files_failed = false;
  catch_frame(
      [&] {
        // The scripts, the hook and the files share one guard, so a failure that reaches it skips
        // all that was still to come, the files included, and marks the run as failed.
        if (app_settings().startup_script) load_required_script(app_settings().startup_script->c_str());
        for (const std::string& script : command_line_lists().scripts) load_required_script(script.c_str());
        run_script_hook("*application-loaded-hook*");
        const std::vector<CommandLineFile>& files = command_line_lists().files;
        // This leaves only the guarded function: with no files the splash is not closed here, and
        // start-up goes on below.
        if (files.empty()) return;
        if (shell_hooks().closeSplash) shell_hooks().closeSplash();
        // Fewer opened than asked for counts as failure: two opened out of three sets the flag,
        // which matters only in batch mode.
        if (open_command_line_files(files) < static_cast<int>(files.size())) files_failed = true;
      },
      [&] {
        report_and_clear();
        files_failed = true;
      });

  if (shell_hooks().splashReachedLoop) shell_hooks().splashReachedLoop();
  catch_frame([] { run_script_hook("*event-loop-startup-hook*"); }, report_and_clear);

  int result = run_event_loop(application);
  // The palette was made before the application and is freed after it, along with the image cache.
  delete application;
  clearImageCache();
  deleteColorCubePalette();
  // The error count is read after the application is destroyed, so errors counted during its
  // shut-down also turn the result into 2.
  if (batch_mode() && (files_failed || batch_error_count() > 0)) return 2;
  return result;
}
