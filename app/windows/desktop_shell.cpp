/*
 * Connects the rest of the program to the main frame by filling hook tables with callbacks.
 * install_desktop_shell runs before the application object exists, so the callbacks look up the
 * frame and the application when they are called instead of keeping pointers. Start-up then goes
 * through these hooks: create_main_window makes a hidden frame, and prepare_event_loop gives it
 * its menus and shows it. Menu bars, whether the application's or a script window's, go through
 * build_frame_menu_bar, which records the description in use so that the application's bar can be
 * put back later.
 */
#include "app/menus/menu_items.h"
#include "app/windows/desktop_shell.h"

#include "app/links/browser_launch.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/commands/dms_commands.h"
#include "app/program/application_main.h"
#include "app/commands/application_menus.h"
#include "app/shell/general_application.h"
#include "app/macros/macro_recording.h"
#include "app/menus/menu_bar_spec.h"
#include "app/files/open_command.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/dialog_host_frame.h"
#include "app/windows/key_map.h"
#include "app/windows/main_frame.h"
#include "app/windows/menu_bar.h"
#include "app/windows/palette_frame.h"
#include "app/windows/resources.h"
#include "app/windows/shell_utilities.h"
#include "app/windows/special_characters_palette.h"
#include "app/windows/splash_help_placement.h"
#include "app/windows/toolbar_default_rows.h"
#include "app/windows/toolbar_searches.h"
#include "app/windows/tooltips.h"
#include "app/windows/window_classes.h"
#include "commands/core/application_hooks.h"
#include "commands/html/outside_program_services.h"
#include "document/command/input_event.h"
#include "document/editing/document_object.h"
#include "document/editing/document_services.h"
#include "gui/builder/builder_library.h"
#include "gui/toolkit/color_choice.h"
#include "gui/builder/property_page_base.h"
#include "gui/toolkit/shell_link.h"
#include "platform/profiles.h"
#include "platform/qt/input.h"
#include "platform/qt/mdi.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "platform/qt/update_area.h"
#include "views/html/html_view.h"
#include "views/services/views_services.h"
#include "views/window/focus_keeping_controls.h"

