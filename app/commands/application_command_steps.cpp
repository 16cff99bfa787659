// The three command steps as tables: one row per command, the row's
// handler answers a command, the handled marker or null.  A number
// without a row goes to the next layer's step (the general step answers
// null).
#include <span>
#include <string>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/commands/application_menus.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/commands/helper_programs.h"
#include "app/links/acctools.h"
#include "app/files/import_command.h"
#include "app/macros/macro_recording.h"
#include "app/files/open_command.h"
#include "app/commands/open_documents_dialog.h"
#include "app/files/recent_files.h"
#include "app/shell/shell_hooks.h"
#include "app/files/template_dialog.h"
#include "app/preferences/apply_preferences.h"
#include "app/view_switch/reparse_command.h"
#include "app/view_switch/view_switch_command.h"
#include "commands/window/close_file_command.h"
#include "commands/window/window_commands.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/editing/document_object.h"
#include "document/model/document.h"
#include "document/command/null_context.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/rc_lookup.h"
#include "libpsi/arg_cursor.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

// The main frame's close request.
constexpr int16_t kCloseRequest = -8;

// Registry dialogs.

constexpr int kNoDms = 6;

// The page the product's home-page command opens when `nv_home_page` is
// unset.
constexpr const char* kHomePageDefault = "https://www.quorvel.example/";

EditCommand* handled() { return handled_command(); }

bool with_argument(const CommandRequest& request) { return request.hasArgument() || request.argCursor(); }

// Script arguments left over raise MOREARGS; true when none were.
bool arguments_consumed(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  return !failure_pending();
}

bool dms_redirects(const CommandRequest& request) {
  const AppSettings& s = app_settings();
  return s.access_dms_files && !s.own_menu_items_for_dms && !request.fromScript();
}

// Dispatches the request again from the dispatcher context (the head of
// the chain, where the active window sees it first).
void dispatch_from_head(CommandRequest& request) {
  if (NullContext* dispatcher = application_dispatcher_context()) dispatch_command(dispatcher, request);
}

// The request, now for another command with a pointer (or string)
// argument and no script cursor.
void retarget(CommandRequest& request, int16_t number) {
  request.clearArg();
  request.clearArgCursor();
  request.setCommandNumber(number);
}

// A window command of the commands layer, run for the application.
template <class Command>
EditCommand* window_command(CommandContext& application, int16_t number) {
  auto* command = new Command(number, nullptr);
  command->setContext(&application);
  return command;
}

// ---- the product step's rows ----

using ProductRow = EditCommand* (*)(EditorApplication&, CommandRequest&);
struct ProductEntry {
  int16_t command;
  ProductRow run;
};

EditCommand* product_open(EditorApplication& app, CommandRequest& request) {
  if (!with_argument(request)) {
    choose_file_for_command(cmd::kImport);
    return nullptr;
  }
  if (!ask_discard_changes(active_document())) return handled();
  return new HtmlOpenCommand(cmd::kOpen, &app);
}

EditCommand* product_import(EditorApplication& app, CommandRequest& request) {
  if (!with_argument(request)) {
    choose_file_for_command(request.commandNumber());
    return nullptr;
  }
  if (!ask_discard_changes(active_document())) return handled();
  return new HtmlImportCommand(request.commandNumber(), &app);
}

EditCommand* product_open_template(EditorApplication& app, CommandRequest& request) {
  if (with_argument(request)) return product_import(app, request);
  if (show_template_dialog()) return handled();
  CommandRequest fresh(cmd::kNew);
  dispatch_command(&app, fresh);
  return nullptr;
}

// The `default_template` setting's file on `templates_path`; empty when
// unset or not found.
std::string default_template_file() {
  const SettingText& name = app_settings().default_template;
  if (!name || name->empty()) return std::string();
  std::string folder = setting_text(app_settings().templates_path);
  const char* found = find_file_in_path_list(name->c_str(), folder.c_str(), file_readable_callback);
  return found ? std::string(found) : std::string();
}

EditCommand* product_new(EditorApplication& app, CommandRequest& request) {
  if (!ask_discard_changes(active_document())) return handled();
  // With a rules file: a new document for it, as a recorded `new` replays.
  if (with_argument(request)) return new HtmlNewCommand(cmd::kNew, &app);
  std::string path = default_template_file();
  if (!path.empty()) {
    CommandRequest from_template(cmd::kOpenTemplate);
    from_template.setStringArg(path.c_str());
    if (dispatch_command(&app, from_template)) return nullptr;
  }
  return new HtmlNewCommand(cmd::kNew, &app);
}

