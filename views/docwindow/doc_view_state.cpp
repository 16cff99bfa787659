// DocView: the window state, the untitled names, the re-validation around
// commands, the bookmarks, and the answers the window gives as the caret
// view of its walkers and as the toolkit's document-window link.
#include "views/docwindow/doc_view.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "document/rules/rules_checker.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/editable_rules.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/layout/layout_context.h"
#include "document/tree/find_walker.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {

// Command number that postCommandHook leaves out of its rules checking.
constexpr int16_t kTyping = -2;
// Number for the next untitled name, shared by all windows and kept within 1 to 99.
int next_untitled = 1;

// Kinds of format values that stand as blocks: a block and the parts of
// a graphical table.
bool block_kind(int kind) { return kind >= 1 && kind <= 7; }

}  // namespace

// ---- window state ----

void DocView::initState() {
  // One slot more than the last command, so that a command number is its own index; slot 0 is not
  // used.
  commandStates_.assign(kLastCommand + 1, 0);
  showTags_ = getrc_bool("show_tags", true);
  formatTags_ = getrc_bool("format_tags", true);
  entitiesAsText_ = getrc_bool("show_entities_as_text", false);
  showComments_ = getrc_bool("show_comments", true);
  showIgnored_ = getrc_bool("show_ignored_marked_sections", true);
  autosaveCount_ = 1;
  autosaveFlag_ = 1;
  placementStale_ = true;
  windowStateSaved_ = false;
  // Counts the window as saved at the moment it is set up, so lastSaved_ holds a real time before
  // the first save.
  markSaved();
  contextPaneName_ = "Context View";
  structurePaneName_ = "Structure View";
}

void DocView::markSaved() { lastSaved_ = static_cast<int64_t>(std::time(nullptr)); }

// Mark commands have their own table, which grows only as states are set. An index past its end, a
// number outside both ranges, or a command table not yet set up by initState reads as 0.
uint8_t DocView::commandState(int command) const {
  if (command >= kFirstMarkCommand && command <= kLastMarkCommand) {
    auto index = static_cast<size_t>(command - kFirstMarkCommand);
    return index < markStates_.size() ? markStates_[index] : 0;
  }
  return command >= 1 && command <= kLastCommand && !commandStates_.empty()
             ? commandStates_[static_cast<size_t>(command)]
             : 0;
}

// The command table keeps its size and is zeroed, while the mark table is emptied; through
// commandState both then read as 0.
void DocView::clearCommandStates() {
  std::fill(commandStates_.begin(), commandStates_.end(), 0);
  markStates_.clear();
}

void DocView::setCommandState(int command, uint8_t state) {
  if (command >= kFirstMarkCommand && command <= kLastMarkCommand) {
    auto index = static_cast<size_t>(command - kFirstMarkCommand);
    // The table grows to the index just set, with zeros in between: setting kFirstMarkCommand + 3
    // on an empty table makes four entries, the first three 0.
    if (index >= markStates_.size()) markStates_.resize(index + 1, 0);
    markStates_[index] = state;
    return;
  }
  if (command >= 1 && command <= kLastCommand && !commandStates_.empty())
    commandStates_[static_cast<size_t>(command)] = state;
}

// A null location means the current selection. Without a document the answer is false.
bool DocView::isReadOnlyAt(const DocLocation* location) {
  if (!document()) return false;
  return document()->isReadOnlyAt(location ? location : &selection());
}

// The counter is shared by all windows and raised before it is returned, so the first serial is 1
// and 0 is never given out early on as a valid one.
uint64_t DocView::nextSerial() {
  static uint64_t last = 0;
  return ++last;
}

const char* DocView::nextUntitledName() {
  // The name lives in one static buffer that the next call overwrites, from whichever window it
  // comes, so a caller that keeps it must copy it. An overlong extension is cut to fit.
  static char name[300];
  std::string ext = getrc_string("document_ext", ".htm").value_or(".htm");
  std::snprintf(name, sizeof name, "%s%d%s", "Scratch", next_untitled, ext.c_str());
  // The number moves on with each call and returns to 1 after 99. With 7 and the default extension
  // this call gives "Scratch7.htm" and the next one uses 8.
  next_untitled = next_untitled >= 99 ? 1 : next_untitled + 1;
  return name;
}

