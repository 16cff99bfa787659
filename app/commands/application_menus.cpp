/*
 * Brings the main frame's menu into step with the active window, the macros and the settings.
 * Set-up starts from an all-gray menu and lets the window, the application layers and the
 * dispatcher context enable items in turn, with command_is_served deciding what is grayed again
 * between them. The layer functions share constant command lists with application_always_enables,
 * so the lists steer more than the menu. Window entries are maintained apart from this by
 * update_window_menu, and their gapless numbering is what lets the set-up enable them by counting.
 */
#include "app/commands/application_menus.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/shell/document_windows.h"
#include "app/program/editor_application.h"
#include "app/macros/macro_recording.h"
#include "app/menus/menu_items.h"
#include "app/commands/open_documents_dialog.h"
#include "app/files/recent_files.h"
#include "app/shell/shell_hooks.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_phrase_and_font_rows.h"
#include "document/editing/document_object.h"
#include "document/command/null_context.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/list_item.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/menus.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/text_doc_view.h"
#include "views/html/html_view.h"

namespace {

// The commands each layer enables, besides those with a condition.
constexpr int kGeneralItems[] = {288, 297, 56, 188, 54, 51, 317, 75, 427, 312, 267};
// 173 to 175 stand in the product list too. Enabling twice changes nothing, but a number removed
// from one list stays enabled through the other.
constexpr int kEditorItems[] = {1, 173, 174, 175};
constexpr int kProductItems[] = {300, 173, 174, 175, 342, 12, 179, 420, 423, 187, 181, 262, 136};
// The tab parts the label from its shortcut text. The text only shows the key; it binds nothing
// here.
constexpr const char* kAccessibilityLabel = "Visual Dynamic &Keyboard...\tCtrl+T";

// The value is built on first use, so an accessor set during start-up does not depend on the order
// in which static objects are built.
ApplicationMenuAccess& access() {
  static ApplicationMenuAccess value;
  return value;
}

template <size_t N>
void enable_all(win::HMENU menu, const int (&commands)[N]) {
  for (int command : commands) menu_enable(menu, command, true);
}

// Another window of the main frame besides the given one.
bool shares_main_frame(GeneralApplication& application, DocumentObject* window) {
  // A window outside the main frame gets false at once, even when the frame holds several others.
  if (!in_main_frame(window)) return false;
  DocumentList& list = application.documents();
  // The list has no count here: the first null from at() ends the walk.
  for (uint16_t i = 0; DocumentObject* other = list.at(i); ++i)
    if (other != window && is_listed_window(other) && in_main_frame(other)) return true;
  return false;
}

// Counting stops at the first number the menu lacks, so a gap would leave later entries gray: with
// 3000, 3001 and 3003 present, 3003 is not reached.
void enable_window_entries(win::HMENU menu) {
  for (int entry = kFirstWindowEntry; entry <= kLastWindowEntry && menu_has_item(menu, entry); ++entry)
    menu_enable(menu, entry, true);
}

// The rows of the macro dialog's list stand for the macros, so the answer is false while that
// dialog is not registered.
bool macros_listed() {
  DialogBase* dialog = dialog_registry().dialogAt(dlg::kMacroRun);
  auto* list = dialog ? static_cast<ListItem*>(dialog->listItemById(MacroRunDialog::kListId)) : nullptr;
  return list && list->rowCount() > 0;
}

// The view the active window shows: its source for a text window, else
// its tags or its WYSIWYG view.
int shown_view(DocumentObject* window) {
  // A window that is neither kind of view falls through to the tag view answer.
  if (dynamic_cast<TextDocView*>(window)) return cmd::kShowHtmlSourceView;
  auto* view = dynamic_cast<DocView*>(window);
  return view && !view->showTags() ? cmd::kShowWysiwygView : cmd::kShowTagView;
}

// Compares the menu with the setting on every set-up, so a changed setting adds or removes the
// item without rebuilding the menu.
void accessibility_item(win::HMENU menu) {
  bool present = menu_has_item(menu, cmd::kAccessibilityTools);
  if (app_settings().activate_acctools) {
    if (!present) {
      win::HMENU popup = menu_popup_with(menu, cmd::kPreferences);
      if (!popup) return;
      // With Preferences at position 4, the item goes in at 5 and its separator at 6.
      int after = menu_position_of(popup, cmd::kPreferences) + 1;
      menu_insert_text_at(popup, after, cmd::kAccessibilityTools, kAccessibilityLabel);
      menu_insert_at(popup, after + 1, 0, "-");
    }
    menu_enable(menu, cmd::kAccessibilityTools, true);
    return;
  }
  if (!present) return;
  // The separator that came with the item goes with it.
  win::HMENU popup = menu_popup_with(menu, cmd::kAccessibilityTools);
  int at = menu_position_of(popup, cmd::kAccessibilityTools);
  win::delete_menu(popup, static_cast<win::UINT>(at), win::MF_BYPOSITION);
  // Deleting the item moves the next one up into its position, so the same index now finds the
  // separator.
  if (menu_is_separator_at(popup, at)) win::delete_menu(popup, static_cast<win::UINT>(at), win::MF_BYPOSITION);
}

// An item whose command the chain would refuse (its part of the program
// is not built) is never left live and silent.
void gray_unserved_commands(win::HMENU menu, DocumentObject* window) {
  menu_gray_commands_where(menu, [window](int command) { return !command_is_served(command, window); });
}

}  // namespace

