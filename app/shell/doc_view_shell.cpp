/*
 * Supplies what a document window needs from the application around it: command states, the shared
 * menu, the save reminder, closing questions, activation and the side panes. A busy section takes
 * a snapshot at its start and compares it at its end, which decides between a reminder and a plain
 * state update. Command states are computed from a table of conditions, stored in the window, and
 * then copied to the menu bar. The menu bar is shared by the windows, so check marks left by one
 * are cleared before the next is shown. Most outside calls go through replaceable hooks with a
 * built-in fallback.
 */
#include "app/shell/doc_view_shell.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/shell/document_windows.h"
#include "app/shell/general_application.h"
#include "app/menus/menu_items.h"
#include "app/shell/shell_hooks.h"
#include "commands/clipboard/clipboard_plain_text.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/editing/document_object.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "gui/dialogs/bookmarks_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/command_names.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/menus.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/docwindow/bookmark_list.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_shell_hooks.h"
#include "views/docwindow/document_frame.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {

constexpr int kFirstMark = DocView::kFirstMarkCommand;
// Stands for "no element" in the busy snapshot and for an empty notation list.
constexpr uint16_t kNoElement = 0xFFFF;
// A node flag: when a sub-context's busy section ends on a node carrying it, the visible dialogs
// are refreshed.
constexpr uint16_t kDialogRefresh = 0x0100;

// The replaceable calls start out null, and each user below then takes its built-in way.
// set_doc_view_shell_access replaces the whole set at once.
DocViewShellAccess& access() {
  static DocViewShellAccess value;
  return value;
}

ToolbarWindow* main_frame_window() {
  win::HWND main = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND();
  return main ? ToolbarWindow::ofWindow(main) : nullptr;
}

// Null is a normal answer when there is no main frame, so callers test it before use.
FrameMenuBar* menu_bar() {
  if (access().menuBar) return access().menuBar();
  ToolbarWindow* frame = main_frame_window();
  return frame ? frame->menuBar() : nullptr;
}

win::HMENU menu_handle() {
  if (access().menuHandle) return access().menuHandle();
  win::HWND main = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND();
  return main ? win::get_menu(main) : win::HMENU();
}

int16_t number_of(const char* name) { return static_cast<int16_t>(command_number(name)); }

// The request from the head of the chain (the window when the chain is
// empty); true when it was handled.
bool dispatch_from_head(DocView& window, int16_t number, const char* path) {
  CommandRequest request(number);
  // A null path leaves the request without a string argument; an empty path is still passed.
  if (path) request.setStringArg(path);
  CommandContext* head = CommandContext::chainHead();
  return dispatch_command(head ? head : &window, request);
}

bool run_save_as(DocView& window) {
  if (access().runSaveAs) return access().runSaveAs(window);
  CommandRequest request(number_of("save-as"));
  bool saved = dispatch_command(&window, request);
  // A dialog that said yes but left changes unsaved did not save.
  return saved && window.changeCount() <= 0;
}

// ---- the command-state table ----

// What the rows of the table ask of the window and its selection.
enum class When {
  // Each value needs a case in StateTerms::holds; one without a case would answer false and keep
  // its commands disabled.
  kAlways, kRules, kPanes, kFigureEntities, kChanged, kUndo, kRedo, kNotEmpty, kClear, kCut, kPaste,
  kSelectElement, kRootWritable, kWritable, kInsertElement, kChange, kSplit, kJoin, kRemove,
  kEditAttributes, kCharRef, kMarkedSection, kSpecialCharacters, kTakesElements, kEntity,
  kInterpret, kInsertTable, kTables, kGraphicalTables, kDms, kDmsRules,
};

struct StateRow {
  When when;
  const char* commands;  // names separated by blanks
};

