// Every item of the program's menu bar (data/scripts/qvapp4.scm) reached
// as a person reaches it: the program started in-process with its own
// wiring on a copy of the sample page, the column of each item set up
// through WM_INITMENU and WM_INITMENUPOPUP, the item chosen through
// WM_COMMAND to the main frame.  An item is grayed, or opens its dialog
// (found by its title, then cancelled), or runs its command with an effect
// one can see (the frame's picture, the document list, the saved file,
// the clipboard, the menu's own labels); none is live and silent.  The
// table gives what each item does, in the order the items are tried; a
// few items first put the page in the state they act on, as a person
// would.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <cctype>
#include <string>
#include <vector>
#include <thread>
#include <chrono>
#include <cstdlib>

#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/menus/menu_bar_spec.h"
#include "app/menus/menu_items.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "gui/toolkit/dialog_item.h"
#include "application_starter.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "h/command_names.h"
#include "h/dialog_numbers.h"
#include "sgml/editable_rules.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/global_memory.h"
#include "platform/qt/mdi.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

struct Started {
  EditorApplication* application = nullptr;
  fs::path page;
  fs::path opened;  // where the stand-in desktop opener notes what it was given
};

Started& start() {
  static Started s;
  if (s.application) return s;
  std::string nvdir = QV_BINARY_DIR;
  std::ifstream sample(nvdir + "/samples/welcome.htm", std::ios::binary);
  app_test::ApplicationSetup setup;
  setup.name = "menus";
  setup.settings = "rules_path = " + nvdir + "\nstyles_path = " + nvdir +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\n"
                   "open_market_template_offer =\n";
  // Saving must not touch the build's sample: the page is a copy.
  setup.files = {{"alerts.scm", app_test::kNotingAlertScript},
                 {"page.htm", std::string(std::istreambuf_iterator<char>(sample), {})}};
  setup.arguments = {"-s", "{folder}/alerts.scm", "{folder}/page.htm"};
  setup.batch = false;
  setup.beforeStart = install_desktop_shell;
  app_test::StartedApplication& started = app_test::start_application(setup);
  s.application = started.application;
  s.page = started.folder / "page.htm";
  // A stand-in for the desktop's opener, found first on the path: it notes
  // the page instead of starting a browser.
  s.opened = started.folder / "opened.txt";
  const fs::path bin = started.folder / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << s.opened.string() << ".tmp\"\nmv \""
                                  << s.opened.string() << ".tmp\" \"" << s.opened.string() << "\"\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  set_window_pos(main_frame()->window(), HWND(), 0, 0, 900, 700, SWP_NOZORDER);
  test::pump();
  EXPECT_EQ(open_command_line_files(command_line_lists().files), 1);
  test::pump();
  return s;
}

std::vector<HWND> shown_windows() {
  std::vector<HWND> all;
  HWND main = main_frame()->window();
  for (HWND w = get_window(main, GW_HWNDFIRST); w; w = get_window(w, GW_HWNDNEXT))
    if (w != main && is_window_visible(w)) all.push_back(w);
  return all;
}

std::string title_of(HWND w) {
  char text[256] = {};
  get_window_text(w, text, sizeof text);
  return text;
}

std::string clipboard_text() {
  std::string text;
  if (!open_clipboard(main_frame()->window())) return text;
  if (HGLOBAL data = get_clipboard_data(CF_TEXT))
    if (const char* p = static_cast<const char*>(global_lock(data))) {
      text = p;
      global_unlock(data);
    }
  close_clipboard();
  return text;
}

// What a person can see of the program.
DocView* active_view() { return dynamic_cast<DocView*>(active_document()); }

struct Seen {
  std::vector<HWND> windows;
  int documents = 0;
  QImage picture;
  std::string clipboard;
  fs::file_time_type saved;
  std::string labels;  // every item's text and check mark
  int changes = -1;    // the active page's changes: what File > Save offers to keep
};