namespace {

// Number of disable requests for the frame window still waiting for their matching enable; it
// never drops below 0.
int main_window_disable_count = 0;

// Gives a null handle before the frame is made and after it is gone, so callers test the handle
// instead of the frame.
win::HWND frame_window() {
  MainFrame* frame = main_frame();
  return frame ? frame->window() : win::HWND();
}

// Window classes must be registered before the frame is constructed, since creating a window needs
// its class. Without an application object both names fall back to empty text. The frame is
// published through set_main_frame before its title is set and the splash is shown.
void create_main_window(int, char**) {
  if (!register_window_classes(win::kInstance)) end_program(1);
  register_shell_resources();
  GeneralApplication* application = the_application();
  const char* display = application ? application->displayName().c_str() : "";
  const char* short_name = application ? application->shortName().c_str() : "";
  auto* frame = new MainFrame(display, short_name);
  set_main_frame(frame);
  frame->setText(display);
  if (!batch_mode()) show_splash(frame->window(), display, application_ini_path().c_str());
}

// The menu bar, the startup macros and the macro buttons are dealt with while the window is still
// hidden, so the frame first appears with them in place. update_window then paints it at once
// instead of waiting for the loop to deliver a paint message.
void prepare_event_loop() {
  install_script_menu_bar();
  read_startup_macro_file();
  show_macro_recording_buttons();
  win::HWND window = frame_window();
  if (!window) return;
  win::show_window(window, first_show_command());
  win::update_window(window);
}

// The placement has to be written before destroy_window, because neither the visibility nor the
// position can be read from a destroyed window.
void close_main_window() {
  win::HWND window = frame_window();
  if (!window) return;
  // A frame that never showed (batch mode) has no placement of the user's.
  if (win::is_window_visible(window)) write_window_placement(window, application_ini_path().c_str());
  win::destroy_window(window);
}

// The frame goes with its window (WM_DESTROY deletes it).
void delete_main_frame() {
  // The frame is deleted here only when its window is already gone. While the window lives,
  // destroying it leads to the deletion, and a second delete here would free the object twice. In
  // the direct case the global pointer is cleared first, so nothing reaches the frame through
  // main_frame() during its destructor.
  MainFrame* frame = main_frame();
  if (!frame) return;
  if (win::is_window(frame->window())) {
    win::destroy_window(frame->window());
    return;
  }
  set_main_frame(nullptr);
  delete frame;
}

// Nested enabling of the main frame's window.
void enable_main_window_nested(bool enable) {
  // Only the outermost pair touches the window. Disable, disable, enable, enable moves the counter
  // 1, 2, 1, 0: the first call disables the window and the last enables it. An enable at 0 is
  // ignored, so a surplus call cannot unbalance later pairs. The counter moves even when there is
  // no frame.
  if (enable) {
    if (main_window_disable_count == 0 || --main_window_disable_count != 0) return;
  } else if (++main_window_disable_count != 1) {
    return;
  }
  if (win::HWND window = frame_window()) win::enable_window(window, enable);
}


// Around a message box: the palettes, the modeless dialogs and the frame.
void enable_frame_around_box(bool enable) {
  // Each of the three parts keeps its own nesting, so a message box opened inside a modal run that
  // disabled only some of them still restores each part correctly.
  enable_toolbars_nested(enable);
  enable_modeless_dialogs_nested(enable);
  enable_main_window_nested(enable);
}

void set_frame_busy(bool busy) {
  if (MainFrame* frame = main_frame()) frame->setBusy(busy);
}

void fill_shell_hooks() {
  ShellHooks& hooks = shell_hooks();
  hooks.createMainWindow = create_main_window;
  hooks.mainWindow = frame_window;
  hooks.prepareEventLoop = prepare_event_loop;
  hooks.installMenuBar = install_script_menu_bar;
  hooks.restoreMenuBar = restore_application_menu_bar;
  // The Browsers toolbar follows the browser list.
  set_browser_list_listener(update_browser_buttons);
  // Without a frame this answers false, as keyMapsTranslate does, so the message counts as not
  // taken.
  hooks.modelessDialogTakes = [](win::MSG* msg) {
    MainFrame* frame = main_frame();
    return frame && frame->isDialogMessage(msg);
  };
  hooks.mdiClient = mdi_client_window;
  hooks.keyMapsTranslate = [](win::MSG* msg) {
    MainFrame* frame = main_frame();
    return frame && frame->translateKey(msg);
  };
  hooks.acceleratorTable = shell_accelerators;
  hooks.closeMainWindow = close_main_window;
  hooks.deleteMainFrame = delete_main_frame;
  // The program's hook disables palettes, dialogs and frame together, while the toolkit's link
  // below offers the three separately.
  hooks.enableMainWindow = enable_frame_around_box;
  hooks.showStatusText = [](const char* text) {
    if (MainFrame* frame = main_frame()) frame->setStatusText(text);
  };
  hooks.showProgressText = [](const char* text) {
    if (MainFrame* frame = main_frame()) frame->setProgressText(text);
  };
  hooks.setFrameBusy = set_frame_busy;
  // A batch run never shows the frame: its toolbars keep no settings.
  hooks.createBuiltInToolbars = [] {
    if (!batch_mode()) create_builtin_toolbars();
  };
  hooks.closeSplash = close_splash;
  hooks.splashReachedLoop = [] { splash_event(SplashEvent::kReachedLoop); };
  hooks.readWindowPlacement = [] { read_window_placement(frame_window(), application_ini_path().c_str()); };
  // Default rows are assigned before the rows are laid out, since the layout works from them. A
  // client rectangle starts at 0, so its right edge is the available width.
  hooks.layoutToolbarRows = [] {
    MainFrame* frame = main_frame();
    if (!frame || !frame->dock()) return;
    win::RECT client{};
    win::get_client_rect(frame->window(), &client);
    assign_default_toolbar_rows(*frame->dock(), frame->firstToolbar(), client.right);
    frame->dock()->layoutRows(frame->firstToolbar());
  };
}

void fill_shell_link() {
  ShellLink& link = gui_services().shellLink;
  link.applicationExists = [] { return the_application() != nullptr; };
  link.mainWindow = frame_window;
  link.mdiClient = mdi_client_window;
  // WM_MDIGETACTIVE returns the child's handle as the message result, which is narrowed to the
  // 32-bit handle type. Without an MDI client there is nothing to ask and the handle is null.
  link.activeMdiChild = [] {
    win::HWND client = mdi_client_window();
    return client ? win::HWND(static_cast<uint32_t>(win::send_message(client, win::WM_MDIGETACTIVE, 0, 0)))
                   : win::HWND();
  };
  link.enableToolbars = enable_toolbars_nested;
  link.enableModelessDialogs = enable_modeless_dialogs_nested;
  link.enableMainWindow = enable_main_window_nested;
  link.addModelessDialog = [](win::HWND dialog) {
    if (MainFrame* frame = main_frame()) frame->addModelessDialog(dialog);
  };
  link.removeModelessDialog = [](win::HWND dialog) {
    if (MainFrame* frame = main_frame()) frame->removeModelessDialog(dialog);
  };
  link.iniFilePath = application_ini_path;
  link.showStatusText = [](const char* text) {
    if (MainFrame* frame = main_frame()) frame->setStatusText(text);
  };
  link.hideToolTip = hide_tool_tip_now;
  link.showHelpContext = open_help_context;
  link.makeToolbar = [](const char* setting, win::HWND dock) -> DockableToolbar* {
    return make_standard_toolbar(batch_mode() ? "" : setting, dock);
  };
  // The dialogs read the active document window through its link.
  link.activeDocumentWindow = []() -> DocumentWindowLink* {
    return dynamic_cast<DocumentWindowLink*>(active_document());
  };
}

}  // namespace