// Keep a command in one row: rows are applied in order, and a second mention would overwrite the
// first. A command in no row keeps the cleared state unless it is set elsewhere.
constexpr StateRow kStateRows[] = {
    {When::kAlways,
     "save-as select-all check-spelling edit-dictionary check-stop-words thesaurus find-and-replace find-next "
     "go-to-selection show-invisibles character-properties color-properties separation-properties "
     "ruler-properties global-properties validate statistics readability edit-marks print print-setup"},
    {When::kRules,
     "export show-tags format-tags show-comments show-marked-sections show-entities-expanded affix-properties "
     "save-ascii-styles load-ascii-styles eic-edit-styles edit-text-entities edit-file-entities "
     "edit-parameter-entities check-rules tag-usage"},
    // The side panes exist only when the structure view is enabled.
    {When::kPanes, "show-context-window context-window-lines show-structure-window"},
    {When::kFigureEntities, "edit-figure-entities"},
    {When::kChanged, "save"},
    {When::kUndo, "undo commit"},
    {When::kRedo, "redo"},
    {When::kNotEmpty, "copy check-spelling-in-selection check-stop-words-in-selection find-selection"},
    {When::kClear, "clear"},
    {When::kCut, "cut"},
    {When::kPaste, "paste"},
    {When::kSelectElement, "select-element"},
    {When::kRootWritable, "replace-all"},
    {When::kWritable, "replace replace-then-find"},
    {When::kInsertElement, "insert-element"},
    {When::kChange, "change"},
    {When::kSplit, "split"},
    {When::kJoin, "join"},
    {When::kRemove, "remove"},
    {When::kEditAttributes, "edit-attributes"},
    {When::kCharRef, "insert-char-ref"},
    {When::kMarkedSection, "change-ms-parameters"},
    {When::kSpecialCharacters, "special-characters"},
    {When::kTakesElements, "insert-comment insert-marked-section insert-processing-instruction"},
    {When::kEntity, "insert-entity"},
    {When::kInterpret, "interpret"},
    // Only while the document-management link is signed on.
    {When::kDms, "dms-saveas dms-import dms-activate"},
    {When::kDmsRules, "dms-export"},
    {When::kInsertTable, "insert-table"},
    {When::kTables, "convert-table-format"},
    {When::kGraphicalTables,
     "cell-properties table-properties cell-spans edit-table extend-cell-left extend-cell-up extend-cell-right "
     "extend-cell-down delete-row delete-column move-column-left move-column-right move-row-up move-row-down "
     "insert-row-above insert-row-below insert-column-left insert-column-right split-cell-column split-cell-row "
     "move-row-or-column insert-rows-or-columns extend-cell"},
};

// The window's answers for one update.
class StateTerms {
 public:
  // The answers shared by several rows are worked out once, from the selection as it stands. The
  // object keeps raw references to the window and its node, so it must not outlive the update it
  // was made for.
  explicit StateTerms(DocView& window) : window_(window) {
    Document* doc = window.document();
    DocLocation& s = window.selection();
    container_ = s.node();
    rules_ = window.hasRules();
    empty_ = s.isCaret();
    // The document test comes first, so a window without a document is never writable here.
    writable_ = doc && !window.isReadOnlyAt();
    // rw_ implies rules, and textual_ and tables_ imply rw_. The conditions below rely on this
    // chain when they use the checker after testing just one of them.
    rw_ = rules_ && writable_;
    textual_ = rw_ && container_ && !window.isReplacedBox(container_);
    tables_ = rw_ && container_ && window.findTableBody(container_);
    // Asked of the root, not of the place of the selection, because replace-all and interpret
    // reach the whole document.
    rootWritable_ = doc && !doc->root()->hasFlag(node_flag::kReadOnly);
  }