Seen seen(Started& s) {
  Seen now;
  now.windows = shown_windows();
  now.documents = s.application->documents().count();
  now.picture = test::grab(main_frame()->window());
  now.clipboard = clipboard_text();
  now.saved = fs::last_write_time(s.page);
  if (DocView* view = active_view()) now.changes = view->changeCount();
  HMENU bar = get_menu(main_frame()->window());
  // The texts as opening a menu sets them up (Show or Hide URLs).
  send_message(main_frame()->window(), WM_INITMENU, static_cast<WPARAM>(bar.value), 0);
  const MenuBarSpec* spec = s.application->menuBarSpec();
  for (int c = 0; c < spec->count(); ++c)
    for (int e = 0; e < spec->column(c)->count(); ++e) {
      int id = spec->column(c)->entry(e).command;
      if (id > 0) now.labels += menu_item_text(bar, id) + (menu_is_checked(bar, id) ? "[x]|" : "|");
    }
  return now;
}

bool changed(const Seen& a, const Seen& b) {
  return a.documents != b.documents || a.picture != b.picture || a.clipboard != b.clipboard || a.saved != b.saved ||
         a.labels != b.labels || a.changes != b.changes;
}

// Closes every window that comes up while a command runs (a modal one
// too: its loop runs Qt's timers), noting each title.
class WindowCloser {
 public:
  explicit WindowCloser(std::vector<HWND> before) : before_(std::move(before)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { closeNew(); });
    timer_.start(50);
  }
  void closeNew() {
    for (HWND w : shown_windows()) {
      if (std::find(before_.begin(), before_.end(), w) != before_.end()) continue;
      before_.push_back(w);
      titles.push_back(title_of(w));
      post_message(w, WM_CLOSE, 0, 0);
    }
  }
  std::vector<std::string> titles;

 private:
  std::vector<HWND> before_;
  QTimer timer_;
};

// The column holding the command, set up as when a person opens it.
void open_column(HMENU bar, int command) {
  HWND main = main_frame()->window();
  for (int i = 0; i < get_menu_item_count(bar); ++i) {
    HMENU popup = get_sub_menu(bar, i);
    if (!popup || menu_position_of(popup, command) < 0) continue;
    send_message(main, WM_INITMENU, static_cast<WPARAM>(bar.value), 0);
    send_message(main, WM_INITMENUPOPUP, static_cast<WPARAM>(popup.value), make_lparam(i, 0));
    return;
  }
}

void choose(int16_t command) {
  send_message(main_frame()->window(), WM_COMMAND, static_cast<WPARAM>(makelong(static_cast<WORD>(command), 0)), 0);
  test::pump();
}


// The first node of the page holding a run of letters, and where it starts.
bool find_word(DocNode* node, DocNode*& found, uint32_t& at) {
  if (node->hasText()) {
    const CountedString& text = static_cast<TextNode*>(node)->text();
    uint32_t run = 0;
    for (uint32_t i = 0; i < node->length(); ++i) {
      char c = text.data()[i];
      run = (c >= 'a' && c <= 'z') ? run + 1 : 0;
      if (run == 6) {
        found = node;
        at = i - 5;
        return true;
      }
    }
  }
  for (DocNode* c = node->firstChild(); c; c = c->next())
    if (find_word(c, found, at)) return true;
  return false;
}

DocNode* find_element(DocNode* node, int element) {
  if (node->isElement() && node->elementId() == element) return node;
  for (DocNode* c = node->firstChild(); c; c = c->next())
    if (DocNode* found = find_element(c, element)) return found;
  return nullptr;
}

// The active window's selection over the first letters of a word (none:
// the caret before its third letter).
void select_in_text(bool range) {
  DocView* view = active_view();
  ASSERT_NE(view, nullptr);
  DocNode* node = nullptr;
  uint32_t at = 0;
  // In the body: the title takes no elements.
  DocNode* body = find_element(view->document()->root(), view->document()->elementRules()->elementIndexByName("BODY"));
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(find_word(body, node, at));
  view->beginUpdate();
  if (range)
    view->setSelectionAt(node, at, at + 4);
  else
    view->setSelectionAt(node, at + 2, at + 2);
  view->redisplay();
  view->endUpdate(true);
  test::pump();
}