// The tooltip message goes out only when enableToolbars answers true; a false answer leaves the
// tips as they are.
void enable_toolbars_nested(bool enable) {
  MainFrame* frame = main_frame();
  if (!frame || !frame->enableToolbars(enable)) return;
  relay_tooltip_message(frame->window(), enable ? kToolTipsOnMessage : kToolTipsOffMessage, 0, 0);
}

// Window placement is read and written through this path, so both must see the same application
// name. The fallback name serves calls made while there is no application object.
std::string application_ini_path() {
  GeneralApplication* application = the_application();
  return win::user_profile_path(application ? application->iniName() : "qvapp4.ini");
}

namespace {

// Points at the caller's description without copying it, so a description must stay alive while
// its bar is on the frame. Bars are told apart by this address, not by their contents.
const MenuBarSpec* g_frame_spec = nullptr;

// Builds the frame's bar from the description; false without a bar.
bool build_frame_menu_bar(const MenuBarSpec& spec) {
  MainFrame* frame = main_frame();
  // The cast relies on DialogHostFrame::makeMenuBar, which creates a MenuBar.
  auto* bar = frame ? static_cast<MenuBar*>(frame->menuBar()) : nullptr;
  if (!bar) return false;
  // The items must exist before the later steps: the added entries, the radio marks and the search
  // for the Window popup all work on the finished menu. The MDI client is given that popup before
  // update_window_menu runs.
  bar->build(spec);
  g_frame_spec = &spec;
  add_dms_menu_items(bar->menu());
  mark_radio_items(bar->menu());
  // The Window column is the popup holding mdi-next.
  if (win::HWND client = mdi_client_window())
    win::send_message(client, win::WM_MDISETMENU, bar->menu().value,
                      menu_popup_with(bar->menu(), 270).value);
  update_window_menu();
  return true;
}

}  // namespace

const MenuBarSpec* frame_menu_bar_spec() { return g_frame_spec; }

// The application's flags change only after a successful build. Without a frame or a bar they stay
// as they were, so the application's bar is not reported hidden while nothing replaced it.
void install_frame_menu_bar(const MenuBarSpec& spec) {
  if (!build_frame_menu_bar(spec)) return;
  if (GeneralApplication* application = the_application()) {
    application->setMenuBarShown(false);
    application->setMenuNeedsSetup(true);
  }
}

// Rebuilds only when a bar has been built, the application has a description of its own, and the
// two differ by address. Calling it while the application's bar is already on the frame costs
// nothing.
void restore_application_menu_bar() {
  GeneralApplication* application = the_application();
  if (g_frame_spec && application && application->menuBarSpec() && g_frame_spec != application->menuBarSpec())
    install_script_menu_bar();
}

// Setup is requested after each build, here and in install_frame_menu_bar, because the menu items
// are new and carry no state from the previous bar.
void install_script_menu_bar() {
  GeneralApplication* application = the_application();
  if (!application || !application->menuBarSpec()) return;
  // A bar built after documents were opened (the command-line files open
  // before the event loop sets the bar up) lists them at once.
  if (!build_frame_menu_bar(*application->menuBarSpec())) return;
  application->setMenuBarShown(true);
  application->setMenuNeedsSetup(true);
}

void connect_view_key_maps() {
  views_services().shell.keyMaps = shell_key_maps;
  set_key_command_resolver(resolve_key_command);
}

// The image chooser of the HTML windows' attribute values, asked for a
// new value.
static const char* builder_image_url() {
  // The chooser is looked up at each call because the HTML view may set its hook after the shell
  // is installed. Null means no chooser is available.
  ValueChooser chooser = html_view_hooks().chooseImageUrl;
  return chooser ? chooser("", frame_window()) : nullptr;
}

void connect_view_questions() { views_services().shell.askThreeButtons = ask_three_buttons_question; }

// Only registers callbacks and creates no frame, which is why it can run before the application
// object is made. Anything added here must likewise look up the frame and the application inside
// its callback.
void install_desktop_shell() {
  fill_shell_hooks();
  fill_shell_link();
  install_focus_keeping_controls();
  connect_view_key_maps();
  connect_view_questions();
  install_toolbar_button_states();
  // The builder library's panels report to their pages; its colour
  // chooser is the toolkit's, its help the help pages, its image chooser
  // the HTML window's.
  builder_library().setCallbacks(property_page_applied, property_page_closed, choose_color_text, open_help_context,
                                 builder_image_url);
  CommandShellHooks& command = document_services().commandShell;
  command.instanceHandle = [] { return static_cast<int32_t>(win::kInstance); };
  command.hideToolTip = hide_tool_tip_now;
  // The open command's Open dialog.
  file_command_hooks().showDialog = [](int number) {
    if (MainFrame* frame = main_frame()) frame->showDialog(number, true);
  };
  // The helper programs and browser pages of the application commands.
  application_command_hooks().runProgram = run_program;
  application_command_hooks().showHelp = show_help_for_command;
  // The editors and viewers of followed links.
  outside_program_services().startProgramOnFile = [](const std::string& program, const std::string& file) {
    return launch_program_on_file(file.c_str(), program.c_str()) < 0;
  };
  application_hooks().showSpecialCharacters = show_special_characters;
}