  bool holds(When when) {
    Document* doc = window_.document();
    // Null without rules. Each use below stands behind a test that implies rules_, and the order
    // of the && operands is what keeps the null pointer from being followed.
    RulesChecker* checker = rules_ ? &doc->rulesChecker() : nullptr;
    UndoHistory& history = window_.history();
    switch (when) {
      case When::kAlways: return true;
      case When::kRules: return rules_;
      case When::kPanes: return rules_ && window_.frame() && window_.frame()->hasStructurePane();
      case When::kFigureEntities: return rules_ && doc->notations().first() != kNoElement;
      case When::kChanged: return window_.changeCount() > 0;
      case When::kUndo: return history.undoCount() > 0;
      case When::kRedo: return history.redoCount() > 0;
      case When::kNotEmpty: return !empty_;
      case When::kClear: return clearable();
      // Cut also needs something selected, whereas clear can be enabled at a caret.
      case When::kCut: return clearable() && !empty_;
      case When::kPaste: return writable_ && window_.clipboardHasText();
      // The root element's own container may have no parent; without one there is nothing further
      // out to select.
      case When::kSelectElement: return rules_ && container_ && container_->parent();
      case When::kRootWritable: return rootWritable_;
      case When::kWritable: return writable_;
      case When::kInsertElement: return textual_ && checker->canInsertText();
      case When::kChange:
        // The root has to keep its place, so change stays off there even if the checker would
        // allow a replacement.
        return rw_ && checker->canReplace(-10) && container_ != doc->root();
      case When::kSplit: return rw_ && checker->canSplitInto(-1);
      case When::kJoin: return rw_ && checker->canJoin(false);
      case When::kRemove: return rw_ && checker->canRemoveTags();
      case When::kEditAttributes: return rw_ && doc->hasEditableAttributes(container_);
      case When::kCharRef: return textual_ && checker->canInsertReference();
      case When::kMarkedSection: return rw_ && container_ && container_->nodeKind() == NodeKind::MarkedSection;
      // The letter a is a sample of ordinary typing: if it may be typed here, special characters
      // are offered too.
      case When::kSpecialCharacters: return textual_ && window_.canTypeAt(window_.selection(), 'a');
      case When::kTakesElements: return textual_ && checker->containerTakesElements();
      case When::kEntity: return rules_ && textual_ && checker->canInsertReference();
      case When::kInterpret: return !rules_ && rootWritable_;
      case When::kInsertTable: return writable_ && rules_ && !window_.tableSets().empty();
      case When::kTables: return tables_;
      case When::kGraphicalTables: return tables_ && window_.selectionInGraphicalTable();
      case When::kDms: return shell_hooks().dmsSaveText != nullptr;
      case When::kDmsRules: return rules_ && shell_hooks().dmsSaveText != nullptr;
    }
    return false;
  }

 private:
  // Without rules, being writable is enough. With rules the checker decides, for the selection
  // that fill_command_states gave it beforehand.
  bool clearable() {
    if (!writable_) return false;
    if (!rules_) return true;
    return window_.document()->rulesChecker().canDelete(number_of("clear"));
  }

  DocView& window_;
  DocNode* container_ = nullptr;
  bool rules_ = false;
  bool empty_ = true;
  bool writable_ = false;
  // Writable at the selection in a window with rules.
  bool rw_ = false;
  // As rw_, with a container that is not shown as a replaced box.
  bool textual_ = false;
  bool tables_ = false;
  bool rootWritable_ = false;
};

void set_row(DocView& window, const char* names, uint8_t state) {
  std::string name;
  // The loop treats the closing NUL as one more separator and leaves after handling it, so the
  // last name is not lost: "undo commit" sets undo at the blank and commit at the NUL.
  for (const char* p = names;; ++p) {
    if (*p && *p != ' ') {
      name += *p;
      continue;
    }
    if (!name.empty()) {
      int number = command_number(name.c_str());
      // A name the command table does not know is skipped and leaves no state behind.
      if (number > 0) window.setCommandState(number, state);
      name.clear();
    }
    if (!*p) break;
  }
}

// ---- the menu ----

bool context_pane_one_line(DocView& window) {
  DocumentFrame* frame = window.frame();
  // The pane itself is asked when it exists, since its lines can be toggled after the setting was
  // read; the setting speaks for a window without one.
  if (frame && frame->contextPane()) return !frame->contextPane()->isMultiLine();
  return getrc_bool("one_line_context_view", false);
}

void set_text(FrameMenuBar* bar, const char* name, const std::string& text) {
  int number = command_number(name);
  if (number > 0) bar->setItemText(number, text.c_str());
}

std::string pane_text(bool shown, const char* name, const char* key) {
  // For example, true with "Context" and "F12" gives "Hide &Context@W", a tab and "F12".
  return std::string(shown ? "Hide" : "Show") + " &" + name + "@W\t" + key;
}

// The table over the window and its selection.
void fill_command_states(DocView& window) {
  // Without a document nothing is set, so the states stay as the caller cleared them.
  if (!window.document()) return;
  RulesChecker* checker = window.hasRules() ? &window.document()->rulesChecker() : nullptr;
  if (checker) {
    // The checker answers for the selection it holds, so it must get the window's own before the
    // table is read. The quiet section around the questions has to be closed again on the way out.
    checker->setSelection(window.selection());
    checker->beginQuiet();
  }
  StateTerms terms(window);
  for (const StateRow& row : kStateRows) set_row(window, row.commands, terms.holds(row.when) ? 1 : 0);
  if (checker) checker->endQuiet();
}

// A window that is its own parent counts as a top-level one.
bool is_sub_context(DocView& window) { return window.parent() && window.parent() != &window; }

}  // namespace