// A number outside 1 to 99 starts the count again at 1, which keeps the range nextUntitledName
// relies on.
void DocView::setNextUntitledNumber(int number) { next_untitled = number >= 1 && number <= 99 ? number : 1; }

// The context receives plain pointers to objects the window and document keep, so it must not be
// used after they are gone. Document and entities are null when the window has no document.
void DocView::fillLayoutContext(LayoutContext& context, DocPaneWindow* pane) {
  context.document = document();
  context.options = options_;
  context.formats = stacks_[0].get();
  context.entities = document() ? &document()->entities() : nullptr;
  context.view = pane;
  context.caretView = this;
  context.showTags = showTags_;
  context.entitiesAsText = entitiesAsText_;
}

// ---- rules and styles ----

int DocView::updateElementStyle(const EditableRules* rules, int element, int styleKind) {
  Document* doc = document();
  // Acts only when the rules are the very object the document uses, compared by pointer; an equal
  // copy is ignored. The element comes back unchanged either way, so the result does not tell
  // whether anything was done.
  if (!doc || !doc->rules() || !rules || rules != doc->elementRules()) return element;
  const char* name = rules->elementName(element);
  if (options_ && name) options_->addStyle(name, styleKind, nullptr);
  // The checker is given the rules again even when no style was added.
  doc->rulesChecker().setRules(rules);
  return element;
}

void DocView::registerTableSet(TableElementSet* set) {
  if (!set) return;
  // A set may be listed only once, because clearTableSets hands every entry to destroySet and a
  // duplicate would be destroyed twice.
  for (TableElementSet* s : tableSets_)
    if (s == set) return;
  tableSets_.push_back(set);
}

void DocView::setSelectionAt(DocNode* node, uint32_t start, uint32_t end) {
  setSelection(DocLocation(node, start, end));
}

// ---- re-validation around commands ----

namespace {

// One dispatcher serves all windows. While it is null, commandForRequest falls back to
// documentCommandForRequest.
DocView::CommandDispatcher installed_dispatcher = nullptr;

}  // namespace

void DocView::setCommandDispatcher(CommandDispatcher dispatcher) { installed_dispatcher = dispatcher; }

DocView::CommandDispatcher DocView::commandDispatcher() { return installed_dispatcher; }

EditCommand* DocView::commandForRequest(CommandRequest& request) {
  if (installed_dispatcher) return installed_dispatcher(*this, request);
  return documentCommandForRequest(request);
}

bool DocView::preCommandHook(EditCommand* command, CommandRequest& request) {
  // The count is taken before the base hook runs. postCommandHook and commandChangedDocument
  // compare against it, so it is valid only for the command now running.
  changesBeforeCommand_ = changeCount();
  return RulesCheckedView::preCommandHook(command, request);
}

void DocView::postCommandHook(EditCommand* command, CommandRequest& request) {
  Document* doc = document();
  int16_t number = command ? command->commandNumber() : 0;
  // The whole check is skipped when the setting turns it off, when there is no document, rules or
  // command, and for kTyping. The base hook below runs in every case.
  if (!getrc_bool("rules_checking_always_off", false) && doc && hasRules() && command && number != kTyping) {
    RulesChecker& checker = doc->rulesChecker();
    checker.setSelection(selection());
    // The quiet section covers validation and any switch of the checking state, and is closed on
    // both branches.
    checker.beginQuiet();
    if (!checker.checking()) {
      // With checking off, validation runs only if the command changed the document, say from
      // count 41 to 42. A false result then toggles checking.
      if (changeCount() != changesBeforeCommand_ && !validate_document(checker, true)) rulesCheckingChanged();
    } else if (number == cmd::kUndo) {
      // With checking on, only an undo leads to a new validation, and here it is a true result
      // that toggles checking.
      if (validate_document(checker, false)) rulesCheckingChanged();
    }
    checker.endQuiet();
  }
  RulesCheckedView::postCommandHook(command, request);
  // Undo and redo are settled without running a command, so no busy
  // section ends after them: the states (and the toolbar buttons) follow
  // the history here.
  if (number == cmd::kUndo || number == cmd::kRedo) updateCommandStates();
}

