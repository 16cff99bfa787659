/*
 * Connects lower layers to the code above them by storing function addresses in services tables
 * and by registering dialogs and script modules. An installer typically fetches a table by
 * reference and assigns its entries; later a lower layer calls an entry and lands in a function
 * above it or in a small handler here. The lambdas capture nothing and look up the active window,
 * the settings or batch mode when they run, so they follow the state of that moment. Several
 * installers share one table but write different entries. install_application_command_services
 * keeps entries it finds filled, so an implementation meant to win must be in place before it
 * runs.
 */
#include "app/program/program_installer.h"

#include <vector>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/commands/application_menus.h"
#include "app/shell/doc_view_shell.h"
#include "app/shell/document_windows.h"
#include "app/macros/infuse_procedure.h"
#include "app/files/interpret_command.h"
#include "app/links/browser_launch.h"
#include "app/links/change_urls_dialog.h"
#include "app/links/drop_files.h"
#include "app/links/executable_choosers.h"
#include "app/links/file_choosers.h"
#include "app/links/map_editor_link.h"
#include "app/links/url_choosers.h"
#include "app/printing/printing_commands.h"
#include "app/links/dde_server.h"
#include "app/links/preview_command.h"
#include "app/links/drag_drop.h"
#include "app/links/drop_markup.h"
#include "app/links/fx_drop_command.h"
#include "app/links/url_dialog_data.h"
#include "app/macros/macro_recording.h"
#include "app/files/open_command.h"
#include "app/save/save_support.h"
#include "app/save/validate_command.h"
#include "app/macros/script_services.h"
#include "app/shell/shell_hooks.h"
#include "app/shell/shell_services.h"
#include "app/shell/general_application.h"
#include "app/view_switch/reparse_command.h"
#include "commands/services/commands_services.h"
#include "commands/edit/markup_template_command.h"
#include "commands/html/decoration_command.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/outside_program_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "commands/html/html_phrase_and_font_rows.h"
#include "commands/html/html_property_dialogs.h"
#include "commands/html/html_view_modes.h"
#include "commands/html/page_commands.h"
#include "commands/dispatch/mark_command.h"
#include "document/editing/document_services.h"
#include "document/command/command_dispatch.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/command_numbers.h"
#include "gui/element_dialogs/element_dialog_factories.h"
#include "gui/style_dialogs/style_dialog_factories.h"
#include "gui/builder/document_properties_page.h"
#include "gui/dialogs/build_rules_dialog.h"
#include "gui/dialogs/small_dialogs.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/nvlocal_services.h"
#include "libnvlocal/url.h"
#include "platform/qt/system_values.h"
#include "sgml/sgml_services.h"
#include "styles/color_map.h"
#include "styles/image_entry.h"
#include "styles/styleprims.h"
#include "styles/styles_services.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"
#include "views/services/views_services.h"