// From a markup window the page is parsed into a structured window that
// takes its place; a structured HTML window switches its own view mode.
EditCommand* product_show_structured_view(EditorApplication&, CommandRequest& request) {
  DocumentObject* window = active_document();
  if (!window) return nullptr;
  EditCommand* reparse = make_reparse_command(request, window);
  return reparse ? reparse : handled();
}

// A structured window is replaced by its markup; a markup window is
// already what the command shows.
EditCommand* product_show_source_view(EditorApplication&, CommandRequest&) {
  auto* window = dynamic_cast<DocView*>(active_document());
  if (!window || !window->document() || !window->document()->rules()) return handled();
  return new ViewSwitchCommand(window);
}

void next_mdi_child(win::LPARAM backwards) {
  win::HWND client = shell_hooks().mdiClient ? shell_hooks().mdiClient() : win::HWND{};
  if (client) win::send_message(client, win::WM_MDINEXT, 0, backwards);
}

EditCommand* product_back_doc(EditorApplication&, CommandRequest&) {
  next_mdi_child(0);
  return nullptr;
}

EditCommand* product_forward_doc(EditorApplication&, CommandRequest&) {
  next_mdi_child(1);
  return nullptr;
}

// The toolbar's start and stop buttons: record-macro when it does what
// the button says.
EditCommand* product_macro_button(EditorApplication&, CommandRequest& request) {
  bool stop = request.commandNumber() == cmd::kMacroStop;
  if (is_recording_macro() == stop) {
    CommandRequest toggle(cmd::kRecordMacro);
    dispatch_from_head(toggle);
  }
  return nullptr;
}

EditCommand* product_recent_file(EditorApplication& app, CommandRequest& request) {
  const int16_t first = request.commandNumber();
  RecentFile* entry = recent_file_entry(first);
  if (!entry) return handled();
  if (entry->window) {
    retarget(request, cmd::kNextFile);
    request.setPointerArg(entry->window);
    dispatch_from_head(request);
    return handled();
  }
  if (entry->path.empty() || !ask_discard_changes(active_document())) return handled();
  // The import reads the path before anything can change the entry.
  retarget(request, cmd::kImport);
  request.setStringArg(entry->path.c_str());
  return new HtmlImportCommand(first, &app);
}

// Help, help-search and help-using: the help pages in the desktop's browser.
void show_help_pages(int16_t command) {
  if (auto show = application_command_hooks().showHelp) show(command);
}

EditCommand* product_help(EditorApplication&, CommandRequest& request) {
  show_help_pages(request.commandNumber());
  return handled();
}

EditCommand* product_toolbars(EditorApplication&, CommandRequest&) {
  show_toolbars_dialog(true);
  return nullptr;
}

EditCommand* product_fx_chooser(EditorApplication&, CommandRequest&) {
  launch_fx_chooser();
  return handled();
}

EditCommand* product_image_editor(EditorApplication&, CommandRequest&) {
  launch_image_editor(active_document());
  return handled();
}

EditCommand* product_image_thumbnails(EditorApplication&, CommandRequest&) {
  launch_thumbnail_browser();
  return handled();
}

EditCommand* product_css_editor(EditorApplication&, CommandRequest&) {
  launch_css_editor(active_document());
  return handled();
}

EditCommand* product_home_page(EditorApplication&, CommandRequest&) {
  open_page_in_browser("nv_home_page", kHomePageDefault, false);
  return nullptr;
}

EditCommand* product_bug_form(EditorApplication&, CommandRequest&) {
  open_page_in_browser("bug_form", "${NVDIR}/bugform.htm", true);
  return nullptr;
}

EditCommand* product_tech_ref(EditorApplication&, CommandRequest&) {
  open_page_in_browser("technical_reference", "${NVDIR}/techref.htm", true);
  return nullptr;
}

// accessibility-tools: does nothing while the tools are neither wanted
// nor running.
EditCommand* product_accessibility_tools(EditorApplication&, CommandRequest&) {
  accessibility_tools_command();
  return handled();
}

