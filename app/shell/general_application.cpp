/*
 * Runs the base layer of the application from start-up to shut-down and keeps the open windows,
 * the active window and the command chain in step. initialize() calls virtual steps, so derived
 * layers supply the main window and further settings. Menu selections enter through runCommand(),
 * which dispatches from the chain head and brackets each dispatch with the command hook.
 * setActiveDocument() is where the active window joins or leaves that chain, and addDocument()
 * relies on it. Main-frame work goes through shell hooks, which are tested before use, so the
 * layer also runs without a frame.
 */
#include "app/shell/general_application.h"


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/program/application_main.h"
#include "app/commands/application_menus.h"
#include "app/shell/command_line.h"
#include "app/shell/document_windows.h"
#include "app/files/import_command.h"
#include "app/macros/macro_recording.h"
#include "app/menus/menu_bar_spec.h"
#include "app/files/open_command.h"
#include "app/program/program_installer.h"
#include "app/macros/script_services.h"
#include "app/settings/settings_general.h"
#include "app/shell/shell_hooks.h"
#include "app/shell/shell_services.h"
#include "app/files/template_dialog.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/editing/document_object.h"
#include "document/command/edit_command.h"
#include "document/command/input_event.h"
#include "document/command/null_context.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "platform/qt/painting.h"
#include "styles/color_map.h"
#include "styles/font_cache.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_shell_hooks.h"

namespace {


// The command-hook state of the menu-selection path: 0, or 2 while the
// hook waits for its end phase.
int& command_hook_state() {
  // One value for the whole program, not a member, so it outlives the application object and the
  // constructor resets it.
  static int hook_state = 0;
  return hook_state;
}

// Commands a bare general application (no document layer) cannot offer.
constexpr int16_t kDocumentLayerCommands[] = {3,   63,  88,  115, 116, 138, 139, 142, 143, 180,
                                              266, 313, 314, 315, 330, 331, 332, 333, 334, 343,
                                              344, 345, 347, 373, 374, 411, 412, 422};

// Each non-empty line of the file names a font family; without the file
// every family the platform lists is taken.
void enumerate_font_source(FontCache& cache, const char* source) {
  std::ifstream in(source ? source : "");
  if (!in) {
    cache.enumerateFonts(nullptr);
    return;
  }
  // Trailing spaces and carriage returns go before the empty test, so "Courier \r" enumerates
  // "Courier" and a line of spaces is skipped. Leading spaces stay part of the name.
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) cache.enumerateFonts(line.c_str());
  }
}

}  // namespace

GeneralApplication::GeneralApplication(int argc, char** argv) : CommandContext(nullptr, nullptr) {
  // The program-wide pointer is set first, so that the services installed next can already find
  // the application.
  set_the_application(this);
  install_application_services();
  set_active_document(nullptr);
  command_hook_state() = 0;
  iniName_ = "GA.INI";
  psi_init();
  // The dispatcher takes this object as its argument, so it is made in the body rather than handed
  // to the base constructor. The application owns it and deletes it last in the destructor.
  dispatcher_ = new NullContext(this);
  set_dispatcher_context(dispatcher_);
  CommandContext::setChainHead(dispatcher_);
  set_recording_macro(false);
  textTokenizer_ = &ownTokenizer_;
  set_application_text_tokenizer(&ownTokenizer_);
  // While the link keeps this value, isCommandAvailable() treats the application as a bare general
  // one; a structured layer replaces it through setDocumentLink().
  documentLink_ = the_application_slot();
  displayName_ = "General Application";
  set_title_prefix(displayName_.c_str());
  shortName_ = "ga";
  iterationIndex_ = 0;
  programPath_ = argc > 0 && argv && argv[0] ? argv[0] : "";
  set_program_path_name(programPath_.c_str());
  setUsage(
      "[-v] [-r name]\n"
      "          -v just print version information\n"
      "          -r use name for accessing resource file settings",
      "vr:R:");
  documentListInUse_ = 1;
  reservedFlag_ = 0;
  statusField_ = 0;
  menuBarSpec_ = nullptr;
  setMenuNeedsSetup(true);
}