bool command_is_served(int command, DocumentObject* window) {
  // The MDI commands never reach the chain: the main frame runs them.
  if (command >= cmd::kMdiArrangeIcons && command <= cmd::kMdiTileVertically) return true;
  // The HTML window's own commands: formatting, and its rows (insertions
  // among them) that its document window's dispatcher leaves to it.
  if (dynamic_cast<HtmlView*>(window) && (html_formatting_served(command) || html_window_serves(command))) return true;
  // Later ends the search with false without asking the application; only NotMine passes the
  // command on. A null window fails both casts and goes straight to the application.
  if (dynamic_cast<DocView*>(window)) {
    switch (doc_view_command_service(command)) {
      case CommandService::Serves: return true;
      case CommandService::Later: return false;
      case CommandService::NotMine: break;
    }
  }
  return application_serves_command(static_cast<int16_t>(command));
}

// Conditional items are not looked up: next-file (295) gets false here even while
// general_menu_items has it enabled.
bool application_always_enables(int command) {
  auto listed = [command](const auto& items) { return std::find(std::begin(items), std::end(items), command) != std::end(items); };
  return listed(kGeneralItems) || listed(kEditorItems) || listed(kProductItems);
}

void set_application_menu_access(const ApplicationMenuAccess& value) { access() = value; }

win::HMENU application_menu() {
  // An installed accessor has the last word: when it returns null there is no fallback to the
  // frame's menu.
  if (access().menuHandle) return access().menuHandle();
  win::HWND main = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND();
  return main ? win::get_menu(main) : win::HMENU();
}

void setup_application_menu(GeneralApplication& application) {
  win::HMENU menu = application_menu();
  DocumentObject* window = active_document();
  NullContext* dispatcher = application_dispatcher_context();
  bool needed = application.menuNeedsSetup() || (dispatcher && dispatcher->menuNeedsSetup()) ||
                (window && window->menuNeedsSetup());
  // Returning here leaves the set-up requests standing, so a call made before the menu exists does
  // not use them up.
  if (!menu || !needed) return;
  menu_gray_commands(menu);
  if (window) window->setupMenu();
  application.setupMenuItems(menu);
  // Has to follow both enabling steps to catch their items, and precede the context's, whose
  // commands this pass could gray again.
  gray_unserved_commands(menu, window);
  if (dispatcher) dispatcher->setupMenu();
}

void general_menu_items(GeneralApplication& application, win::HMENU menu) {
  enable_all(menu, kGeneralItems);
  DocumentObject* window = active_document();
  if (window) {
    // Counts through the command numbers, so the MDI commands between these two must stay
    // consecutive.
    for (int command = cmd::kMdiArrangeIcons; command <= cmd::kMdiTileVertically; ++command) menu_enable(menu, command, true);
    if (shares_main_frame(application, window)) {
      menu_enable(menu, cmd::kNextFile, true);
      enable_window_entries(menu);
    }
    menu_enable(menu, cmd::kCloseFile, true);
  }
  bool recording = is_recording_macro();
  // Editing is withheld during a recording, while running and saving depend only on listed macros.
  if (!recording) menu_enable(menu, cmd::kEditMacro, true);
  if (macros_listed()) {
    menu_enable(menu, cmd::kRunMacro, true);
    menu_enable(menu, cmd::kSaveMacros, true);
  }
  menu_set_label(menu, cmd::kRecordMacro, record_macro_menu_text());
  menu_enable(menu, cmd::kRecordMacro, true);
  // Clears the application's own request only; the window and the dispatcher context keep theirs.
  application.clearMenuNeedsSetup();
}