namespace {

// Null both when no document is active and when the active one is not an HTML window, because
// dynamic_cast of a null pointer is null; callers must test the result.
HtmlView* active_html_view() { return dynamic_cast<HtmlView*>(active_document()); }

// The HTML window's URL dialog: a link's URL and TARGET, confirmed texts
// written back (an emptied text as "").  Never in batch mode, where nobody
// could answer it.
bool run_link_url_dialog(std::string* url, std::string* target) {
  if (batch_mode()) return false;
  // Either pointer may be null, and the dialog then gets null for that text. When run returns
  // false both strings stay as they were, since the write-back happens only after it succeeds.
  if (!UrlDialogData::run(url ? url->c_str() : nullptr, target ? target->c_str() : nullptr, false)) return false;
  if (url) *url = UrlDialogData::url().value_or("");
  if (target) *target = UrlDialogData::target().value_or("");
  return true;
}

// The connect-link button of the main frame's toolbars.
void enable_connect_link_button(bool enable) {
  // An unfilled mainWindow hook gives an empty window handle. The button is touched only when
  // ofWindow finds a toolbar window for the handle; otherwise the request is dropped.
  win::HWND frame = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{};
  if (ToolbarWindow* window = ToolbarWindow::ofWindow(frame)) window->enableCommandButtons(enable, cmd::kConnectLink);
}

// Collects the windows into a list, so callers can go through them without holding the
// application's walk open. Windows that are not a DocView are left out, and with no application
// the list is empty.
std::vector<DocView*> open_document_windows() {
  std::vector<DocView*> windows;
  GeneralApplication* application = the_application();
  if (!application) return windows;
  // nextDocument takes no argument, so the position of the walk is kept by the application. Code
  // added to this loop must not start another walk through firstDocument.
  for (DocumentObject* window = application->firstDocument(); window; window = application->nextDocument())
    if (auto* view = dynamic_cast<DocView*>(window)) windows.push_back(view);
  return windows;
}

// Same windows in the same order as open_document_windows, only as base pointers. The range
// constructor converts each pointer implicitly, which compiles only while DocView derives from
// RulesCheckedView.
std::vector<RulesCheckedView*> open_rules_checked_windows() {
  std::vector<DocView*> windows = open_document_windows();
  return std::vector<RulesCheckedView*>(windows.begin(), windows.end());
}

// interpret in an HTML window: only a markup window has text to parse.
EditCommand* reparse_row(HtmlDispatchCall& call) {
  // When no command is made the row answers with handled_command() instead of null, the same
  // answer the changeUrlsDialog row gives once it has shown its dialog.
  EditCommand* made = make_reparse_command(call.request, &call.view);
  return made ? made : handled_command();
}

// Passes true whatever the dialog's present state, so a repeated request leaves it shown, unlike
// toggle_dialog.
void open_dialog(int number) {
  if (batch_mode()) return;
  dialog_registry().showDialog(number, true);
}

// Asks for the opposite of what is on screen. A number with no dialog yet gives a null pointer and
// counts as hidden, so the request is to show it; a visible dialog gives false and is hidden.
void toggle_dialog(int number) {
  if (batch_mode()) return;
  const DialogBase* shown = dialog_registry().dialogAt(number);
  dialog_registry().showDialog(number, !(shown && shown->isVisible()));
}

}  // namespace

// Can run before there is an application object, because handlers look for one only when called;
// open_document_windows, for one, returns an empty list until then.
void install_program_services() {
  install_command_layer();
  install_dialog_opener();
  install_styles_layer();
  install_view_services();
}

// ---- the command layer ----

void install_command_layer() {
  install_command_dispatchers();
  install_html_command_dispatcher();
  // The dispatcher table is filled in stages: typing and mark by install_command_dispatchers,
  // these three here, and interpret only by install_shell_services. The command layer alone
  // therefore leaves the interpret slot as it was.
  DispatcherSlots& slots = commands_services().dispatcher;
  slots.save = make_save_command;
  slots.exporting = make_export_command;
  slots.validate = validate_row;
  install_printing();
}

// The dispatcher is set on the class, not on one window, so a single call serves all document
// windows, including those opened later.
void install_command_dispatchers() {
  DocView::setCommandDispatcher(doc_view_command_for_request);
  commands_services().dispatcher.typing = typing_dispatch_row;
  commands_services().dispatcher.mark = make_mark_command;
}

void install_html_command_dispatcher() {
  HtmlView::setHtmlCommandDispatcher(html_command_for_request);
  HtmlWindowHooks& html = commands_services().htmlWindow;
  html.bodyElement = html_view_body_element;
  html.tagsView = html_view_tags_view;
  html.setTagsView = html_view_set_tags_view;
  html.hideScripts = html_view_hide_scripts;
  html.refreshAppletBoxes = html_view_refresh_applet_boxes;
  html.applyViewMode = html_view_apply_view_mode;
  FontCommandFactories& fonts = commands_services().fontCommands;
  fonts.changeOneAttr = make_change_one_attr_command;
  fonts.fontSurround = make_font_surround_command;
  fonts.fontGroup = make_font_group_command;
  commands_services().htmlCommands.reparse = reparse_row;
  LinkServices& links = commands_services().links;
  links.enableConnectLinkButton = enable_connect_link_button;
  links.documentOrder = open_document_windows;
  // Turns the pending link's pointer into a yes or no at each call, so the views learn whether a
  // link was started without seeing the link itself.
  html_view_hooks().hasPendingLinkStart = [] { return pending_link_start() != nullptr; };
  // No decoration library exists here: change-decor cancels silently.
  decoration_procedures().infuse = rewrite_page_with_infuse;
}

void install_dialog_opener() {
  document_services().commandShell.openRegistryDialog = open_dialog;
  document_services().commandShell.toggleRegistryDialog = toggle_dialog;
}