// Runs after the derived destructors, so virtual calls from here reach only this layer.
// KwApplication's destructor has already closed the windows and emptied the list.
GeneralApplication::~GeneralApplication() {
  destroy_template_dialog();
  fontCache_.reset();
  delete menuBarSpec_;
  menuBarSpec_ = nullptr;
  documents_ = DocumentList();
  set_the_application(nullptr);
  set_recording_macro(false);
  psi_shutdown();
  if (shell_hooks().stopDdeServer) shell_hooks().stopDdeServer();
  // Comes after the interpreter's shut-down hook and after the derived destructors, so settings
  // they stored with setrc are still written out.
  save_user_config();
  textTokenizer_ = nullptr;
  // The program-wide tokenizer may point into this object and must not outlive it; one set by
  // somebody else is left in place.
  if (application_text_tokenizer() == &ownTokenizer_) set_application_text_tokenizer(nullptr);
  colorMap_.reset();
  set_active_document(nullptr);
  set_dispatcher_context(nullptr);
  delete dispatcher_;
  dispatcher_ = nullptr;
}

// None of the three may be null, since each is assigned straight to a std::string. The window
// title prefix is not touched; a layer that wants another one sets it separately.
void GeneralApplication::setNames(const char* display, const char* short_name, const char* ini) {
  displayName_ = display;
  shortName_ = short_name;
  iniName_ = ini;
}

void GeneralApplication::setUsage(const char* usage, const char* letters) {
  usageText_ = usage;
  optionLetters_ = letters;
}

void GeneralApplication::setSettingsName(const std::string& name) {
  shortName_ = name;
  iniName_ = name;
  iniName_.append(".ini");
}

// ---- CommandContext ----

EditCommand* GeneralApplication::commandForRequest(CommandRequest& request) { return doCommand(request); }

EditCommand* GeneralApplication::doCommand(CommandRequest& request) { return general_command_step(*this, request); }

void GeneralApplication::showBusy(bool) {}

void GeneralApplication::setupMenu() { setup_application_menu(*this); }

void GeneralApplication::setupMenuItems(win::HMENU menu) { general_menu_items(*this, menu); }

// ---- the general layer's operations ----

void GeneralApplication::initialize(int argc, char** argv) {
  // The order matters: -r can change the short name that init_configuration() looks settings up
  // under, and batch mode has to be known before the main window is made. A configuration failure
  // only prints a message, and start-up goes on.
  parseOptions(argc, argv);
  // The configuration takes its own options (-nvtrace, -nvdir,
  // -nvconfig) out of the vector before the full parse sees it.
  if (init_configuration(shortName_.c_str(), argc, argv) != 0) std::fputs("Problems initializing NVRC file\n", stderr);
  init_question_labels();
  createMainWindow(argc, argv);
  readSettings(argc, argv);
  // `*argv*`: the interpreter's own form, a vector of the words.
  set_script_arguments(argc, argv);
  // The modules are registered before the standard libraries load, so library code can refer to
  // them.
  registerScriptModules();
  load_standard_libraries();
  scriptRequestDepth_ = 0;
}

void GeneralApplication::registerScriptModules() { register_base_script_modules(); }

void GeneralApplication::parseOptions(int argc, char** argv) {
  PreScan scan = prescan_command_line(argc, argv);
  if (scan.version) {
    printVersion();
    end_program(0);
  }
  if (scan.batch) set_batch_mode(true);
  if (scan.settings_name) setSettingsName(*scan.settings_name);
}

void GeneralApplication::createMainWindow(int, char**) {}

void GeneralApplication::readSettings(int, char**) { read_general_settings(); }

// The screen context stays held until the fonts are enumerated, because the cache is built on it.
// Both shared resources exist before the hooks run, and KwApplication looks up its tag and entity
// faces only after this returns.
void GeneralApplication::createResources() {
  win::HDC screen = win::get_dc(win::HWND{});
  colorMap_ = std::make_unique<ColorMap>();
  fontCache_ = std::make_unique<FontCache>(screen);
  enumerate_font_source(*fontCache_, app_settings().font_src ? app_settings().font_src->c_str() : nullptr);
  win::release_dc(win::HWND{}, screen);
  if (shell_hooks().createMenuBarAndDialogs) shell_hooks().createMenuBarAndDialogs();
  if (shell_hooks().readWindowPlacement) shell_hooks().readWindowPlacement();
  if (shell_hooks().startDdeServer) shell_hooks().startDdeServer();
}

void GeneralApplication::createToolbars(int) {}