void set_doc_view_shell_access(const DocViewShellAccess& value) { access() = value; }

bool platform_clipboard_has_text() {
  win::HWND main = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND();
  // A clipboard that cannot be opened counts as holding no text, so paste is disabled then.
  if (!win::open_clipboard(main)) return false;
  bool has = win::is_clipboard_format_available(win::CF_TEXT) || win::is_clipboard_format_available(win::CF_MARKUP);
  win::close_clipboard();
  return has;
}

// ---- the busy section ----

void doc_view_busy_began(DocView& window) {
  // The snapshot lives in the window, so a second beginning before the matching end replaces the
  // first values.
  DocView::BusySnapshot& snap = window.busySnapshot();
  const DocLocation& s = window.selection();
  snap.changes = window.changeCount();
  snap.node = s.node();
  snap.start = s.start();
  snap.end = s.end();
  // The id is kept beside the node because an element can change its type while the node stays the
  // same.
  snap.elementId = s.node() && s.node()->isElement() ? s.node()->elementId() : kNoElement;
}

namespace {

// A range a person selected becomes X's primary selection, its plain text,
// as on every X desktop; a caret leaves the primary selection as it was.
void offer_primary_selection(DocView& window, const DocView::BusySnapshot& snap) {
  const DocLocation& s = window.selection();
  Document* doc = window.document();
  if (!doc || !s.node() || s.isCaret()) return;
  // Nothing moved and nothing was edited during the busy section, so the text was already offered;
  // copying it again after each command would be wasted work.
  if (s.node() == snap.node && s.start() == snap.start && s.end() == snap.end && window.changeCount() == snap.changes)
    return;
  std::string text;
  // This copy is a side effect of selecting, so a failure in it is cleared instead of being left
  // pending for the command that just ended.
  catch_frame(
      [&] {
        DocLocation range(s);
        std::unique_ptr<Document> copy(doc->copyRange(range, nullptr, nullptr));
        if (copy) text = document_plain_text(*copy);
      },
      [] { set_pending_failure(nullptr); });
  win::set_primary_selection(text);
}

}  // namespace

void doc_view_busy_ended(DocView& window) {
  const DocView::BusySnapshot& snap = window.busySnapshot();
  // Done before the comparison below, while the snapshot still describes the state at the
  // beginning.
  if (!is_sub_context(window)) offer_primary_selection(window, snap);
  const DocLocation& s = window.selection();
  bool changed = false;
  if (!is_sub_context(window)) {
    // An edit or a move to another node settles it at once. The remaining branches look at a
    // selection that stayed in the same node.
    if (window.changeCount() != snap.changes || s.node() != snap.node) {
      changed = true;
    } else if (s.start() == snap.start && s.end() == snap.end) {
      // Same range in the same node: the one remaining difference is the element's type.
      int id = s.node() && s.node()->isElement() ? s.node()->elementId() : kNoElement;
      changed = id != snap.elementId;
    } else if ((s.start() == s.end()) != (snap.start == snap.end)) {
      // Going from a caret to a range, or back, changes what commands such as copy and cut may do.
      changed = true;
    } else if (DocNode* node = s.node()) {
      // Both ends moved or one did. Take a caret going from 2 to 7: from is 2 and to is 7, so a
      // child at index 5 was crossed and counts as a change. If plain text alone lies between, the
      // move is a small one and a state update is enough.
      uint32_t from = std::min(s.start(), snap.start);
      uint32_t to = std::max(s.end(), snap.end);
      DocNode* child = node->childAtOrAfter(from);
      changed = child && child->index() < to;
    }
  } else if (DocNode* node = s.node(); node && node->hasFlag(kDialogRefresh)) {
    // A sub-context never reports a change here; its dialogs are refreshed instead, and its
    // command states are still updated below.
    if (ToolbarWindow* frame = main_frame_window()) frame->dialogRegistry().updateVisibleDialogs();
  }
  if (changed)
    window.remindToSave();
  else
    window.updateCommandStates();
}

// ---- the autosave reminder ----