constexpr ProductEntry kProductRows[] = {
    {cmd::kOpen, product_open},                                   // choose for import / HtmlOpenCommand
    {cmd::kImport, product_import},                               // choose / HtmlImportCommand
    {cmd::kDmsImport, product_import},                            // choose (document management first) / import
    {cmd::kOpenTemplate, product_open_template},                  // New dialog, else new / import
    {cmd::kNew, product_new},                                     // default template, else HtmlNewCommand
    {cmd::kShowTagView, product_show_structured_view},            // re-parse the active window
    {cmd::kShowWysiwygView, product_show_structured_view},        // re-parse the active window
    {cmd::kShowHtmlSourceView, product_show_source_view},         // switch to the markup window
    {cmd::kBackDoc, product_back_doc},                            // next MDI child
    {cmd::kForwardDoc, product_forward_doc},                      // previous MDI child
    {cmd::kMacroStart, product_macro_button},                     // record-macro when not recording
    {cmd::kMacroStop, product_macro_button},                      // record-macro when recording
    {cmd::kLastOpen1, product_recent_file},                       // recent file 1
    {cmd::kLastOpen2, product_recent_file},                       // recent file 2
    {cmd::kLastOpen3, product_recent_file},                       // recent file 3
    {cmd::kLastOpen4, product_recent_file},                       // recent file 4
    {cmd::kToolbars, product_toolbars},                           // the Toolbars dialog
    {cmd::kHelp, product_help},                                   // help contents page
    {cmd::kHelpSearch, product_help},                             // help search page
    {cmd::kHelpUsing, product_help},                              // help on help page
    {cmd::kFxChooser, product_fx_chooser},                        // effects chooser page
    {cmd::kImageEditor, product_image_editor},                    // image editor on the selected image
    {cmd::kImageThumbnails, product_image_thumbnails},            // thumbnail browser
    {cmd::kLaunchCssEditor, product_css_editor},                  // style sheet editor
    {cmd::kNorvaneHomePage, product_home_page},                   // `nv_home_page` in the browser
    {cmd::kBugForm, product_bug_form},                            // `bug_form` in the browser
    {cmd::kTechRef, product_tech_ref},                            // `technical_reference` in the browser
    {cmd::kAccessibilityTools, product_accessibility_tools},      // the accessibility tools
};

// ---- the structured-editor step's rows ----

using EditorRow = EditCommand* (*)(KwApplication&, CommandRequest&);
struct EditorEntry {
  int16_t command;
  EditorRow run;
};

EditCommand* editor_about(KwApplication&, CommandRequest& request) {
  if (!arguments_consumed(request)) return nullptr;
  show_application_dialog(dlg::kAbout);
  return handled();
}

EditCommand* editor_import(KwApplication& app, CommandRequest& request) {
  if (!with_argument(request)) {
    if (request.commandNumber() != cmd::kDmsImport || run_dms_command(cmd::kDmsImport) == kNoDms)
      show_application_dialog(dlg::kImport);
    return handled();
  }
  if (!ask_discard_changes(active_document())) return handled();
  return new ImportCommand(request.commandNumber(), &app);
}

EditCommand* editor_open(KwApplication& app, CommandRequest& request) {
  if (!with_argument(request)) {
    if (request.commandNumber() != cmd::kDmsOpen || run_dms_command(cmd::kDmsOpen) == kNoDms)
      show_application_dialog(dlg::kOpen);
    return handled();
  }
  if (!ask_discard_changes(active_document())) return handled();
  return new OpenCommand(request.commandNumber(), &app);
}

EditCommand* editor_new(KwApplication& app, CommandRequest& request) {
  if (!with_argument(request)) {
    show_application_dialog(dlg::kChooseRules);
    return handled();
  }
  if (!ask_discard_changes(active_document())) return handled();
  return new NewFromRulesCommand(cmd::kNew, &app);
}

EditCommand* editor_next_file(KwApplication& app, CommandRequest&) {
  return window_command<NextFileCommand>(app, cmd::kNextFile);
}

EditCommand* editor_bring_to_front(KwApplication& app, CommandRequest&) {
  return window_command<BringToFrontCommand>(app, cmd::kBringToFront);
}

EditCommand* editor_close_file(KwApplication& app, CommandRequest&) {
  return window_command<CloseFileCommand>(app, cmd::kCloseFile);
}

EditCommand* editor_dms_activate(KwApplication&, CommandRequest&) {
  if (app_settings().access_dms_files && application_command_hooks().dmsActivate)
    application_command_hooks().dmsActivate();
  return handled();
}

// An SGML or HTML text file imports; anything else opens.
int16_t open_or_import(const std::string& path) { return sniff_markup_file(path.c_str()) == 2 ? cmd::kImport : cmd::kOpen; }

EditCommand* editor_recent_file(KwApplication& app, CommandRequest& request) {
  RecentFile* entry = recent_file_entry(request.commandNumber());
  if (!entry) return handled();
  if (entry->window) {
    retarget(request, cmd::kNextFile);
    request.setPointerArg(entry->window);
    dispatch_command(&app, request);
    return handled();
  }
  if (entry->path.empty() || !ask_discard_changes(active_document())) return handled();
  // The entry may change while the file opens.
  std::string path = entry->path;
  retarget(request, open_or_import(path));
  request.setStringArg(path.c_str());
  dispatch_from_head(request);
  return handled();
}