void install_styles_layer() {
  install_styles_services();
  // Colour names without a colour of their own follow the desktop's.
  SystemColorHooks& colors = styles_services().systemColors;
  // The colour is read at each call and not stored here, so a changed desktop colour is found the
  // next time the entry is asked.
  colors.window_text = [] { return static_cast<uint32_t>(win::get_sys_color(win::COLOR_WINDOWTEXT)); };
  colors.window = [] { return static_cast<uint32_t>(win::get_sys_color(win::COLOR_WINDOW)); };
}

// The same shell table also receives entries from install_url_services (dragging),
// install_shell_services (Window menu), install_doc_view_shell (bookmarks) and
// install_application_command_services (active document). Calling this part alone leaves those
// untouched.
void install_view_services() {
  views_services().shell.keepSelectionSpan = keep_doc_view_selection_span;
  // The windows' information alerts (tables changed on opening) are the
  // application's.
  views_services().shell.showInfoAlert = show_info_alert;
  views_services().shell.markupTemplateCommand = make_markup_template_command;
}

// ---- the shell's services to the layers below ----

void install_application_services() {
  // install_shell_services itself runs install_alert_services and install_doc_view_shell, which is
  // why neither appears in this list.
  install_shell_services();
  install_application_command_services();
  install_macro_recorder();
  install_url_services();
  install_dde_link();
  install_preview_commands();
  install_link_following();
}

void install_link_following() {
  OutsideProgramServices& programs = outside_program_services();
  programs.showInBrowser = [](const std::string& address) {
    // With an empty browser list the person chooses a browser first;
    // without one nothing is shown.
    if (browser_entry(0).empty() && !batch_mode()) choose_browser_executable();
    // Read again because the chooser above may just have filled the entry. Batch mode skips only
    // the chooser: a browser already listed is still launched there, while an empty entry ends
    // without a launch.
    const std::string browser = browser_entry(0);
    if (!browser.empty()) launch_browser_on_file(address, browser, false);
  };
  // Nobody could answer a chooser in batch mode.
  programs.chooseExecutable = [](const std::string& title, const std::string& key) -> std::optional<std::string> {
    if (batch_mode()) return std::nullopt;
    // An empty key is passed on as a null pointer, so the chooser sees "no key" and not a key of
    // length zero.
    return choose_viewer_executable(title.c_str(), nullptr, key.empty() ? nullptr : key.c_str());
  };
  // The text passed in is ignored; outside batch mode every request through this entry opens the
  // applet chooser.
  programs.chooseFile = [](const std::string&) -> std::optional<std::string> {
    if (batch_mode()) return std::nullopt;
    return choose_applet();
  };
  html_view_hooks().chooseImageUrl = choose_image_url;
  html_view_hooks().chooseFileUrl = choose_file_url;
  // The extension is expected without its dot, which is added here: "png" is tested as ".png", so
  // a caller passing ".png" would have "..png" tested.
  programs.isImageExtension = [](const std::string& extension) { return has_image_extension("." + extension); };
  programs.askYesNo = [](const char* const* lines) {
    // Batch mode answers false without asking, so callers must be able to go on from a false that
    // no person gave.
    if (batch_mode()) return false;
    return ask_yes_no_inverted(lines, question_label(0), question_label(1));
  };
  programs.mapEditorAlive = map_editor_alive;
  programs.mapEditorTerminate = map_editor_terminate;
  programs.launchMapEditorOn = launch_map_editor_on;
  programs.openInMapEditor = open_in_map_editor;
}