void doc_view_remind_to_save(DocView& window) {
  // A window without a frame has nothing to show, but its unsaved changes still count towards the
  // limits below.
  if (window.frame()) {
    window.updateCommandStates();
    if (!window.displaySuspended()) window.followSelection();
    if (ToolbarWindow* frame = main_frame_window()) frame->dialogRegistry().updateVisibleDialogs();
  }
  int changesLimit = getrc_int_bounded("max_changes_between_saves", 65000, 0, 65535);
  int minutesLimit = getrc_int_bounded("max_time_between_saves", 1000, 0, 1090);
  int32_t changes = window.changeCount();
  // The limit itself is still allowed: with 10, the eleventh change makes saving due. An autosave
  // count of zero turns this limit off.
  bool changesDue = window.autosaveCount() != 0 && changes > changesLimit;
  int64_t elapsed = static_cast<int64_t>(std::time(nullptr)) - window.lastSaved();
  // The limit is in minutes and the elapsed time in seconds: 1000 minutes become 60000 seconds,
  // and one more second makes it due. At least one change is needed, so an untouched document is
  // not saved for its age.
  bool timeDue = window.autosaveFlag() != 0 && changes > 0 && elapsed > int64_t{minutesLimit} * 60;
  if (!changesDue && !timeDue) return;
  // A save in the middle of a script or an undo group would catch the document half-way. Nothing
  // is reset here, so the reminder is still due at the next call.
  if (in_script_command() || window.history().isGrouping()) return;

  // A document without a file of its own is asked about whatever the setting says, because saving
  // it needs the person to name a file.
  bool ask = getrc_bool("warn_before_saving", false) || !window.hasOwnFile();
  if (ask) {
    const char* title = window.title() ? window.title() : "";
    char first[160];
    if (changesDue)
      std::snprintf(first, sizeof first,
                    changesLimit <= 1 ? "More than %d change has been made to" : "More than %d changes have been made to",
                    changesLimit);
    else
      std::snprintf(first, sizeof first,
                    minutesLimit <= 1 ? "More than %d minute has passed since" : "More than %d minutes have passed since",
                    minutesLimit);
    // The arrays point into the local buffer and the window's title, which is enough because the
    // alert is finished before this function returns.
    const char* own[] = {first, title, changesDue ? "since it was last saved.  Save it now?" : "was saved.  Save it now?",
                         nullptr};
    const char* unsaved[] = {first, title,
                             changesDue ? "It has not yet been saved in a file."
                                        : "was created.  It has not yet been saved in a file.",
                             "Save it now?", nullptr};
    // True means the second button, "No". Batch mode answers the first button, so there the save
    // goes ahead without a question.
    bool no = alert_want_to_cancel(window.hasOwnFile() ? own : unsaved, "&Yes", "&No");
    if (no) {
      // "No" silences the limit that the question was about and leaves the other one working. When
      // both were due, the question was about the changes.
      if (changesDue)
        window.setAutosaveCount(0);
      else
        window.setAutosaveFlag(0);
      return;
    }
  }
  bool localOnly = getrc_bool("local_only_autosave_of_dms_file", false);
  bool dms = window.dmsDocument() != nullptr;
  // A managed document goes back to the management system unless the setting keeps automatic saves
  // local.
  int16_t number = number_of(dms && !localOnly ? "dms-save" : "save");
  bool handled = dispatch_from_head(window, number, window.filePath());
  // The local copy is saved but the managed one is not. A count of 1 keeps the document marked as
  // changed, so save stays enabled and closing still asks.
  if (handled && dms && localOnly) window.setChangeCount(1);
}

// ---- command states and the menu ----

void doc_view_update_command_states(DocView& window) {
  // Clearing comes first because the table does not cover every number: marks that have since been
  // removed, or a window that lost its document, would otherwise keep old states.
  window.clearCommandStates();
  // Each mark of the window has its item in the marks menu.
  for (int i = 0; i < window.bookmarkCount() && kFirstMark + i <= DocView::kLastMarkCommand; ++i)
    window.setCommandState(kFirstMark + i, 1);
  fill_command_states(window);
  // The toolbars follow here, so that a window class that narrows its
  // toolbar buttons after these states (the HTML source window) has the
  // last word.
  window.applyToolbarStates();
}

namespace {

// The items a window class checked in the frame's shared menu: the next
// set-up clears them first, so a window that checks nothing (or another
// window class) never shows the marks of the window before it.
std::vector<int16_t>& window_checked_items() {
  // One list for all windows, as they share one menu bar.
  static std::vector<int16_t> items;
  return items;
}

void clear_window_check_marks(FrameMenuBar& bar) {
  for (int16_t command : window_checked_items()) bar.checkItem(command, false);
  window_checked_items().clear();
}

}  // namespace