void caret_in_text(Started&) { select_in_text(false); }
// The caret in a word of the page's table.
void caret_in_cell(Started&) {
  DocView* view = active_view();
  ASSERT_NE(view, nullptr);
  DocNode* cell = find_element(view->document()->root(), view->document()->elementRules()->elementIndexByName("TABLE"));
  ASSERT_NE(cell, nullptr);
  DocNode* node = nullptr;
  uint32_t at = 0;
  ASSERT_TRUE(find_word(cell, node, at));
  view->beginUpdate();
  view->setSelectionAt(node, at + 2, at + 2);
  view->redisplay();
  view->endUpdate(true);
  test::pump();
}
void word_selected(Started&) { select_in_text(true); }
// A word selected and nothing left to search for in the find dialog, so
// that find-next takes the word into the dialog.
void nothing_to_find(Started& s) {
  word_selected(s);
  if (auto* dialog = dynamic_cast<FindReplaceDialog*>(dialog_registry().dialogAt(dlg::kElementList))) dialog->setFindText("");
}
// A second window beside the page, both in the main frame.
void two_windows(Started& s) {
  if (s.application->documents().count() < 2) choose(cmd::kNew);
}
// Both windows minimized, then the first restored: its icon's slot is
// left as a gap among the icons.
void icon_gap(Started& s) {
  two_windows(s);
  std::vector<HWND> frames;
  for (uint16_t i = 0; i < 2; ++i) {
    auto* view = dynamic_cast<DocView*>(s.application->documents().at(i));
    ASSERT_TRUE(view && view->frame());
    frames.push_back(view->frame()->handle());
  }
  for (HWND frame : frames) show_window(frame, SW_MINIMIZE);
  test::pump();
  show_window(frames[0], SW_RESTORE);
  test::pump();
}

// Text another program left on the clipboard.
void text_on_clipboard(Started& s) {
  caret_in_text(s);
  const char text[] = "pasted";
  HGLOBAL block = global_alloc(0, sizeof text);
  std::memcpy(global_lock(block), text, sizeof text);
  global_unlock(block);
  ASSERT_TRUE(open_clipboard(main_frame()->window()));
  empty_clipboard();
  set_clipboard_data(CF_TEXT, block);
  close_clipboard();
}

enum class Does {
  Gray,    // grayed: its command comes with a later part of the program
  Window,  // opens a window of the title
  Asks,    // runs a chooser or a message box of the title
  Shows,   // its effect is seen
  Opens,   // opens the help page of the title with the desktop's opener
};

struct Item {
  const char* command;
  Does does;
  const char* title = nullptr;
  void (*prepare)(Started&) = nullptr;
};