void editor_menu_items(KwApplication&, win::HMENU menu) {
  enable_all(menu, kEditorItems);
  recent_file_menu_items(menu);
}

void product_menu_items(EditorApplication&, win::HMENU menu) {
  enable_all(menu, kProductItems);
  if (DocumentObject* window = active_document()) {
    int shown = shown_view(window);
    // Setting all four marks clears the one left from the previous view. The browser view is
    // enabled but left unchecked, as shown_view does not return it.
    for (int command : {cmd::kShowTagView, cmd::kShowWysiwygView, cmd::kShowHtmlSourceView, cmd::kShowBrowserView}) {
      menu_enable(menu, command, true);
      menu_check(menu, command, command == shown);
    }
  }
  accessibility_item(menu);
}

namespace {

// The label of the n-th window entry (from 0): the first nine carry their
// number as access key ("&1 page.htm"), as every desktop's Window menu
// does; an ampersand of the title stays a plain character.
std::string window_entry_label(int n, const char* title) {
  // For "R&D.htm", n = 0 gives "&1 R&&D.htm" and n = 9 gives "R&&D.htm". The title must not be
  // null.
  std::string label;
  if (n < 9) {
    label += '&';
    label += static_cast<char>('1' + n);
    label += ' ';
  }
  for (const char* c = title; *c; ++c) {
    if (*c == '&') label += '&';
    label += *c;
  }
  return label;
}

}  // namespace

// Walks the popup and the document list side by side, reusing entries where their numbers match.
// The dialog is refilled first, so it is updated even when there is no menu.
void update_window_menu() {
  refill_open_documents_dialog();
  GeneralApplication* application = the_application();
  win::HMENU popup = menu_popup_with(application_menu(), cmd::kNextFile);
  if (!application || !popup) return;
  int position = menu_position_of(popup, cmd::kNextFile) + 1;
  if (menu_is_separator_at(popup, position)) ++position;
  int entry = kFirstWindowEntry;
  int active = 0;
  DocumentList& list = application->documents();
  for (uint16_t i = 0; DocumentObject* window = list.at(i); ++i) {
    // Unlisted windows use up no number, which keeps the entries gapless; windows past the last
    // number get no entry.
    if (!is_listed_window(window) || entry > kLastWindowEntry) continue;
    const std::string label = window_entry_label(entry - kFirstWindowEntry, window->title() ? window->title() : "");
    const char* title = label.c_str();
    // Only an item with exactly the expected number is rewritten. Anything else at this position
    // is pushed down by an insertion, so foreign items below the entries survive.
    bool present = position < win::get_menu_item_count(popup) &&
                   static_cast<int>(win::get_menu_item_id(popup, position)) == entry;
    if (present)
      menu_set_text(popup, position, entry, title);
    else
      menu_insert_text_at(popup, position, entry, title);
    if (window == active_document()) active = entry;
    ++position;
    ++entry;
  }
  // Entries left over beyond the last window.
  while (position < win::get_menu_item_count(popup)) {
    // The position stays put because each deletion moves the next item into it. After going from
    // three windows to two, 3002 is deleted, and the first number outside the range ends the loop.
    int id = static_cast<int>(win::get_menu_item_id(popup, position));
    if (id < kFirstWindowEntry || id > kLastWindowEntry) break;
    win::delete_menu(popup, static_cast<win::UINT>(position), win::MF_BYPOSITION);
  }
  // Reused items keep their old check marks, so each one is set or cleared. If no listed window is
  // active, active stays 0 and all are cleared.
  for (int number = kFirstWindowEntry; number < entry; ++number) menu_check(popup, number, number == active);
}