EditCommand* editor_grid_toggle(KwApplication& app, CommandRequest&) {
  bool& grid = app_settings().draw_grid_on_borderless_tables;
  grid = !grid;
  app.refreshDocuments(false, true);
  return nullptr;
}

EditCommand* editor_help(KwApplication&, CommandRequest& request) {
  show_help_pages(request.commandNumber());
  return handled();
}

EditCommand* editor_preferences(KwApplication&, CommandRequest&) {
  run_preferences_command();
  return handled();
}

EditCommand* editor_toolbars(KwApplication&, CommandRequest&) {
  show_toolbars_dialog(true);
  return handled();
}

constexpr EditorEntry kEditorRows[] = {
    {cmd::kAbout, editor_about},                       // About dialog
    {cmd::kImport, editor_import},                     // Import chooser / ImportCommand
    {cmd::kDmsImport, editor_import},                  // document management, else Import chooser / import
    {cmd::kOpen, editor_open},                         // Open chooser / OpenCommand
    {cmd::kDmsOpen, editor_open},                      // document management, else Open chooser / open
    {cmd::kNew, editor_new},                           // Choose Rules / NewFromRulesCommand
    {cmd::kNextFile, editor_next_file},                // NextFileCommand
    {cmd::kBringToFront, editor_bring_to_front},       // BringToFrontCommand
    {cmd::kCloseFile, editor_close_file},              // CloseFileCommand
    {cmd::kDmsActivate, editor_dms_activate},          // document management forward
    {cmd::kHelp, editor_help},                         // help contents page
    {cmd::kHelpSearch, editor_help},                   // help search page
    {cmd::kHelpUsing, editor_help},                    // help on help page
    {cmd::kLastOpen1, editor_recent_file},             // recent file 1
    {cmd::kLastOpen2, editor_recent_file},             // recent file 2
    {cmd::kLastOpen3, editor_recent_file},             // recent file 3
    {cmd::kLastOpen4, editor_recent_file},             // recent file 4
    {cmd::kPreferences, editor_preferences},           // Options sheet, then apply
    {cmd::kShowCustom2Toolbar, editor_grid_toggle},    // grid on borderless tables
    {cmd::kToolbars, editor_toolbars},                 // the Toolbars dialog
};

// ---- the general step's rows ----

using GeneralRow = EditCommand* (*)(GeneralApplication&, CommandRequest&);
struct GeneralEntry {
  int16_t command;
  GeneralRow run;
};

EditCommand* general_preferences(GeneralApplication&, CommandRequest&) { return handled(); }

EditCommand* general_exit(GeneralApplication& app, CommandRequest& request) {
  if (!arguments_consumed(request)) return nullptr;
  if (!app.closeAll(nullptr)) return nullptr;
  app.quit();
  return handled();
}

EditCommand* general_documents(GeneralApplication&, CommandRequest&) {
  show_open_documents_dialog();
  return handled();
}

// The macro commands are the scripting layer's; without it a request with
// its arguments is settled without a command.
EditCommand* macro_command(GeneralApplication& app, CommandRequest& request) {
  auto make = application_command_hooks().macroCommand;
  return make ? make(app, request) : nullptr;
}

EditCommand* general_load_macros(GeneralApplication& app, CommandRequest& request) {
  app.setMenuNeedsSetup(true);
  if (with_argument(request)) {
    EditCommand* command = macro_command(app, request);
    return command ? command : handled();
  }
  ask_and_load_macros();
  return handled();
}

EditCommand* general_macro_dialog(GeneralApplication& app, CommandRequest& request) {
  if (with_argument(request)) {
    EditCommand* command = macro_command(app, request);
    return command ? command : handled();
  }
  switch (request.commandNumber()) {
    case cmd::kSaveMacros: show_application_dialog(dlg::kSaveMacros); break;
    case cmd::kRunMacro: show_application_dialog(dlg::kMacroRun); break;
    case cmd::kNewMacro: show_application_dialog(dlg::kNewMacro); break;
    case cmd::kChangeMacroName: show_application_dialog(dlg::kEditMacro); break;
    case cmd::kDeleteMacro:
      show_application_dialog(dlg::kEditMacro);
      app.setMenuNeedsSetup(true);
      break;
    default: break;
  }
  return handled();
}

