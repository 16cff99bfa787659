/*
 * Forwards the toolkit's requests to the shell through one table of function pointers and supplies
 * a neutral answer, or does nothing, where an entry is null. The wrappers look their entry up
 * again on every call, so an entry that is filled or replaced takes effect with the next call.
 * Beside the table the code keeps a title prefix and a buffer for the last composed window title,
 * both plain statics without locking.
 */
#include "gui/toolkit/shell_link.h"

#include <filesystem>
#include <system_error>

namespace {

std::string title_prefix;
// Kept apart from the text because an empty prefix still counts as set: with "" the title "A"
// becomes " - A", while a null prefix leaves it "A".
bool has_title_prefix = false;
std::string title_buffer;

}  // namespace

GuiServices& gui_services() {
  // Built on the first call, so the table is ready even for code that runs during the static
  // initialisation of another source file.
  static GuiServices services;
  return services;
}

ShellLink& shell_link() { return gui_services().shellLink; }

bool application_exists() { return shell_link().applicationExists && shell_link().applicationExists(); }

win::HWND main_window() { return shell_link().mainWindow ? shell_link().mainWindow() : win::HWND(); }

win::HWND mdi_client() { return shell_link().mdiClient ? shell_link().mdiClient() : win::HWND(); }

win::HWND active_mdi_child() { return shell_link().activeMdiChild ? shell_link().activeMdiChild() : win::HWND(); }

DockableToolbar* make_toolbar(const char* name, win::HWND parent) {
  return shell_link().makeToolbar ? shell_link().makeToolbar(name, parent) : nullptr;
}

std::string ini_file_path() { return shell_link().iniFilePath ? shell_link().iniFilePath() : std::string(); }

bool warn_inaccessible_element(DialogBase* dialog, const char* element) {
  return !shell_link().warnInaccessibleElement || shell_link().warnInaccessibleElement(dialog, element);
}

void shell_status_text(const char* text) {
  // Null text is turned into "", so the shell's entry does not have to handle null.
  if (shell_link().showStatusText) shell_link().showStatusText(text ? text : "");
}

void shell_hide_tool_tip() {
  if (shell_link().hideToolTip) shell_link().hideToolTip();
}

void enable_toolbars(bool enable) {
  if (shell_link().enableToolbars) shell_link().enableToolbars(enable);
}

void enable_modeless_dialogs(bool enable) {
  if (shell_link().enableModelessDialogs) shell_link().enableModelessDialogs(enable);
}

void enable_main_window(bool enable) {
  if (shell_link().enableMainWindow) shell_link().enableMainWindow(enable);
}

void add_modeless_dialog(win::HWND dialog) {
  if (shell_link().addModelessDialog) shell_link().addModelessDialog(dialog);
}

void remove_modeless_dialog(win::HWND dialog) {
  if (shell_link().removeModelessDialog) shell_link().removeModelessDialog(dialog);
}

void show_help_context(int context) {
  if (shell_link().showHelpContext) shell_link().showHelpContext(context);
}

DocumentWindowLink* active_document_window() {
  return shell_link().activeDocumentWindow ? shell_link().activeDocumentWindow() : nullptr;
}

void subclass_focus_keeping_control(win::HWND control) {
  if (shell_link().subclassFocusKeepingControl) shell_link().subclassFocusKeepingControl(control);
}

void subclass_combo_pane(win::HWND combo) {
  if (shell_link().subclassComboPane) shell_link().subclassComboPane(combo);
}

void set_window_title_prefix(const char* prefix) {
  has_title_prefix = prefix != nullptr;
  title_prefix = prefix ? prefix : "";
}

const char* make_window_title(const char* text) {
  const char* body = text ? text : "";
  // The text must not be the pointer an earlier call returned, because this buffer is cleared
  // before the text is appended.
  title_buffer.clear();
  if (has_title_prefix) {
    title_buffer += title_prefix;
    title_buffer += " - ";
  }
  title_buffer += body;
  return title_buffer.c_str();
}

std::string current_directory() {
  // With an error code the library reports an unreadable folder here instead of throwing.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}