void GeneralApplication::printUsage() {
  std::string text = usage_message(programPath_.c_str(), usageText_.c_str());
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

void GeneralApplication::printVersion() {}

void GeneralApplication::quit() { closeMainWindow(); }

void GeneralApplication::showStatusText(const char*) {}
void GeneralApplication::showProgressText(const char*) {}

MenuBarSpec* GeneralApplication::menuBarSpec() { return menuBarSpec_; }

void GeneralApplication::setMenuBarSpec(MenuBarSpec* spec) {
  // Setting the same description again must return early, or the delete below would free the
  // object being kept.
  if (spec == menuBarSpec_) return;
  delete menuBarSpec_;
  menuBarSpec_ = spec;
  // A new description makes restoreApplicationMenuBar() install the bar again.
  menuBarShown_ = false;
}

// Every window added becomes the active one, framed or not: batch runs
// show no frames, and scripts act on the active document.
void GeneralApplication::addDocument(DocumentObject* window) {
  // A null window or one already listed is not appended, yet both still go on to
  // setActiveDocument(), so adding null leaves no active window.
  if (documentListInUse_ && window && documents_.indexOf(window) == DocumentList::kNotFound)
    documents_.append(window);
  setMenuNeedsSetup(true);
  setActiveDocument(window);
  update_window_menu();
}

// With A, B, C listed, removing B (index 1) answers C; removing C (index 2) finds nothing at 2 and
// answers A. The window is neither deleted nor deactivated here: that stays with the caller.
DocumentObject* GeneralApplication::removeDocument(DocumentObject* window) {
  setMenuNeedsSetup(true);
  uint16_t index = documents_.indexOf(window);
  if (index != DocumentList::kNotFound) documents_.removeAt(index);
  update_window_menu();
  if (index == DocumentList::kNotFound) return documents_.at(0);
  if (DocumentObject* at = documents_.at(index)) return at;
  return documents_.at(0);
}

int GeneralApplication::closeAll(void*) { return 0; }
// The windows still listed go with their frames, last first.
void GeneralApplication::closeEverything() {
  // Each window leaves the list before it is destroyed, as destroy_document_window() requires. No
  // save question is asked at this layer; KwApplication's override asks it.
  while (documents_.count() > 0) {
    uint16_t last = static_cast<uint16_t>(documents_.count() - 1);
    DocumentObject* window = documents_.at(last);
    documents_.removeAt(last);
    destroy_document_window(window);
  }
}
bool GeneralApplication::commandHook(int phase) { return phase == 0 || phase == 2; }
void GeneralApplication::clipboardOperation() {}

bool GeneralApplication::isCommandAvailable(int16_t id) {
  // Only a link still at the application slot consults the table: there 88 is refused and 89
  // offered. With another link every number is available.
  if (documentLink_ != static_cast<void*>(the_application_slot())) return true;
  for (int16_t number : kDocumentLayerCommands)
    if (number == id) return false;
  return true;
}

// ---- non-virtual operations ----

void GeneralApplication::runCommand(InputEvent* event, int16_t id) {
  if (id == 0) return;
  int& hook_state = command_hook_state();
  // A failure in the dispatch or in a hook phase ends in the second function, which reports it and
  // then clears it, so it does not travel on to the menu code.
  catch_frame(
      [&] {
        if (event && event->kind() == event_kind::kIdle) {
          if (hook_state != 0) commandHook(2);
          return;
        }
        // Phase 1 closes the previous command before the next starts. With this layer's hook the
        // first command runs without it; phase 0 then answers true, the state becomes 2, and the
        // second command begins with phase 1.
        if (hook_state != 0) commandHook(1);
        CommandRequest request(id, event);
        if (CommandContext* head = CommandContext::chainHead()) dispatch_command(head, request);
        // Cleared before phase 0 is called, so a hook that fails there leaves nothing pending.
        hook_state = 0;
        if (commandHook(0)) hook_state = 2;
      },
      [] {
        current_failure()->report(false);
        set_pending_failure(nullptr);
      });
}

void GeneralApplication::recordCommand(EditCommand* command) {
  // Tested before the script form is built, so commands cost nothing extra while recording is off.
  // A command whose form is empty leaves no record.
  if (!command || !macro_recording_active()) return;
  std::string text = command->makeMacroString();
  if (!text.empty()) macroRecord_.append(command->commandNumber(), std::move(text));
}

void GeneralApplication::recordUndoRedo(int16_t number) {
  if (!macro_recording_active()) return;
  if (number == cmd::kUndo) macroRecord_.append(number, "(undo 1)");
  if (number == cmd::kRedo) macroRecord_.append(number, "(redo 1)");
}

DocumentObject* GeneralApplication::firstDocument() {
  // The position is kept in the application, so there is one walk at a time: a nested
  // firstDocument() restarts the outer one. Without the list, the walk consists of the active
  // window alone.
  iterationIndex_ = 0;
  return documentListInUse_ ? documents_.at(0) : active_document();
}

DocumentObject* GeneralApplication::nextDocument() {
  if (!documentListInUse_) return nullptr;
  ++iterationIndex_;
  return documents_.at(iterationIndex_);
}

// The previous window is still used here, so a window being closed must be replaced as active
// before it is destroyed, as closeDocumentWindow() does.
void GeneralApplication::setActiveDocument(DocumentObject* window) {
  DocumentObject* previous = active_document();
  if (window == previous) return;
  if (previous) {
    if (auto* view = dynamic_cast<DocView*>(previous)) view->deactivate();
    CommandContext::removeFromChain(previous);
  }
  set_active_document(window);
  if (window) {
    CommandContext::insertInChain(dispatcher_, window);
    // The window is told last, when it is already the active document and in the chain, so its
    // activation code sees the finished state.
    if (auto* view = dynamic_cast<DocView*>(window)) view->activate();
    setMenuNeedsSetup(true);
  } else {
    // No window: no command state on the toolbars but the macro buttons.
    view_enable_only_toolbar_commands(nullptr, 0);
    show_macro_recording_buttons();
  }
  update_window_menu();
}

DocumentObject* GeneralApplication::findDocumentByPath(const char* path) {
  if (!path) return nullptr;
  DocumentObject* active = active_document();
  // The text must match exactly; another spelling of the same file is left to
  // findDocumentByFile().
  if (active && std::string(active->filePath()) == path) return active;
  return documents_.findByPath(path);
}

DocumentObject* GeneralApplication::findDocumentByFile(const FileIdentity& identity) {
  if (!identity.valid) return nullptr;
  DocumentObject* active = active_document();
  if (active && file_identity_of(active->filePath()) == identity) return active;
  return documents_.findByFile(identity);
}

bool GeneralApplication::activateOpenDocument(DocumentObject* window, bool tell) {
  if (tell) {
    // A document of the document-management system goes by its name there.
    const char* dms = window ? dms_window_title(window->dmsDocument()) : nullptr;
    const char* name = dms ? dms : window && *window->filePath() ? window->filePath() : "";
    const char* lines[] = {"The document", name, "is already open.", nullptr};
    alert_info(lines);
  }
  // The window travels as the request's argument, and the result of the dispatch is not examined.
  CommandRequest request(cmd::kNextFile, static_cast<void*>(window));
  dispatch_command(dispatcher_, request);
  return true;
}

bool GeneralApplication::activateDocumentOfFile(const char* path, bool tell) {
  DocumentObject* window = findDocumentByPath(path);
  // The file's identity is looked up only when no path matches, which finds a file opened under
  // another name.
  if (!window) window = findDocumentByFile(file_identity_of(path));
  return window && activateOpenDocument(window, tell);
}

void GeneralApplication::reportImportProgress(const char* text) { showProgressText(text); }

void GeneralApplication::closeMainWindow() {
  // All three conditions count: hooks may be installed while no main window exists, as in a batch
  // run, and then the quit message is posted directly.
  if (shell_hooks().closeMainWindow && shell_hooks().mainWindow && shell_hooks().mainWindow()) {
    shell_hooks().closeMainWindow();
    return;
  }
  post_quit(0);
}

// ---- program-wide utilities ----

const char* app_display_name() {
  GeneralApplication* application = the_application();
  // The pointer refers to the application's own string, so it holds only until the display name
  // changes or the application goes.
  return application ? application->displayName().c_str() : "";
}

// "/home/a.txt" gives "/home/", "C:\x\y" gives "C:\x/", and "/a" gives "/", since the cut at 0
// leaves an empty folder. A null path counts as one without separators.
std::string directory_with_separator(const char* path) {
  std::string text = path ? path : "";
  size_t cut = text.find_last_of("/\\");
  if (cut == std::string::npos) return "/";
  std::string folder = text.substr(0, cut);
  folder.push_back('/');
  return folder;
}