void install_url_services() {
  UrlServices& urls = url_services();
  // No active HTML window gives no value at all, which callers can tell apart from a window whose
  // base address is empty: that one comes back as an empty text.
  urls.activeBaseAddress = [] {
    HtmlView* view = active_html_view();
    return view ? std::optional<std::string>(view->baseHref()) : std::nullopt;
  };
  // The setting is read at each call, so a change made while the program runs takes effect without
  // installing again.
  urls.urlsDefaultToRelative = [] { return app_settings().urls_default_to_relative; };
  // Here an empty path counts as no path: a missing HTML window, a null path and "" all give no
  // value, so a returned path has at least one character.
  url_dialog_services().activeDocumentPath = [] {
    HtmlView* view = active_html_view();
    const char* path = view ? view->filePath() : nullptr;
    return path && *path ? std::optional<std::string>(path) : std::nullopt;
  };
  html_view_hooks().runUrlDialog = run_link_url_dialog;
  // Drops on the editing canvases of document windows.
  views_services().shell.drawWindowCreated = register_view_drop_target;
  views_services().shell.drawWindowDestroyed = revoke_view_drop_target;
  views_services().shell.startDragFromView = start_drag_from_view;
  // The command is created with new and not deleted here, so ownership goes to the receiver. It is
  // given the address of the call's view, not a copy.
  commands_services().htmlCommands.effectsDrop = [](HtmlDispatchCall& call) -> EditCommand* {
    return new FxDropCommand(call.request.commandNumber(), &call.view);
  };
  commands_services().htmlCommands.changeUrlsDialog = [](HtmlDispatchCall&) {
    show_change_urls_dialog(true);
    return handled_command();
  };
  commands_services().editing.takeDropObjects = take_drop_objects;
  // A dropped picture file becomes an IMG with the size its header gives.
  drop_markup_services().imageFileDimensions = [](const char* path, int* width, int* height) {
    // Adapts pointers to the references the function takes. Both are dereferenced unchecked, so
    // callers must pass valid addresses. The call reaches the free function, not the entry of the
    // same name, so it does not call itself.
    return imageFileDimensions(path, *width, *height);
  };
}

// Covers messages and questions only. The rules file chooser and the import progress entry of this
// same table are set by install_shell_services.
void install_alert_services() {
  AppServices& services = nvlocal_services().app;
  services.show_error_alert = service_error_alert;
  services.show_info_alert = service_info_alert;
  services.show_warning_lines = warning_lines;
  services.ask_continue = service_ask_continue;
  services.ask_want_to_cancel = service_want_to_cancel;
  services.report_error = report_error_line;
  services.show_interpreter_message = service_interpreter_message;
}

void install_shell_services() {
  install_alert_services();
  AppServices& services = nvlocal_services().app;
  services.choose_rules_file = choose_rules_file_service;
  services.report_import_progress = import_progress_service;
  sgml_services().chooseEntityFile = choose_entity_file_service;

  DocumentShellHooks& documents = document_services().shell;
  documents.registerContext = register_context_service;
  documents.frameUnderConstruction = frame_under_construction;
  documents.showFrame = show_frame;
  documents.frameHasView = frame_has_view;

  // Three installers share this table: install_dialog_opener sets the two dialog entries,
  // install_macro_recorder the recording entries, and this one the rest. They do not overlap, so
  // their order among themselves does not matter.
  CommandShellHooks& command = document_services().commandShell;
  command.applicationContext = application_context_service;
  command.raiseScriptRequestDepth = raise_application_script_depth;
  command.lowerScriptRequestDepth = lower_application_script_depth;
  command.scriptRequestDepth = application_script_depth;
  command.beepRefusal = refusal_beep;
  command.showStatusText = show_status_text_service;

  install_doc_view_shell();
  // A window's new name or title shows in the Window menu.
  views_services().shell.rebuildWindowMenu = update_window_menu;
  // A text window's interpret request reads that window, active or not.
  commands_services().dispatcher.interpret = [](DispatchCall& call) {
    return make_interpret_command(call.request, &call.view);
  };
}