void doc_view_setup_menu(DocView& window) {
  // Lowered even when there is no bar, so the set-up is not left pending.
  window.clearMenuNeedsSetup();
  FrameMenuBar* bar = menu_bar();
  if (!bar) return;
  clear_window_check_marks(*bar);
  // The states as the window stands now: a request settled without a
  // command (undo, redo) or a selection made without one leaves them
  // behind.  The window's own update, so that a window class's rules (the
  // HTML window's) reach the menu too.
  window.updateCommandStates();
  // The bar's second argument is true for a disabled item, hence the comparison with zero. A state
  // of 1 gives false and leaves the item usable.
  for (int command = 1; command <= DocView::kLastCommand; ++command)
    bar->enableItem(command, window.commandState(command) == 0);
  for (int i = 0; i < window.bookmarkCount() && kFirstMark + i <= DocView::kLastMarkCommand; ++i)
    bar->enableItem(kFirstMark + i, window.commandState(kFirstMark + i) == 0);
  bool rules = window.hasRules();
  // The texts name what choosing the item will do, not the present state: while tags are shown,
  // the item reads "Hide".
  set_text(bar, "show-tags", window.showTags() ? "Hide &Tags/W" : "Show &Tags/W");
  set_text(bar, "format-tags", window.formatTags() ? "Don't &Format Tags" : "&Format Tags");
  set_text(bar, "show-entities-expanded",
           window.entitiesAsText() ? "Show &Entities As Icons" : "Show &Entities As Text");
  set_text(bar, "show-comments", window.showComments() ? "Hide C&omments" : "Show C&omments");
  set_text(bar, "show-marked-sections",
           window.showIgnoredSections() ? "Hide Ignored &Marked Sections" : "Show Ignored &Marked Sections");
  // Without a main view the invisibles count as hidden.
  bool invisibles = window.mainView() && window.mainView()->showInvisibles();
  set_text(bar, "show-invisibles",
           invisibles ? "Hide &Invisibles@W\tAlt+Ctrl+I" : "Show &Invisibles@W\tAlt+Ctrl+I");
  set_text(bar, "show-context-window", pane_text(window.contextPaneShown(), window.contextPaneName(), "F12"));
  set_text(bar, "show-structure-window",
           pane_text(window.structurePaneShown(), window.structurePaneName(), "F11"));
  if (rules)
    set_text(bar, "context-window-lines",
             context_pane_one_line(window) ? "Multi-line Conte&xt View" : "One-line Conte&xt View");
  // Without the hook the save item keeps the text it has.
  if (auto dms = shell_hooks().dmsSaveText) set_text(bar, "save", window.dmsDocument() ? dms() : "&Save/S");
  // Without rules there is no validating of a part, so the item speaks of the document even over a
  // selected range.
  bool document = !rules || window.selection().isCaret();
  set_text(bar, "validate", document ? "&Validate Document@W\tF9@X//" : "&Validate Selection@W\tF9@X//");
  if (rules)
    set_text(bar, "check-rules", window.document()->rulesChecker().checking() ? "Turn Rules &Checking Off/K"
                                                                              : "Turn Rules &Checking On/K");
}

void doc_view_update_marks_menu(DocView& window) {
  win::HMENU menu = menu_handle();
  int marksCommand = command_number("edit-marks");
  // The popup is found by the edit-marks item in it, so the search below expects to meet that
  // item.
  win::HMENU popup = menu && marksCommand > 0 ? menu_popup_with(menu, marksCommand) : win::HMENU();
  if (!popup) return;
  int wanted = window.bookmarkCount();
  // The mark items follow edit-marks in order of their ids.
  int count = win::get_menu_item_count(popup);
  int position = 0;
  while (position < count && static_cast<int>(win::get_menu_item_id(popup, position)) != marksCommand) ++position;
  // From here on the marks are matched by position. With edit-marks at position 2 and three marks,
  // positions 3, 4 and 5 must hold the ids kFirstMark, kFirstMark + 1 and kFirstMark + 2.
  int next = position + 1;
  int index = 0;
  for (; index < wanted; ++index, ++next) {
    const std::string& name = window.bookmarkTable()->nameAt(index);
    int id = kFirstMark + index;
    // The item count is asked again on each round because an insertion makes the popup longer. An
    // item with the right id gets its text renewed; otherwise a new one is put in front of
    // whatever stands there.
    bool present = next < win::get_menu_item_count(popup) &&
                   static_cast<int>(win::get_menu_item_id(popup, next)) == id;
    if (present)
      win::modify_menu(popup, static_cast<win::UINT>(next), win::MF_BYPOSITION | win::MF_STRING,
                       static_cast<uintptr_t>(id), name.c_str());
    else
      win::insert_menu(popup, static_cast<win::UINT>(next), win::MF_BYPOSITION | win::MF_STRING,
                       static_cast<uintptr_t>(id), name.c_str());
  }
  // Surplus mark items go.
  while (next < win::get_menu_item_count(popup)) {
    int id = static_cast<int>(win::get_menu_item_id(popup, next));
    // The first item outside the marks' range of ids ends the clean-up, so other items that follow
    // the marks survive.
    if (id < kFirstMark || id >= kFirstMark + 1000) break;
    // Deleting moves the following item into this position, so next must not be advanced.
    win::delete_menu(popup, static_cast<win::UINT>(next), win::MF_BYPOSITION);
  }
}

