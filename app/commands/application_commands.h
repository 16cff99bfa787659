// The application's command steps: the last contexts of the command chain.
//
// A request that neither the script handlers nor the active document
// window turned into a command reaches the application, whose three layers
// each look at it in turn: the product step, then the structured-editor
// step, then the general step.  Each answers a new command (which
// dispatch_command runs), the handled marker (settled, nothing runs) or
// null (not handled; at the end of the chain dispatch_command answers
// false).  Requests are often changed in place (a new number, a new
// argument) and dispatched again.
//
// "With argument" below means the request has a typed argument or a script
// argument cursor.  Menu requests (not from a script, no argument) for
// open and import are redirected to document management when
// `access_dms_files` is on and `own_menu_items_for_dms` off; a script's
// requests never are.
//
// The shell's parts these steps use (starting programs, asking for a
// program, the Save Macros chooser, the document-management link) are
// reached through application_command_hooks(); an entry left null acts as
// a program without that part.
#pragma once

#include <cstdint>
#include <string>

class CommandContext;
class CommandRequest;
class DocView;
class DocumentObject;
class EditCommand;
class EditorApplication;
class GeneralApplication;
class KwApplication;
class RulesCheckedView;

struct ApplicationCommandHooks {
  // Starts the program (a command text; empty: the desktop's opener) on
  // the file: -1 when it started, 1 when not.  Null: nothing starts.
  int (*runProgram)(const char* file, const char* program) = nullptr;
  // Asks for a program with the chooser's title; empty when cancelled.
  std::string (*chooseProgram)(const char* title) = nullptr;
  // Runs the Save Macros chooser modally with an empty file name; true
  // when a file was chosen.
  bool (*runSaveMacrosChooser)() = nullptr;
  // The document-management link (53 dms-save-as, 54 dms-import, 56
  // dms-open): lets the user pick a document and runs the command on it;
  // 0 done, else its error code, 6 when no system answered.
  int (*dmsCommand)(int16_t command) = nullptr;
  // Brings the document-management system forward.
  void (*dmsActivate)() = nullptr;
  // The help pages: help (contents), help-search or help-using.
  void (*showHelp)(int16_t command) = nullptr;
  // The macro commands (of the scripting layer): the command for a macro
  // request with an argument (run-keyed-macro always), the handled marker
  // for one it settles itself, null for one it leaves to the dialogs.
  EditCommand* (*macroCommand)(GeneralApplication& application, CommandRequest& request) = nullptr;
};
ApplicationCommandHooks& application_command_hooks();

// The application's entries of the window commands' services
// (commands/core/application_hooks.h): the active document window, making a
// window active, showing its frame; close-file, however it was asked for
// (File > Close, the window's close box, Ctrl+F4): a changed window asks
// Save, Don't Save or Cancel first, then the window goes for good,
// destroyed by the closing; and the recent-files note of a window.
RulesCheckedView* shell_active_document();
void shell_set_active_document(RulesCheckedView* window);
// A document window whose frame came to the front or whose view took the
// focus becomes the active one; one the application does not list yet (its
// frame is being made) becomes active when it is added.
void shell_follow_front_document(RulesCheckedView* window);
void shell_focus_document(RulesCheckedView* window);
// The open window of the file at the path, by its path or else by the
// file itself; null when none.
RulesCheckedView* shell_find_document_by_path(const char* path);
bool shell_ask_save_changes(RulesCheckedView* window);
void shell_close_document_window(RulesCheckedView* window);
void shell_note_recent_file(DocView* window, int16_t command);

// ---- the three steps ----
EditCommand* product_command_step(EditorApplication& application, CommandRequest& request);
EditCommand* editor_command_step(KwApplication& application, CommandRequest& request);
EditCommand* general_command_step(GeneralApplication& application, CommandRequest& request);
// Whether one of the steps does something for a request of the number
// given from a menu (its part of the program is built); the menu set-up
// grays the items of the commands nobody serves.
bool application_serves_command(int16_t number);

// ---- the operations the steps call ----

// Whether macros were changed since they were loaded or saved (kept by the
// script library's macro primitives).
bool macros_changed();
void set_macros_changed(bool changed);

// Shows the registry dialog through the main frame; nothing without one.
void show_application_dialog(int number);
// True when the active window is unchanged or the user chose to discard
// its changes.  Every layer of this program keeps several documents, so
// the question is never needed.
bool ask_discard_changes(DocumentObject* window);
// Shows the Open chooser (dialog 0) with its "Do It" command set to the
// command; `dms-import` (54) first asks document management.
void choose_file_for_command(int16_t command);
// Shows the New document dialog; false when it has nothing to show.
bool show_template_dialog();
// 6 when document management is off or absent, else the link's answer.
int run_dms_command(int16_t command);
// The modal Toolbars dialog on the main window, made on first use.
void show_toolbars_dialog(bool show);
// Opens the page named by the setting (its default when unset; the
// default itself without a setting name) in the first configured HTML
// browser, or with the desktop's opener when none is configured; as a
// "file" URL when asked.
void open_page_in_browser(const char* setting, const char* fallback, bool as_file_url);
// The Save Macros chooser (dialog 54), run modally with an empty file
// name; true when a file was chosen.
bool run_save_macros_chooser();
// load-macros without an argument: the question about changed macros,
// then the Save and Load Macros choosers.
void ask_and_load_macros();