// In the order they are tried.
const Item kItems[] = {
    {"open", Does::Asks, "Open"},
    {"import", Does::Asks, "Open"},  // the Open chooser, choosing for import
    {"save-as", Does::Asks, "Save As"},
    {"export", Does::Asks, "Export"},
    {"print", Does::Window, "Printing"},
    {"print-setup", Does::Asks, ""},  // the printer chooser, whose request has no title
    {"save", Does::Gray},  // nothing changed yet
    {"undo", Does::Gray},  // nothing done yet
    {"redo", Does::Gray},
    {"cut", Does::Gray},    // an empty selection
    {"copy", Does::Gray},
    {"paste", Does::Gray},  // an empty clipboard
    {"clear", Does::Shows, nullptr, caret_in_text},
    {"undo", Does::Shows},
    {"redo", Does::Shows},
    {"copy", Does::Shows, nullptr, word_selected},
    {"cut", Does::Shows, nullptr, word_selected},
    {"paste", Does::Shows, nullptr, text_on_clipboard},
    {"save", Does::Shows},
    {"select-all", Does::Shows},
    {"select-element", Does::Shows, nullptr, caret_in_text},
    {"find-and-replace", Does::Window, "Find and Replace", word_selected},
    {"find-next", Does::Window, "Find and Replace", nothing_to_find},
    {"www-publish", Does::Window, "Find and Replace URLs", caret_in_text},
    // Plain text links nowhere.
    {"follow-link-edit", Does::Gray, nullptr, caret_in_text},
    {"follow-link-view", Does::Gray, nullptr, caret_in_text},
    {"show-wysiwyg-view", Does::Shows},
    {"show-tag-view", Does::Shows},
    {"show-html-source-view", Does::Shows},
    // The markup window is parsed back into a page for the items below.
    {"show-tag-view", Does::Shows},
    {"show-browser-view", Does::Gray},
    {"show-invisibles", Does::Shows},
    {"show-urls", Does::Shows},  // its text turns to Hide or Show
    {"show-context-window", Does::Gray},
    {"show-structure-window", Does::Gray},
    // No browser yet: "Choose Browser" comes first (cancelled), then the list.
    {"mosaic-preview", Does::Window, "Browsers"},
    {"toolbars", Does::Window, "Toolbars"},
    {"insert-element", Does::Window, "Insert Element", caret_in_text},
    {"insert-image", Does::Window, "Image Properties", caret_in_text},
    {"insert-table", Does::Window, "Insert Table", caret_in_text},
    {"insert-horizontal-rule", Does::Shows, nullptr, caret_in_text},
    {"insert-break", Does::Shows, nullptr, caret_in_text},
    {"special-characters", Does::Window, "Special Characters", caret_in_text},
    // In a page the entity items offer the Special Characters palette.
    {"insert-entity", Does::Window, "Special Characters", caret_in_text},
    {"insert-comment", Does::Shows, nullptr, caret_in_text},
    {"insert-bold", Does::Gray},
    {"insert-italic", Does::Gray},
    {"insert-underline", Does::Gray},
    {"set-left-align", Does::Shows, nullptr, caret_in_text},
    {"set-center-align", Does::Shows, nullptr, caret_in_text},
    {"set-right-align", Does::Shows, nullptr, caret_in_text},
    // The paragraph is right-aligned now: its style is the one for P
    // with ALIGN="right".
    {"character-properties", Does::Window, "P align right Display Options", caret_in_text},
    {"color-properties", Does::Window, "Colors for P align right", caret_in_text},
    {"separation-properties", Does::Window, "Separation", caret_in_text},
    {"ruler-properties", Does::Window, "Ruler", caret_in_text},
    {"global-properties", Does::Window, "Global", caret_in_text},
    {"eic-edit-styles", Does::Window, "Edit Styles", caret_in_text},
    {"save-ascii-styles", Does::Asks, "Save Display Options"},
    {"load-ascii-styles", Does::Asks, "Load Display Options"},
    // The selected word looked up (a selection would narrow validate).
    {"thesaurus", Does::Window, "Thesaurus", word_selected},
    // No user dictionary yet: the chooser that loads one.
    {"edit-dictionary", Does::Asks, "Load Dictionary"},
    // The next misspelled word in the Check Spelling window, or the box
    // that says there is none; without stop lists the box that says so.
    {"check-spelling", Does::Shows, nullptr, caret_in_text},
    {"check-stop-words", Does::Shows, nullptr, caret_in_text},
    {"statistics", Does::Window, "Document Statistics"},
    {"readability", Does::Window, "Readability"},
    {"validate", Does::Window, "Validation"},  // lists the sample's tables, which HTML 2.0 lacks
    {"validate-accessibility", Does::Asks, "Check Accessibility - Document Summary"},
    {"edit-attributes", Does::Window, "Element Attributes", caret_in_text},
    {"edit-marks", Does::Window, "Bookmarks", caret_in_text},
    {"record-macro", Does::Shows},  // starts recording
    {"record-macro", Does::Shows},  // and stops it
    {"run-macro", Does::Gray},  // no macros
    {"edit-macro", Does::Window, "Macros"},
    {"new-macro", Does::Gray},  // nothing recorded to name
    {"load-macros", Does::Asks, "Load Macros"},
    {"save-macros", Does::Gray},  // no macro changed
    {"preferences", Does::Window, "Options"},
    {"next-file", Does::Gray},  // one window
    {"new", Does::Shows},
    {"close-file", Does::Shows},
    {"open-template", Does::Shows},  // no templates: a new page
    {"documents", Does::Window, "Open Documents"},
    {"close-file", Does::Shows},
    {"mdi-cascade", Does::Shows, nullptr, two_windows},
    {"mdi-tile", Does::Shows, nullptr, two_windows},
    {"mdi-tile-vertically", Does::Shows, nullptr, two_windows},
    {"mdi-next", Does::Shows, nullptr, two_windows},
    {"mdi-previous", Does::Shows, nullptr, two_windows},
    {"next-file", Does::Shows, nullptr, two_windows},
    {"mdi-arrange-icons", Does::Shows, nullptr, icon_gap},
    {"document-properties", Does::Window, "Page Properties"},
    {"edit-input-attrs", Does::Gray, nullptr, caret_in_text},  // not in a form field
    {"edit-select-attrs", Does::Gray, nullptr, caret_in_text},
    {"edit-textarea-attrs", Does::Gray, nullptr, caret_in_text},
    {"launch-css-editor", Does::Shows},
    {"edit-table", Does::Window, "Table Properties", caret_in_cell},  // the Edit Table palette
    {"table-properties", Does::Gray, nullptr, caret_in_cell},  // answered with nothing in this window
    {"cell-properties", Does::Gray, nullptr, caret_in_cell},
    {"insert-row-above", Does::Shows, nullptr, caret_in_cell},
    {"insert-row-below", Does::Shows, nullptr, caret_in_cell},
    {"insert-column-left", Does::Shows, nullptr, caret_in_cell},
    {"insert-column-right", Does::Shows, nullptr, caret_in_cell},
    {"extend-cell-right", Does::Shows, nullptr, caret_in_cell},
    {"extend-cell-down", Does::Shows, nullptr, caret_in_cell},
    {"split-cell-row", Does::Shows, nullptr, caret_in_cell},
    {"split-cell-column", Does::Shows, nullptr, caret_in_cell},
    {"delete-row", Does::Shows, nullptr, caret_in_cell},
    {"delete-column", Does::Shows, nullptr, caret_in_cell},
    {"convert-table-format", Does::Shows, nullptr, caret_in_cell},  // last: the grid becomes markup
    // Last of the page's items: the page becomes a frameset.
    {"convert-to-frames", Does::Shows, nullptr, caret_in_text},
    {"edit-frames", Does::Window, "Quorvel - Frame Editor"},
    {"help", Does::Opens, "index.htm"},
    {"help-search", Does::Opens, "search.htm"},
    {"about", Does::Window, "About Quorvel PRO"},
};