// ---- activation and closing ----

void doc_view_activate(DocView& window) {
  // Made active by a command, a question or a closed window's successor:
  // its frame comes to the front, where the person sees what acts on it.
  bring_frame_forward(&window);
  window.reselect();
  // A window can be active before it has a frame; the steps that touch view data or the menu wait
  // for one.
  bool framed = window.frame() != nullptr;
  if (framed) {
    window.showRulesCheckingState();
    // Lent here and taken back in doc_view_deactivate, so the two calls must stay paired.
    window.lendViewData(window.mainView());
  }
  window.remindToSave();
  if (framed) {
    // A window without a bar of its own shows the application's.
    if (!window.showsOwnMenuBar() && shell_hooks().restoreMenuBar) shell_hooks().restoreMenuBar();
    // The shared menu may still show another window's states. The flag goes up before the
    // application is asked to set the menu up, and doc_view_setup_menu lowers it.
    window.setMenuNeedsSetup(true);
    if (GeneralApplication* application = the_application()) application->setupMenu();
    window.updateMarksMenu();
  }
}

void doc_view_deactivate(DocView& window) {
  // What was typed so far becomes one command before another window takes
  // the keys.
  window.endTyping();
  window.takeBackViewData();
}

bool doc_view_ask_save_changes(DocView& window, bool noCancel) {
  // True tells the caller to go on closing. A window without a main view or without changes has
  // nothing to ask about.
  if (!window.mainView() || window.changeCount() <= 0) return true;
  // The window is made active before the question, so that the person sees the document it is
  // about.
  if (active_document() != &window)
    if (GeneralApplication* application = the_application()) application->setActiveDocument(&window);
  const char* title = window.title() ? window.title() : "";
  // 1 is "No": go on without saving, which is also the answer in batch mode. 2 is "Cancel": stay
  // open. 0 is "Yes" and falls through to the save.
  switch (ask_save_changes(app_display_name(), title, noCancel)) {
    case 1: return true;
    case 2: return false;
    default: break;
  }
  if (window.hasOwnFile()) {
    const char* path = window.filePath();
    // access() without arguments is this source's hook table; ::access with a path is the system's
    // file test.
    bool writable = access().fileWritable ? access().fileWritable(path) : ::access(path, W_OK) == 0;
    // A file that does not exist yet also fails the writing test, so existence is checked
    // separately; such a document goes on to the plain save, which may create it.
    if (*path && ::access(path, F_OK) == 0 && !writable) {
      std::string first = std::string("The file ") + title + " is unwritable.";
      const char* lines[] = {first.c_str(), "You must rename the document to save your changes.", nullptr};
      // Cancel keeps the window open with its changes.
      if (alert_want_to_cancel(lines, "Rename and Save", "Cancel")) return false;
      return run_save_as(window);
    }
  } else if (!noCancel) {
    // An unnamed document needs a file name first. When the question allowed no cancel, this step
    // is passed over and the plain save below handles the request.
    return run_save_as(window);
  }
  CommandRequest request(number_of("save"));
  return dispatch_command(&window, request);
}

// ---- the frame and the document list ----

void doc_view_create_frame(DocView& window) { attach_document_frame(&window); }