EditCommand* general_run_keyed_macro(GeneralApplication& app, CommandRequest& request) {
  EditCommand* command = macro_command(app, request);
  return command ? command : handled();
}

EditCommand* general_edit_macro(GeneralApplication& app, CommandRequest& request) {
  if (request.argType() == arg_kind::kObject)
    if (EditCommand* command = macro_command(app, request)) return command;
  bool argument = request.hasArgument();
  if (!arguments_consumed(request)) return nullptr;
  if (!argument) show_application_dialog(dlg::kEditMacro);
  return handled();
}

EditCommand* general_record_macro(GeneralApplication& app, CommandRequest& request) {
  if (!arguments_consumed(request)) return nullptr;
  toggle_macro_recording(app);
  return handled();
}

EditCommand* general_interpret(GeneralApplication& app, CommandRequest& request) {
  return make_file_command(request, &app, false);
}

constexpr GeneralEntry kGeneralRows[] = {
    {cmd::kPreferences, general_preferences},             // nothing
    {cmd::kExit, general_exit},                           // close all, then quit
    {kCloseRequest, general_exit},                   // the same for the frame's close
    {cmd::kDocuments, general_documents},                 // Open Documents dialog
    {cmd::kLoadMacros, general_load_macros},              // question, Save and Load Macros choosers
    {cmd::kSaveMacros, general_macro_dialog},             // Save Macros chooser
    {cmd::kRunKeyedMacro, general_run_keyed_macro},       // macro of a key
    {cmd::kRunMacro, general_macro_dialog},               // Macros run dialog
    {cmd::kDeleteMacro, general_macro_dialog},            // Macros dialog
    {cmd::kNewMacro, general_macro_dialog},               // New Macro dialog
    {cmd::kChangeMacroName, general_macro_dialog},        // Macros dialog
    {cmd::kEditMacro, general_edit_macro},                // Macros dialog
    {cmd::kRecordMacro, general_record_macro},            // start or stop recording
    {cmd::kInterpret, general_interpret},                 // parse a text window
};

// Window-menu entry 3000 + n: the n-th listed window after the first.
EditCommand* general_window_entry(GeneralApplication& app, int16_t number) {
  DocumentObject* window = app.documents().listedAt(number - kFirstWindowEntry);
  if (!window) return handled();
  CommandRequest request(cmd::kNextFile, static_cast<void*>(window));
  dispatch_from_head(request);
  return handled();
}

template <class Entry>
const Entry* find_row(std::span<const Entry> rows, int16_t number) {
  for (const Entry& row : rows)
    if (row.command == number) return &row;
  return nullptr;
}

}  // namespace

// A row without a handler names a command whose part comes later: the
// step answers null (not handled) until then.
EditCommand* product_command_step(EditorApplication& app, CommandRequest& request) {
  int16_t number = request.commandNumber();
  if ((number == cmd::kImport || number == cmd::kOpen) && !with_argument(request) && dms_redirects(request))
    request.setCommandNumber(number = cmd::kDmsImport);
  if (is_structured_view_command(number)) return handled();
  if (const ProductEntry* row = find_row<ProductEntry>(kProductRows, number))
    return row->run ? row->run(app, request) : nullptr;
  return app.KwApplication::commandForRequest(request);
}

EditCommand* editor_command_step(KwApplication& app, CommandRequest& request) {
  int16_t number = request.commandNumber();
  if (number == cmd::kOpen && dms_redirects(request)) request.setCommandNumber(number = cmd::kDmsOpen);
  if (!app.isCommandAvailable(number)) return handled();
  if (const EditorEntry* row = find_row<EditorEntry>(kEditorRows, number))
    return row->run ? row->run(app, request) : nullptr;
  return app.doCommand(request);
}

bool application_serves_command(int16_t number) {
  if (is_structured_view_command(number)) return false;
  if (const ProductEntry* row = find_row<ProductEntry>(kProductRows, number)) return row->run != nullptr;
  if (const EditorEntry* row = find_row<EditorEntry>(kEditorRows, number)) return row->run != nullptr;
  if (number >= kFirstWindowEntry && number <= kLastWindowEntry) return true;
  return find_row<GeneralEntry>(kGeneralRows, number) != nullptr;
}

EditCommand* general_command_step(GeneralApplication& app, CommandRequest& request) {
  int16_t number = request.commandNumber();
  if (number >= kFirstWindowEntry && number <= kLastWindowEntry) return general_window_entry(app, number);
  if (const GeneralEntry* row = find_row<GeneralEntry>(kGeneralRows, number)) return row->run(app, request);
  return nullptr;
}