const char* does_text(Does does) {
  switch (does) {
    case Does::Gray: return "grayed";
    case Does::Window: return "a window";
    case Does::Asks: return "a chooser or box";
    case Does::Shows: return "a seen effect";
    case Does::Opens: return "a page opened";
  }
  return "";
}

// The letter after "&" in an item's text ("&&" is a plain ampersand; none:
// 0), in lower case.
char access_key(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    ++i;
  }
  return 0;
}

// A letter pressed in an open column runs its item at once only when no
// other item of the column has it: every column, as set up over the page
// (the pane and view items take their window's texts then), gives each
// item a letter of its own.
TEST(MenuItems, EachColumnGivesEveryItemItsOwnAccessKey) {
  start();
  HMENU bar = get_menu(main_frame()->window());
  HWND main = main_frame()->window();
  auto expect_own_keys = [](HMENU menu) {
    std::map<char, std::string> taken;
    for (int k = 0; k < get_menu_item_count(menu); ++k) {
      char text[256] = {};
      get_menu_string(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
      char key = access_key(text);
      if (!key) continue;
      auto [at, fresh] = taken.emplace(key, text);
      EXPECT_TRUE(fresh) << "\"" << text << "\" and \"" << at->second << "\" share '" << key << "'";
    }
  };
  send_message(main, WM_INITMENU, static_cast<WPARAM>(bar.value), 0);
  expect_own_keys(bar);
  for (int i = 0; i < get_menu_item_count(bar); ++i) {
    HMENU popup = get_sub_menu(bar, i);
    if (!popup) continue;
    send_message(main, WM_INITMENUPOPUP, static_cast<WPARAM>(popup.value), make_lparam(i, 0));
    expect_own_keys(popup);
  }
}

// A toolbar button follows its menu item: once the states are set up (as
// opening a menu does), a button whose item is grayed is grayed too, and
// one whose item is live is live.
TEST(MenuItems, ToolbarButtonsAreGrayedWithTheirMenuItems) {
  Started& s = start();
  // The built-in toolbars, as the program's main makes them after start-up.
  s.application->createBuiltInToolbars(0);
  if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
  test::pump();
  HMENU bar = get_menu(main_frame()->window());
  HWND main = main_frame()->window();
  select_in_text(false);
  send_message(main, WM_INITMENU, static_cast<WPARAM>(bar.value), 0);
  for (int i = 0; i < get_menu_item_count(bar); ++i)
    if (HMENU popup = get_sub_menu(bar, i))
      send_message(main, WM_INITMENUPOPUP, static_cast<WPARAM>(popup.value), make_lparam(i, 0));
  int compared = 0;
  for (DockableToolbar* t = main_frame()->firstToolbar(); t; t = t->nextToolbar()) {
    auto* toolbar = dynamic_cast<PaletteFrame*>(t);
    if (!toolbar) continue;
    for (DialogItem* button : toolbar->items()) {
      int command = button->command();
      if (command <= 0 || !menu_has_item(bar, command)) continue;
      ++compared;
      EXPECT_EQ(button->isEnabled(), !menu_is_grayed(bar, command)) << command_name(static_cast<int16_t>(command));
    }
  }
  EXPECT_GT(compared, 20);
  // The Image Properties dialog, the Insert Table page and the spelling
  // check are there: their items are live.
  EXPECT_FALSE(menu_is_grayed(bar, command_number("check-spelling")));
  EXPECT_FALSE(menu_is_grayed(bar, command_number("insert-image")));
  EXPECT_FALSE(menu_is_grayed(bar, command_number("insert-table")));
}

TEST(MenuItems, EveryItemOpensItsDialogShowsItsEffectOrIsGrayed) {
  Started& s = start();
  const MenuBarSpec* spec = s.application->menuBarSpec();
  ASSERT_NE(spec, nullptr);
  HMENU bar = get_menu(main_frame()->window());

  // The table covers the script's menu bar (exit is tried last).
  for (int c = 0; c < spec->count(); ++c)
    for (int e = 0; e < spec->column(c)->count(); ++e) {
      int16_t id = spec->column(c)->entry(e).command;
      if (id <= 0 || id == cmd::kExit) continue;
      bool listed = std::any_of(std::begin(kItems), std::end(kItems),
                                [id](const Item& item) { return command_number(item.command) == id; });
      EXPECT_TRUE(listed) << command_name(id) << " is not in the table";
    }

  for (const Item& item : kItems) {
    SCOPED_TRACE(item.command);
    int16_t id = static_cast<int16_t>(command_number(item.command));
    ASSERT_GT(id, 0);
    if (item.prepare) item.prepare(s);
    open_column(bar, id);
    ASSERT_TRUE(menu_has_item(bar, id));
    bool gray = menu_is_grayed(bar, id);
    if (item.does == Does::Gray || gray) {
      EXPECT_EQ(gray, item.does == Does::Gray) << "expected " << does_text(item.does);
      continue;
    }
    Seen before = seen(s);
    fs::remove(s.opened);
    test::clear_dialog_answers();
    for (int i = 0; i < 4; ++i) test::answer_file_chooser(std::nullopt);
    for (int i = 0; i < 4; ++i) test::answer_message_box(IDCANCEL);
    test::answer_printer_dialog(std::nullopt);
    std::vector<std::string> windows;
    {
      WindowCloser closer(before.windows);
      choose(id);
      closer.closeNew();
      test::pump();
      windows = closer.titles;
    }
    std::vector<std::string> asked;
    for (const test::Request& r : test::requests()) asked.push_back(r.title);
    test::clear_dialog_answers();
    Seen after = seen(s);
    switch (item.does) {
      case Does::Window:
        EXPECT_NE(std::find(windows.begin(), windows.end(), item.title), windows.end())
            << "no " << item.title << " among " << ::testing::PrintToString(windows);
        break;
      case Does::Asks:
        EXPECT_NE(std::find(asked.begin(), asked.end(), item.title), asked.end()) << "no " << item.title;
        break;
      case Does::Shows:
        EXPECT_TRUE(changed(before, after) || !windows.empty() || !asked.empty()) << "live and silent";
        break;
      case Does::Opens: {
        // The opener runs as a program of its own: its answer comes a little later.
        std::string opened;
        for (int i = 0; i < 100 && opened.empty(); ++i) {
          std::ifstream(s.opened) >> opened;
          if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(opened.ends_with(std::string("/") + item.title)) << "opened: " << opened;
        break;
      }
      case Does::Gray: break;
    }
  }

  // Exit ends the program: its main window goes (the changed pages are
  // not saved).
  open_column(bar, cmd::kExit);
  ASSERT_FALSE(menu_is_grayed(bar, cmd::kExit));
  HWND main = main_frame()->window();
  for (int i = 0; i < 8; ++i) test::answer_message_box(IDNO);
  choose(cmd::kExit);
  EXPECT_FALSE(is_window(main));
  test::clear_dialog_answers();
}

}  // namespace