void doc_view_add_to_application(DocView& window, void* application) {
  // The cast is unchecked: the pointer must really be a GeneralApplication. Null means the
  // program's own one.
  GeneralApplication* target = application ? static_cast<GeneralApplication*>(application) : the_application();
  if (target) target->addDocument(&window);
  // Runs whether or not an application took the window.
  drop_document_dialogs();
}

// The window goes unused in this and the other item operations, because they act on the bar shared
// by all windows. Null text empties the item.
void doc_view_set_menu_item_string(DocView&, int16_t command, const char* text) {
  if (FrameMenuBar* bar = menu_bar()) bar->setItemText(command, text ? text : "");
}

std::string doc_view_get_menu_item_string(DocView&, int16_t command) {
  FrameMenuBar* bar = menu_bar();
  // An empty text can mean an empty item or no bar at all.
  return bar ? bar->itemText(command) : std::string();
}

namespace {

// The Bookmarks dialog (registry dialog 24) while it is shown.
BookmarksDialog* shown_bookmarks_dialog() {
  // The cast also covers a dialog that was never made; a hidden one is treated as absent, so
  // neither caller below acts on it.
  auto* dialog = dynamic_cast<BookmarksDialog*>(dialog_registry().dialogAt(dlg::kBookmarks));
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

}  // namespace

bool doc_view_bookmarks_dialog_selection(std::string* name) {
  BookmarksDialog* dialog = shown_bookmarks_dialog();
  if (!dialog) return false;
  *name = dialog->selectedName();
  // The name is written even when nothing is selected, and false then reports the empty text. With
  // no dialog shown, *name is left untouched.
  return !name->empty();
}

void doc_view_bookmarks_dialog_update(RulesCheckedView* window, const char* name, bool added, const char* select) {
  if (BookmarksDialog* dialog = shown_bookmarks_dialog())
    dialog->markChanged(dynamic_cast<DocumentWindowLink*>(window), name, added, select);
}

void doc_view_check_menu_item(DocView&, int16_t command, bool check) {
  FrameMenuBar* bar = menu_bar();
  if (!bar) return;
  bar->checkItem(command, check);
  std::vector<int16_t>& items = window_checked_items();
  // Each command is remembered once. Unchecking leaves it in the list, and the next set-up then
  // simply unchecks it again.
  if (check && std::find(items.begin(), items.end(), command) == items.end()) items.push_back(command);
}

void doc_view_enable_menu_item(DocView&, int16_t command, bool enable) {
  // Inverted because the bar's flag means disabled.
  if (FrameMenuBar* bar = menu_bar()) bar->enableItem(command, !enable);
}

bool doc_view_menu_has_item(DocView&, int16_t command) {
  FrameMenuBar* bar = menu_bar();
  return bar && bar->hasItem(command);
}

void doc_view_append_menu_item(DocView&, int16_t besideCommand, const char* text, int16_t command) {
  // The new item goes into the popup that holds besideCommand.
  if (FrameMenuBar* bar = menu_bar()) bar->appendItemTo(besideCommand, text, command);
}

void doc_view_delete_menu_item(DocView&, int16_t command) {
  if (FrameMenuBar* bar = menu_bar()) bar->deleteItem(command);
}

// ---- the side panes (F11, F12 and the context pane's lines) ----

namespace {

DocView* pane_window(RulesCheckedView* window) {
  auto* view = dynamic_cast<DocView*>(window);
  // Null, another kind of window and a window without a frame all give null, so the toggles below
  // may use the frame without testing it.
  return view && view->frame() ? view : nullptr;
}

}  // namespace

void doc_view_toggle_structure_pane(RulesCheckedView* window) {
  DocView* view = pane_window(window);
  if (!view) return;
  // The flag is changed first, since updatePanes works from the window's present settings.
  view->setStructurePaneShown(!view->structurePaneShown());
  view->updatePanes();
}

void doc_view_toggle_context_pane(RulesCheckedView* window) {
  DocView* view = pane_window(window);
  if (!view) return;
  view->setContextPaneShown(!view->contextPaneShown());
  view->updatePanes();
}

void doc_view_toggle_context_lines(RulesCheckedView* window) {
  DocView* view = pane_window(window);
  // One test below covers both a missing window and a frame without a context pane.
  AncestryBar* context = view ? view->frame()->contextPane() : nullptr;
  if (!context) return;
  if (context->isOneLine())
    context->useMultiLine();
  else
    context->useOneLine();
  // Laid out after the switch, so that the panes are arranged around the bar in its new form.
  view->frame()->layoutPanes();
}
