#include "app/shell/kw_application.h"

#include <cstdio>
#include <cstdlib>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/apply_to_documents.h"
#include "app/commands/application_commands.h"
#include "app/program/application_main.h"
#include "app/shell/command_line.h"
#include "app/headless/entity_mappers.h"
#include "app/commands/application_menus.h"
#include "app/shell/document_windows.h"
#include "app/files/recent_files.h"
#include "app/macros/script_services.h"
#include "app/preferences/preference_records.h"
#include "app/settings/settings_editor.h"
#include "app/settings/settings_general.h"
#include "app/shell/shell_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/writer/doc_writer_settings.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "styles/font_cache.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"
#include "views/window/view_window.h"

namespace {

constexpr const char* kEditorUsage =
    "[-v] [-r name] [[-i | -n] filename]\n"
    "          -v just print version information\n"
    "          -r use name for accessing resource file settings\n"
    "          -i import the named file\n"
    "          -n create a new file with named rules file";

struct BusyState {
  int count = 0;
  bool busy = false;
};

BusyState& busy_state() {
  static BusyState state;
  return state;
}

// The face of the name, the default face for a name the cache does not
// know.
int face_or_default(FontCache* cache, const SettingText& name) {
  if (!cache) return -1;
  uint16_t face = name ? cache->faceIndex(name->c_str()) : 0xFFFF;
  return face == 0xFFFF ? cache->defaultFace() : face;
}

// Shut-down step D2's write-back: the two switches and the filled
// recent-file slots.
void store_editor_settings() {
  const AppSettings& s = app_settings();
  setrc("draw_grid_on_borderless_tables", setting_bool_text(s.draw_grid_on_borderless_tables));
  setrc("show_tooltips", setting_bool_text(s.show_tooltips));
  store_recent_files();
}

// Quit's write-back: the folders the Save As and Open choosers were left
// in, so that the next run starts where this one ended.  A chooser never
// made, or never used for a choice (its folder is still the configured
// one, often the relative default), changes nothing.
void store_chooser_folders() {
  struct ChooserFolder {
    int chooser;
    const char* setting;
  };
  constexpr ChooserFolder kFolders[] = {{dlg::kSaveAs, "save_path"}, {dlg::kOpen, "document_path"}};
  for (const ChooserFolder& entry : kFolders) {
    if (!dialog_registry().isCreated(entry.chooser)) continue;
    auto* chooser = dynamic_cast<FileChooserDialog*>(dialog_registry().dialogAt(entry.chooser));
    if (!chooser || !chooser->searchPath().starts_with('/')) continue;
    if (getrc_string(entry.setting, nullptr) == chooser->searchPath()) continue;
    setrc(entry.setting, chooser->searchPath().c_str());
  }
}

// The window's save question; a window without one lets itself close.
bool ask_to_save(DocumentObject* window, bool no_cancel) {
  auto* view = dynamic_cast<DocView*>(window);
  return !view || view->askSaveChanges(no_cancel);
}

// Asks each listed window that matches to save (with a Cancel choice) and
// closes it, looking again from the first window after each; false as
// soon as one refuses.
template <class Matches>
bool close_matching_windows(KwApplication& application, Matches matches) {
  for (;;) {
    DocumentObject* target = nullptr;
    for (uint16_t i = 0; DocumentObject* window = application.documents().at(i); ++i)
      if (matches(window)) {
        target = window;
        break;
      }
    if (!target) return true;
    if (!ask_to_save(target, false)) return false;
    application.closeDocumentWindow(target);
    // A window the list still holds cannot be closed: stop rather than ask
    // it again for ever.
    if (application.documents().indexOf(target) != DocumentList::kNotFound) return false;
  }
}

// Before exiting: "Save" runs the Save Macros chooser; cancelling it, or
// "Cancel", keeps the program running.
bool settle_changed_macros() {
  if (!macros_changed()) return true;
  const char* lines[] = {"If you do not save macros before exiting", "newly defined macros and/or changes",
                         "will be lost.", nullptr};
  switch (ask_three_buttons(lines, "Save", "Don't Save", "Cancel", 0)) {
    case 1: return run_save_macros_chooser();
    case 2: return true;
    default: return false;
  }
}

}  // namespace

KwApplication::KwApplication(int argc, char** argv, const char* version, const char* release)
    : SgmlApplication(argc, argv) {
  install_general_entity_mapper();
  field_ = 0;
  setNames("Kernwright", "kw", "kw.ini");
  set_title_prefix("K/W");
  scriptVersion_ = version ? version : "";
  scriptRelease_ = release ? release : "";
  setUsage(kEditorUsage, "i:I:n:N:s:S:r:R:qvpetlQVPETL");
}

KwApplication::~KwApplication() {
  closeEverything();
  store_editor_settings();
  if (shell_hooks().deleteMainFrame) shell_hooks().deleteMainFrame();
  ExportSettings& exports = export_settings();
  for (auto& list : exports.lists) list.clear();
  free_preference_records();
}

int KwApplication::busyCount() { return busy_state().count; }

void KwApplication::showBusy(bool on) {
  BusyState& state = busy_state();
  if (on) {
    ++state.count;
    if (!state.busy) {
      state.busy = true;
      if (shell_hooks().setFrameBusy) shell_hooks().setFrameBusy(true);
    }
    return;
  }
  if (state.count > 0) --state.count;
  if (state.busy && state.count == 0) {
    state.busy = false;
    if (shell_hooks().setFrameBusy) shell_hooks().setFrameBusy(false);
  }
}