// Either sign is enough: the command's own statement or a different change count. The test is for
// inequality, so a count that went down also tells of a change, and a null command is judged by
// the count alone.
bool DocView::commandChangedDocument(const EditCommand* command) const {
  return (command && command->causesChange()) || changeCount() != changesBeforeCommand_;
}

// This flips the state without looking at it, so it may be called only when the state has to
// change.
void DocView::rulesCheckingChanged() { toggleRulesChecking(); }

// ---- bookmarks ----

bool DocView::addBookmark(const std::string& name, Bookmark* bookmark) {
  // With no bookmark given, one is made at the selection and held here until the list accepts it;
  // if the list refuses the name, it is deleted on return. A bookmark that was passed in stays
  // with the caller on failure, though its view has already been set.
  std::unique_ptr<Bookmark> made;
  if (!bookmark) {
    made = std::make_unique<Bookmark>(selection(), this);
    bookmark = made.get();
  } else {
    bookmark->setView(this);
  }
  if (bookmarks_->set(bookmark, name) < 0) return false;
  (void)made.release();
  bookmark->setWindow(this);
  bookmark->setRegistered(true);
  DocRootNode* root = document() ? document()->root() : nullptr;
  // The root watches a bookmark only if the bookmark lies in this document's tree, and only once.
  if (root && bookmark->root() == root && !root->hasWatcher(bookmark)) root->addWatcher(bookmark);
  updateBookmarksMenu();
  view_bookmarks_dialog_update(this, name.c_str(), true, name.c_str());
  return true;
}

void DocView::removeBookmark(const std::string& name) {
  // The dialog's selection is read before anything is removed, so the update at the end can hand
  // it back.
  std::string selected = view_bookmarks_dialog_selection();
  std::unique_ptr<Bookmark> gone(bookmarks_->take(name));
  if (!gone) return;
  DocRootNode* root = gone->root();
  // The watcher goes first: the bookmark is deleted when this function returns, and the root must
  // not keep a pointer to it.
  if (root && root->hasWatcher(gone.get())) root->removeWatcher(gone.get());
  updateBookmarksMenu();
  view_bookmarks_dialog_update(this, name.c_str(), false, selected.c_str());
}

// On true the bookmark belongs to the caller and the root no longer watches it. Menu and dialog
// are not updated here.
bool DocView::takeBookmarkObject(Bookmark* bookmark) {
  if (!bookmarks_->takeObject(bookmark)) return false;
  DocRootNode* root = bookmark->root();
  if (root && root->hasWatcher(bookmark)) root->removeWatcher(bookmark);
  return true;
}

void DocView::removeBookmarkObject(Bookmark* bookmark) {
  // A bookmark that is not in this window's list is not deleted.
  if (takeBookmarkObject(bookmark)) delete bookmark;
}

// Unlike takeBookmarkObject, this leaves the root's watcher in place. The bookmark is only moved
// from the list to the away list, from which bookmarkReturned can bring it back.
void DocView::bookmarkLeft(Bookmark* bookmark, const std::string& name) {
  std::string selected = view_bookmarks_dialog_selection();
  if (!bookmarks_->takeObject(bookmark)) return;
  noteBookmarkAway(bookmark);
  updateBookmarksMenu();
  view_bookmarks_dialog_update(this, name.c_str(), false, selected.c_str());
}

bool DocView::bookmarkReturned(Bookmark* bookmark, const std::string& name) {
  // Earlier discards are out of every watch list by now.
  discardedBookmarks_.clear();
  noteBookmarkBack(bookmark);
  // The name may be refused on the way back. The bookmark is then cut off from root and window and
  // kept in discardedBookmarks_, not deleted here, until the next return or forgetAwayBookmarks
  // clears it.
  if (addBookmark(name, bookmark)) return true;
  if (DocRootNode* root = bookmark->root(); root && root->hasWatcher(bookmark)) root->removeWatcher(bookmark);
  bookmark->forgetWindow();
  discardedBookmarks_.emplace_back(bookmark);
  return false;
}

// Each bookmark is noted once, however often it is reported away.
void DocView::noteBookmarkAway(Bookmark* bookmark) {
  if (std::find(awayBookmarks_.begin(), awayBookmarks_.end(), bookmark) == awayBookmarks_.end())
    awayBookmarks_.push_back(bookmark);
}