void install_doc_view_shell() {
  DocViewShellHooks& hooks = views_services().docViewShell;
  hooks.busyBegan = doc_view_busy_began;
  hooks.busyEnded = doc_view_busy_ended;
  hooks.remindToSave = doc_view_remind_to_save;
  hooks.updateCommandStates = doc_view_update_command_states;
  hooks.setupMenu = doc_view_setup_menu;
  hooks.updateMarksMenu = doc_view_update_marks_menu;
  hooks.activate = doc_view_activate;
  hooks.deactivate = doc_view_deactivate;
  hooks.askSaveChanges = doc_view_ask_save_changes;
  // Attaching to the main frame and creating a frame lead to the same function, so a change to
  // doc_view_create_frame affects both requests.
  hooks.attachToMainFrame = doc_view_create_frame;
  hooks.createFrame = doc_view_create_frame;
  hooks.addToApplication = doc_view_add_to_application;
  hooks.setMenuItemString = doc_view_set_menu_item_string;
  hooks.getMenuItemString = doc_view_get_menu_item_string;
  hooks.checkMenuItem = doc_view_check_menu_item;
  hooks.enableMenuItem = doc_view_enable_menu_item;
  hooks.menuHasItem = doc_view_menu_has_item;
  hooks.appendMenuItem = doc_view_append_menu_item;
  hooks.deleteMenuItem = doc_view_delete_menu_item;
  hooks.clipboardHasText = platform_clipboard_has_text;
  // These three are assigned without a test, unlike the entries
  // install_application_command_services puts into the same table, so a value set earlier is
  // replaced.
  ApplicationHooks& application = commands_services().application;
  application.toggleStructurePane = doc_view_toggle_structure_pane;
  application.toggleContextPane = doc_view_toggle_context_pane;
  application.toggleContextLines = doc_view_toggle_context_lines;
  ViewShellHooks& shell = views_services().shell;
  shell.bookmarksDialogSelection = doc_view_bookmarks_dialog_selection;
  shell.bookmarksDialogUpdate = doc_view_bookmarks_dialog_update;
}

void install_application_command_services() {
  // The desktop shell fills some of these first; only the empty ones are
  // filled here.
  ApplicationHooks& hooks = commands_services().application;
  // The test for empty also makes a second call harmless: after the first, the entries are filled
  // and are skipped.
  if (!hooks.activeDocument) hooks.activeDocument = shell_active_document;
  if (!hooks.setActiveDocument) hooks.setActiveDocument = shell_set_active_document;
  // The window in front is the active one, however it came there.
  ViewShellHooks& views = views_services().shell;
  // The views and the commands have separate tables. Both read the active document through
  // shell_active_document by default, so they agree on it, but they set it differently: the views
  // follow the front window, the commands use shell_set_active_document.
  if (!views.setActiveDocument) views.setActiveDocument = shell_follow_front_document;
  if (!views.activeDocument) views.activeDocument = shell_active_document;
  if (!hooks.focusDocument) hooks.focusDocument = shell_focus_document;
  // Not the same entry as askSaveChanges in install_doc_view_shell, which serves the document
  // window itself; replacing one leaves the other in use.
  if (!hooks.askSaveChanges) hooks.askSaveChanges = shell_ask_save_changes;
  if (!hooks.findDocumentByPath) hooks.findDocumentByPath = shell_find_document_by_path;
  if (!hooks.closeDocumentWindow) hooks.closeDocumentWindow = shell_close_document_window;
  if (!hooks.nextDocument) hooks.nextDocument = next_listed_document;
  if (!hooks.openDocuments) hooks.openDocuments = open_rules_checked_windows;
  FileCommandHooks& files = file_command_hooks();
  if (!files.noteRecentFile) files.noteRecentFile = shell_note_recent_file;
}

void install_macro_recorder() {
  CommandShellHooks& hooks = document_services().commandShell;
  // Without these two entries, executed commands and undo or redo steps would not reach the
  // recorder, even while macroRecordingActive reports a recording.
  hooks.recordCommand = macro_record_done_command;
  hooks.recordUndoRedo = macro_record_undone_or_redone;
  hooks.macroRecordingActive = macro_recorder_active;
  hooks.suspendMacroRecording = macro_recorder_suspend;
  hooks.resumeMacroRecording = macro_recorder_resume;
  register_macro_run_dialog();
}

// ---- what the product registers ----

void register_product_dialogs(const char* display_name) {
  register_small_dialogs(display_name);
  register_build_rules_dialog();
  register_document_properties_page([]() -> std::optional<DocumentPropertiesRecord> {
    // Runs when the properties are asked for, not at registration, so it describes the window
    // active at that moment. The result is empty without an HTML window, and
    // document_properties_of may also give nothing.
    HtmlView* view = active_html_view();
    return view ? document_properties_of(*view) : std::nullopt;
  });
  register_element_dialog_factories();
  register_style_dialog_factories();
}

void register_product_script_modules() {
  register_base_script_modules();
  register_application_script_modules();
  // Lasts for the whole process and guards only register_styleprims; the two calls above it run
  // every time.
  static bool styles = false;
  if (styles) return;
  // Set before registering, so a call that came back here from register_styleprims would return
  // early and not register twice.
  styles = true;
  register_styleprims();
}