EditCommand* KwApplication::commandForRequest(CommandRequest& request) { return editor_command_step(*this, request); }

int KwApplication::closeAll(void* frame) {
  // First the windows of the given frame, or of no frame at all: every
  // document frame lives in the main frame.
  auto in_frame = [frame](DocumentObject* window) {
    return frame ? static_cast<void*>(window->frame()) == frame : !in_main_frame(window);
  };
  if (!close_matching_windows(*this, in_frame)) return 0;
  if (frame) return 1;
  if (!settle_changed_macros()) return 0;
  return close_matching_windows(*this, [](DocumentObject*) { return true; }) ? 1 : 0;
}

void KwApplication::closeEverything() {
  for (DocumentObject* window = active_document(); window;) {
    ask_to_save(window, true);
    window = closeDocumentWindow(window);
  }
  while (DocumentObject* window = documents().at(0)) {
    ask_to_save(window, true);
    closeDocumentWindow(window);
  }
}

void KwApplication::parseOptions(int argc, char** argv) { GeneralApplication::parseOptions(argc, argv); }

void KwApplication::createMainWindow(int argc, char** argv) {
  if (shell_hooks().createMainWindow) shell_hooks().createMainWindow(argc, argv);
}

void KwApplication::readSettings(int argc, char** argv) {
  GeneralApplication::readSettings(argc, argv);
  read_editor_settings([&] {
    if (parse_command_line(argc, argv, optionLetters().c_str()) == 0) return;
    printUsage();
    end_program(1);
  });
  load_recent_files(app_settings().recent_files);
}

void KwApplication::createResources() {
  GeneralApplication::createResources();
  tagFontFace_ = face_or_default(fontCache(), app_settings().tag_font_name);
  entityFontFace_ = face_or_default(fontCache(), app_settings().entity_font_name);
}

void KwApplication::quit() {
  store_chooser_folders();
  if (shell_hooks().storeChooserFolders) shell_hooks().storeChooserFolders();
  closeMainWindow();
}

void KwApplication::showStatusText(const char* text) {
  if (shell_hooks().showStatusText) shell_hooks().showStatusText(text ? text : "");
}

void KwApplication::showProgressText(const char* text) {
  if ((!text || !*text) && macroRecording()) text = "Recording Macro";
  if (shell_hooks().showProgressText) shell_hooks().showProgressText(text ? text : "");
}

void KwApplication::addDocument(DocumentObject* window) {
  if (in_main_frame(window)) switchFrameDocument(active_document(), window);
  GeneralApplication::addDocument(window);
}

DocumentObject* KwApplication::removeDocument(DocumentObject* window) {
  forget_recent_window(window);
  return GeneralApplication::removeDocument(window);
}

void KwApplication::setupMenuItems(win::HMENU menu) {
  GeneralApplication::setupMenuItems(menu);
  editor_menu_items(*this, menu);
}

void KwApplication::buildStandardToolbar() {}
void KwApplication::iconify() {}

bool KwApplication::loadApplicationLibrary() { return load_library_file("zqlib.scm", "application-library"); }

// Re-formatting lays every framed window out again in one update each;
// either flag redraws every window.
void KwApplication::refreshDocuments(bool reformat, bool redraw) {
  if (reformat) apply_to_documents_reformat();
  if (reformat || redraw) apply_to_documents_refresh();
}

void KwApplication::switchFrameDocument(DocumentObject* old_window, DocumentObject* new_window) {
  if (auto* view = dynamic_cast<DocView*>(new_window)) {
    if (ViewWindow* main = view->mainView()) {
      main->setText(view->title() ? view->title() : "");
      showProgressText("");
      main->show(true);
      win::set_focus(main->handle());
    }
    view->updatePanes();
    return;
  }
  // The last window goes: its panes leave the screen with it.
  auto* old_view = dynamic_cast<DocView*>(old_window);
  if (old_view && old_view->frame()) old_view->frame()->showPanes(false);
}

// Windows share a frame when both lie in the main frame; windows in no
// frame (batch runs, scripts' windows) are taken as sharing none, so that
// closing the active one of them still hands the activation on.
DocumentObject* KwApplication::closeDocumentWindow(DocumentObject* window) {
  if (window != active_document()) {
    removeDocument(window);
    destroy_document_window(window);
    return active_document();
  }
  bool framed = in_main_frame(window);
  // Another window of the same frame, from this one on in list order.
  DocumentObject* other = nullptr;
  for (DocumentObject* next = documents().nextListed(window); next && next != window;
       next = documents().nextListed(next))
    if (in_main_frame(next) == framed) {
      other = next;
      break;
    }
  removeDocument(window);
  if (framed) switchFrameDocument(window, other);
  setActiveDocument(other);
  destroy_document_window(window);
  if (framed && !other) restoreApplicationMenuBar();
  return active_document();
}

void KwApplication::restoreApplicationMenuBar() {
  if (!menuBarSpec() || menuBarShown()) return;
  if (shell_hooks().installMenuBar) shell_hooks().installMenuBar();
  setMenuNeedsSetup(true);
}

DocumentObject* KwApplication::newDocumentWindow() { return nullptr; }