void DocView::noteBookmarkBack(Bookmark* bookmark) {
  awayBookmarks_.erase(std::remove(awayBookmarks_.begin(), awayBookmarks_.end(), bookmark), awayBookmarks_.end());
}

void DocView::forgetAwayBookmarks() {
  // The away bookmarks are told before the list is emptied, since these pointers are the window's
  // only way to reach them here.
  for (Bookmark* away : awayBookmarks_) away->forgetWindow();
  awayBookmarks_.clear();
  discardedBookmarks_.clear();
}

// The old table passes to the caller, who must delete it. A null argument installs a new empty
// table, so bookmarks_ is never left null.
BookmarkList* DocView::setBookmarkTable(BookmarkList* table) {
  BookmarkList* old = bookmarks_.release();
  bookmarks_.reset(table ? table : new BookmarkList);
  return old;
}

void DocView::clearBookmarks() {
  while (bookmarkCount() > 0) removeBookmarkObject(bookmarkAt(0));
}

// ---- the caret view of the window's walkers ----

DocLocation* DocView::makeSelection(DocRootNode* root) {
  // walker_ is the same object that is returned, so the selection getters below read its current
  // place. It starts at offset 0 of the root.
  walker_ = new ViewWalker(this, 0);
  walker_->set(0, 0, root);
  return walker_;
}

DocRootNode* DocView::documentRoot() const { return document() ? document()->root() : nullptr; }

bool DocView::hasLayout() const { return mainView() && mainView()->hasLayout(); }

// A node without a format value does not count as a block.
bool DocView::showsAsBlock(const DocNode* node) const {
  FormatValue* value = FormatValue::of(node);
  return value && block_kind(value->kind());
}

bool DocView::isReplacedBox(const DocNode* node) const {
  FormatValue* value = FormatValue::of(node);
  return value && value->isReplacedBox();
}

// A graphical table's parts above a cell keep the caret out of no cell:
// they count as showing their content (whether text may stand in them is
// the rules' business).
bool DocView::caretStopsInText(const DocNode* node) const {
  FormatValue* value = FormatValue::of(node);
  // A node without a format value does not stop the caret; one with a value must show its content
  // and not be a replaced box.
  return !value || (format_shows_content(node) && !value->isReplacedBox());
}

// Narrower than showsAsBlock: a node of kind 5 shows as a block but does not write as one, since
// only kind 1 passes here.
bool DocView::writesAsBlock(const DocNode* node) const {
  FormatValue* value = FormatValue::of(node);
  return value && value->kind() == 1;
}

// ---- the toolkit's link to the document window ----

void DocView::setCurrentViewCursor(int flag) {
  if (ViewWindow* v = mainView()) v->showCursor(flag != 0);
}

EntityTable* DocView::entityTable() const { return document() ? &document()->entities() : nullptr; }

NameDictionary* DocView::parameterEntities() const {
  return document() ? &document()->parameterEntities() : nullptr;
}

EntityStore* DocView::notationStore() const { return document() ? &document()->notations() : nullptr; }

// Until makeSelection has run there is no walker, and these getters answer null and 0.
DocNode* DocView::selectionNode() const { return walker_ ? walker_->node() : nullptr; }
uint32_t DocView::selectionStart() const { return walker_ ? walker_->start() : 0; }
uint32_t DocView::selectionEnd() const { return walker_ ? walker_->end() : 0; }

bool DocView::selectionIsReadOnly() const { return const_cast<DocView*>(this)->isReadOnlyAt(); }

// Looks at the flag on the root alone, so it speaks for the document as a whole, whereas
// selectionIsReadOnly asks about the selected place.
bool DocView::documentIsReadOnly() const {
  const DocRootNode* root = documentRoot();
  return root && root->hasFlag(node_flag::kReadOnly);
}

// Reduces the answer of the two-argument overload for the current selection to yes or no; without
// a document it is no.
bool DocView::containerTakesElements() const {
  auto* self = const_cast<DocView*>(this);
  return self->document() && self->containerTakesElements(self->selection(), false) != 0;
}
