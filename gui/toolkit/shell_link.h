// ShellLink: the frame services of the application shell that the toolkit
// calls.  The toolkit sits below the shell, so it owns this table and the
// shell fills it when its main frame exists; tests set the entries they
// need.  Every entry may stay null: the wrappers then behave as batch mode
// does (no main window, nothing to enable or disable, no modeless dialog
// list, no help, no active document window, no application object).
//
// Enabling and disabling of toolbars, modeless dialogs and the main window
// nest: the first disabling call disables, the matching last enabling call
// enables again; the shell keeps the counts.
#pragma once

#include <string>

#include "gui/toolkit/document_window_link.h"
#include "platform/qt/win_types.h"

class DialogBase;
class DockableToolbar;

struct ShellLink {
  // Whether the application object exists (commands can run).
  bool (*applicationExists)() = nullptr;
  win::HWND (*mainWindow)() = nullptr;
  win::HWND (*mdiClient)() = nullptr;
  win::HWND (*activeMdiChild)() = nullptr;
  // Nested enabling (true) and disabling (false).
  void (*enableToolbars)(bool enable) = nullptr;
  void (*enableModelessDialogs)(bool enable) = nullptr;
  void (*enableMainWindow)(bool enable) = nullptr;
  // The main frame's list of modeless dialog windows (each window once);
  // the event loop gives them their keyboard messages.
  void (*addModelessDialog)(win::HWND dialog) = nullptr;
  void (*removeModelessDialog)(win::HWND dialog) = nullptr;
  // Opens the help file at a context number.
  void (*showHelpContext)(int context) = nullptr;
  DocumentWindowLink* (*activeDocumentWindow)() = nullptr;
  // Subclasses a toolbar's child control so that it never keeps the
  // keyboard focus (the focus goes back to the document pane).
  void (*subclassFocusKeepingControl)(win::HWND control) = nullptr;
  // Subclasses a combo box of a pane or toolbar with the shell's combo
  // pane procedure (it hands the focus back to its top-level window).
  void (*subclassComboPane)(win::HWND combo) = nullptr;
  // Makes the toolbar of that settings name as a child of the parent
  // window (the main frame's "Standard" toolbar on the dock).
  DockableToolbar* (*makeToolbar)(const char* name, win::HWND parent) = nullptr;
  // The path of the application's ini file.
  std::string (*iniFilePath)() = nullptr;
  // The accessibility warning before an element is inserted (the proofing
  // layer's); false when the user cancelled.
  bool (*warnInaccessibleElement)(DialogBase* dialog, const char* element) = nullptr;
  // The right-hand field of the main frame's status line.
  void (*showStatusText)(const char* text) = nullptr;
  // Hides the tool tip (the tip relay's message 1530).
  void (*hideToolTip)() = nullptr;
};

// The toolkit's services table: the tables through which the toolkit
// reaches the shell, grouped by subject, filled by the program's installer
// (app/program/program_installer.h).  One subject today.
struct GuiServices {
  ShellLink shellLink;
};

GuiServices& gui_services();
ShellLink& shell_link();

bool application_exists();
win::HWND main_window();
win::HWND mdi_client();
win::HWND active_mdi_child();
void enable_toolbars(bool enable);
void enable_modeless_dialogs(bool enable);
void enable_main_window(bool enable);
void add_modeless_dialog(win::HWND dialog);
void remove_modeless_dialog(win::HWND dialog);
void show_help_context(int context);
DocumentWindowLink* active_document_window();
void subclass_focus_keeping_control(win::HWND control);
void subclass_combo_pane(win::HWND combo);
// None without a shell.
DockableToolbar* make_toolbar(const char* name, win::HWND parent);
// Empty without a shell.
std::string ini_file_path();
// True ("go on") without a warning service.
bool warn_inaccessible_element(DialogBase* dialog, const char* element);
// Nothing without a shell.
void shell_status_text(const char* text);
void shell_hide_tool_tip();

// The title prefix that make_window_title puts before a window's title
// (none: titles stay as they are).
void set_window_title_prefix(const char* prefix);
// "%s - %s" with the prefix and the text when a prefix is set, else the
// text; the answer lives until the next call.
const char* make_window_title(const char* text);

// The process's current folder, whole (a shortened folder would name
// another place); empty when it cannot be read.
std::string current_directory();
