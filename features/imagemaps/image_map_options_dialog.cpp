/*
 * Asks how a picture's image map is to be saved: as a map named in the page, as a map file read by
 * the server, or both. The entry function at the end works on a copy of the caller's record and
 * passes it, with the active page, through the dialog's creation parameter into the window's user
 * data, where the procedure finds it for every later command. The controls are first filled from
 * the record and the selected picture, and each tick changes which of them are enabled. OK checks
 * the entries and writes them to the copy; a failed check leaves the dialog open.
 */
#include "features/imagemaps/image_map_options_dialog.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "libnvlocal/app_services.h"
#include "app/shell/app_state.h"
#include "app/shell/shell_hooks.h"
#include "commands/html/html_attribute_command.h"
#include "document/tree/doc_node.h"
#include "libnvlocal/url.h"
#include "platform/qt/button_control.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "views/html/html_view.h"

namespace {

using namespace image_map_options;

constexpr win::DWORD kDialogStyle = 0x00C800C0;  // caption, system menu, modal frame, set-font
constexpr win::DWORD kLabel = 0x50000000;        // child, visible
constexpr win::DWORD kEdit = 0x50810080;         // child, visible, border, tab stop, scrolls across
constexpr win::DWORD kButton = 0x50010000;       // child, visible, tab stop
constexpr win::DWORD kCheckBox = kButton | win::BS_AUTOCHECKBOX;
// The search stops before this number, so map4095 is the last name tried.
constexpr int kLastProposal = 4096;

// An ampersand marks the access key. That of a label leads to the control after it, so each label
// has to stand directly before its edit field.
std::vector<win::BYTE> options_template() {
  win::DialogResourceBuilder b("Image Map Options", 0, 0, 290, 170, kDialogStyle);
  b.font(8, "MS Sans Serif");
  b.control("STATIC", "Select the options you wish to save with the map (for maximum accessibility we", -1, 7, 7,
            276, 9, kLabel);
  b.control("STATIC", "recommend you use both):", -1, 7, 16, 276, 9, kLabel);
  b.control("BUTTON", "&Client-side Image Map (UseMap)", kUseMapId, 7, 32, 200, 10, kCheckBox);
  b.control("STATIC", "&UseMap name:", -1, 19, 46, 60, 9, kLabel);
  b.control("EDIT", "", kUseMapNameId, 80, 44, 140, 13, kEdit);
  b.control("STATIC", "Browsers follow the map's links themselves.", -1, 19, 60, 264, 9, kLabel);
  b.control("BUTTON", "&Server-side Image Map (IsMap)", kIsMapId, 7, 78, 200, 10, kCheckBox);
  // This label has an id of its own, unlike the other texts, because enable_items greys it along
  // with its field.
  b.control("STATIC", "&IsMap file:", kIsMapLabelId, 19, 92, 60, 9, kLabel);
  b.control("EDIT", "", kIsMapFileId, 80, 90, 140, 13, kEdit);
  b.control("BUTTON", "&Browse...", kBrowseId, 226, 89, 57, 14, kButton);
  b.control("STATIC", "The server reads the map file named here.", -1, 19, 106, 264, 9, kLabel);
  // The extra 0x1 makes OK the default button, the one Enter presses.
  b.control("BUTTON", " OK ", win::IDOK, 172, 149, 53, 14, kButton | 0x1);
  b.control("BUTTON", "Cancel", win::IDCANCEL, 230, 149, 53, 14, kButton);
  return b.build();
}

// Owns nothing: both pointers must outlive the dialog. The window is null when the active document
// is not an HTML page.
struct Run {
  MapExchange* exchange;
  HtmlView* window;
};

HtmlView* active_html_window() { return dynamic_cast<HtmlView*>(active_document()); }

std::string item_text(win::HWND dialog, int id) {
  win::HWND item = win::get_dlg_item(dialog, id);
  // One more byte than the text makes room for the terminator: five characters need a buffer of
  // six, cut back to five below. An empty field or a failed read gives an empty string.
  std::string text(static_cast<size_t>(win::get_window_text_length(item)) + 1, '\0');
  int length = win::get_dlg_item_text(dialog, id, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return text;
}

bool checked(win::HWND dialog, int id) { return win::is_dlg_button_checked(dialog, id) == win::BST_CHECKED; }

// Reads the two check boxes, so it must run after they are set. OK depends only on there being a
// page; missing names are left for accept to report.
void enable_items(win::HWND dialog, const Run& run) {
  bool useMap = checked(dialog, kUseMapId);
  bool isMap = checked(dialog, kIsMapId);
  win::enable_window(win::get_dlg_item(dialog, kUseMapNameId), useMap);
  for (int id : {kIsMapLabelId, kIsMapFileId}) win::enable_window(win::get_dlg_item(dialog, id), isMap);
  win::enable_window(win::get_dlg_item(dialog, kBrowseId), isMap && run.window);
  win::enable_window(win::get_dlg_item(dialog, win::IDOK), run.window != nullptr);
}

// "map1", "map2" ...: the first name no MAP of the page has.
std::string proposed_name(HtmlView* window) {
  // Sixteen bytes are ample: "map4095" takes eight with its terminator.
  char name[16];
  for (int n = 1; n < kLastProposal; ++n) {
    std::snprintf(name, sizeof name, "map%d", n);
    // Without a page there is nothing to clash with, and map1 is proposed.
    if (!window || !window->findMap(name)) return name;
  }
  // With every name taken the field starts empty, and accept refuses it until a name is typed.
  return std::string();
}

void fill(win::HWND dialog, const Run& run) {
  HtmlView* window = run.window;
  DocNode* image = window ? html_selected_node(window->selection()) : nullptr;
  if (image && window->isServerMap(image)) {
    win::check_dlg_button(dialog, kIsMapId, win::BST_CHECKED);
    // The server's map file is the target of the link around the picture, so only a parent that is
    // an anchor supplies it; otherwise the field is left empty.
    DocNode* link = image->parent() && window->isAnchor(image->parent()) ? image->parent() : nullptr;
    std::optional<std::string> href = link ? window->absoluteLinkUrl(link) : std::nullopt;
    win::set_dlg_item_text(dialog, kIsMapFileId, href.value_or("").c_str());
  }
  const std::optional<std::string>& name = run.exchange->mapName;
  if (name) win::check_dlg_button(dialog, kUseMapId, win::BST_CHECKED);
  // The name field is filled even when its box is not ticked, so that ticking it already offers an
  // unused name.
  win::set_dlg_item_text(dialog, kUseMapNameId, name ? name->c_str() : proposed_name(window).c_str());
  enable_items(dialog, run);
}

void error(const std::string& text) {
  // The null entry ends the list of lines.
  const char* lines[] = {text.c_str(), nullptr};
  show_error_alert(lines);
}

void browse(win::HWND dialog, const Run& run) {
  win::OPENFILENAME chooser;
  chooser.owner = dialog;
  chooser.title = "Browse IsMaps";
  std::string ext = app_settings().ISMAP_ext.value_or(".map");
  chooser.filters = {{"IsMap files", "*" + ext}, {"All files", "*"}};
  chooser.initial_dir = app_settings().ISMAP_path.value_or("");
  // The default extension goes to the chooser without its dot: ".map" becomes "map". An empty
  // setting is tested first, so that its first character is not read.
  chooser.default_ext = ext.empty() || ext[0] != '.' ? ext : ext.substr(1);
  if (!win::get_open_file_name(&chooser) || chooser.file.empty()) return;
  const char* document = run.window ? run.window->filePath() : nullptr;
  // The chosen file is written as a URL relative to the page's own file; nullopt stands for a page
  // without a path.
  std::string url = url_relative_to_document(chooser.file, document ? std::optional<std::string_view>(document)
                                                                   : std::nullopt);
  win::set_dlg_item_text(dialog, kIsMapFileId, url.c_str());
}

// The checks of OK; true when the dialog may close.
bool accept(win::HWND dialog, const Run& run) {
  bool useMap = checked(dialog, kUseMapId);
  bool isMap = checked(dialog, kIsMapId);
  std::string file = item_text(dialog, kIsMapFileId);
  std::string name = item_text(dialog, kUseMapNameId);
  if (isMap && file.empty()) {
    error("IsMap name must be set.");
    return false;
  }
  if (useMap && name.empty()) {
    error("UseMap name must be set.");
    return false;
  }
  if (useMap) {
    // The name may be typed with or without its '#': "#map1" and "map1" both compare as "map1".
    // The check above has ruled out an empty name, so name[0] exists.
    std::string bare = name[0] == '#' ? name.substr(1) : name;
    const std::optional<std::string>& current = run.exchange->mapName;
    std::string currentBare = current && !current->empty() && (*current)[0] == '#' ? current->substr(1)
                                                                                   : current.value_or("");
    // Keeping the name the map already has is no clash; only another map's name raises the
    // question.
    if (run.window && run.window->findMap(bare.c_str()) && bare != currentBare) {
      std::string question = "A map with name \"" + bare + "\" already exists.";
      const char* lines[] = {question.c_str(), nullptr};
      // Any answer but 0 returns to the dialog with the entries intact.
      if (ask_want_to_cancel(lines, "Replace existing map", "Cancel") != 0) return false;
    }
  }
  if (!useMap && !isMap) {
    error("No mapping selected.");
    return false;
  }
  // An unticked choice is stored as nullopt, whatever its field still holds. The map name is
  // stored as typed, including a leading '#'.
  run.exchange->serverMapFile = isMap ? std::optional<std::string>(file) : std::nullopt;
  run.exchange->mapName = useMap ? std::optional<std::string>(name) : std::nullopt;
  return true;
}

intptr_t options_proc(win::HWND dialog, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  // Null until WM_INITDIALOG has stored the pointer, hence the test before any command is handled.
  auto* run = reinterpret_cast<Run*>(win::get_window_long(dialog, win::GWL_USERDATA));
  switch (message) {
    case win::WM_INITDIALOG:
      // Stored before fill runs, so that a command sent while the controls are being set finds its
      // Run.
      win::set_window_long(dialog, win::GWL_USERDATA, lparam);
      fill(dialog, *reinterpret_cast<Run*>(lparam));
      return 1;
    case win::WM_COMMAND:
      if (!run) return 0;
      switch (win::loword(wparam)) {
        case kUseMapId:
        case kIsMapId:
          enable_items(dialog, *run);
          return 1;
        case kBrowseId:
          browse(dialog, *run);
          return 1;
        case win::IDOK:
          if (accept(dialog, *run)) win::end_dialog(dialog, 1);
          return 1;
        case win::IDCANCEL:
          win::end_dialog(dialog, 0);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace

bool run_image_map_options(MapExchange& exchange, win::HWND parent) {
  // A local static is initialised once, so the template is registered at the first call and not
  // again.
  static const bool registered = [] {
    win::register_dialog_resource(kTemplateName, options_template());
    return true;
  }();
  (void)registered;
  if (!parent && shell_hooks().mainWindow) parent = shell_hooks().mainWindow();
  // The record changes only on OK.
  MapExchange edited = exchange;
  // The Run and the copy it points to live in this frame, which is enough because the call below
  // returns only when the dialog has closed.
  Run run{&edited, active_html_window()};
  intptr_t answer = win::dialog_box_param(0, kTemplateName, parent, options_proc, reinterpret_cast<win::LPARAM>(&run));
  // Cancel gives 0; a dialog that could not be opened does not give 1 either, so it too leaves the
  // caller's record alone.
  if (answer != 1) return false;
  exchange = std::move(edited);
  return true;
}
