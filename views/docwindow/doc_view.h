// DocView: the document window.  It is the rules-checked view of one
// document plus what turns the document's changes into view updates.
//
// Counters (each 16-bit signed, opened and closed in pairs by callers):
//  - update depth: the outermost beginUpdate locks every view (view control
//    -2), the outermost endUpdate lets each view re-format around the
//    selection and unlock (-4 with redraw, -3 without).  A negative depth
//    or an end without a begin repairs itself: the end acts as the
//    outermost one.
//  - redraw hold: while above 0 the views are not updated; the last
//    release with reselect updates them and sets the selection again.
//  - formatting suspension: while above 0 the views are not told about
//    changes and nothing is re-formatted.
//  - style batch: while above 0 a changed style is recorded in the display
//    options but no node is refreshed.
// The display is suspended while there is no view, formatting is suspended
// or redraw is held.
//
// Format values: every node but an affix node carries a FormatValue made
// from the display options (createFormatValue); the window refreshes them
// when nodes or styles change.  Affix nodes (generated text from the
// style's affix record) stand first (prefix) and last (suffix) among a
// node's children.
//
// The editing primitives of RulesCheckedView are overridden: each runs
// inside an update bracket that is closed after a failure too, tells the
// first view what changed, selects the result and reports the changed range
// (rangeChanged).  Notices go to the first view only, and not while there
// is none or formatting is suspended.
//
// The window is the caret view of its walkers (the selection, the find
// walker, the bookmarks) and the toolkit's link to the active document
// window.
//
// Files: doc_view.cpp (construction, primitives, notices),
// doc_view_state.cpp (window state, names, command hooks, bookmarks, the
// caret-view and link answers), doc_view_frame.cpp (the frame side: copies,
// the window-state record, titles, the context menu, the preview copy),
// and doc_view_update.cpp, doc_view_formats.cpp, doc_view_affixes.cpp,
// doc_view_hiding.cpp, doc_view_tables.cpp by subject.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/tree/caret_view.h"
#include "document/tree/spell_walker_link.h"
#include "document/editing/rules_checked_view.h"
#include "gui/toolkit/document_window_link.h"
#include "h/command_numbers.h"
#include "styles/image_entry.h"
#include "styles/style_value.h"
#include "views/docwindow/bookmark_list.h"
#include "views/docwindow/saved_location_list.h"
#include "views/window/selection_span.h"
#include "views/window/view_user_data.h"

class DisplayOptions;
class DocNode;
class FormatStack;
class ObjectStream;
class PopupMenu;
class FormatValue;
class CommandRequest;
class DocPaneWindow;
class PopupMenu;
struct LayoutHit;
class EditCommand;
class EditableRules;
class FindWalker;
class InputEvent;
class ViewWalker;
struct LayoutContext;
class StyleRecord;
class TableElementSet;
class ViewFrame;
class TypingRunCursor;
class ViewWindow;

class DocView : public RulesCheckedView, public CaretView, public DocumentWindowLink {
 public:
  // Command numbers with a state entry: 1 to kLastCommand, and the marks
  // menu's kFirstMarkCommand + index for each mark of the window.
  static constexpr int kLastCommand = kStaticCommandCount - 1;
  static constexpr int kFirstMarkCommand = 1000;
  static constexpr int kLastMarkCommand = 1999;

  DocView();
  // Attaches the document and the display options (not owned).
  DocView(Document* document, DisplayOptions* options);
  DocView(const DocView&) = delete;
  DocView& operator=(const DocView&) = delete;
  ~DocView() override;

  void setDocument(Document* document) override;
  Document* document() const override { return RulesCheckedView::document(); }

  // ---- window state (doc_view_state.cpp) ----
  bool isTextOnly() const { return !hasRules(); }
  // Whether the location (none: the selection) lies in read-only content.
  bool isReadOnlyAt(const DocLocation* location = nullptr);
  // Unique to this window for the life of the process: a window opened
  // after another closed may take its address, never its serial.
  uint64_t serial() const { return serial_; }
  // "Scratch", the running number shared by all windows (1 to 99, then 1
  // again) and the document extension; valid until the next call.
  static const char* nextUntitledName();
  // The name a new document of this kind of window gets (script windows
  // let their script choose it).
  virtual std::string makeUntitledName() { return nextUntitledName(); }
  // The next number nextUntitledName gives (tests start the count over).
  static void setNextUntitledNumber(int number);
  ViewWalker* selectionWalker() const { return walker_; }
  FindWalker* findWalker() const { return finder_.get(); }
  // The spell walker, kept apart from the find slot so that a search
  // never replaces it (or its restrictions); null without a document.
  SpellWalkerLink* spellWalker() const { return speller_.get(); }
  SavedLocationList& savedLocations() { return saved_; }
  bool showTags() const { return showTags_; }
  void setShowTags(bool on) { showTags_ = on; }
  bool formatTags() const { return formatTags_; }
  void setFormatTags(bool on) { formatTags_ = on; }
  bool entitiesAsText() const { return entitiesAsText_; }
  void setEntitiesAsText(bool on) { entitiesAsText_ = on; }
  uint8_t commandState(int command) const;
  void setCommandState(int command, uint8_t state);
  // Every state 0, the marks' included.
  void clearCommandStates();
  const char* contextPaneName() const { return contextPaneName_.c_str(); }
  const char* structurePaneName() const { return structurePaneName_.c_str(); }
  void setContextPaneName(const char* text) { contextPaneName_ = text ? text : ""; }
  void setStructurePaneName(const char* text) { structurePaneName_ = text ? text : ""; }
  void setAutosaveCount(int on) { autosaveCount_ = on; }
  void setAutosaveFlag(int on) { autosaveFlag_ = on; }
  int autosaveCount() const { return autosaveCount_; }
  int autosaveFlag() const { return autosaveFlag_; }
  // Remembers now as the time of the last save.
  void markSaved();
  int64_t lastSaved() const { return lastSaved_; }
  // What the layout reads of the window, for the pane that draws.
  virtual void fillLayoutContext(LayoutContext& context, DocPaneWindow* pane);

  // ---- rules and styles ----
  // With the document's own rules: a style entry for the element, the
  // rules attached to the checker again.  Answers the element.
  int updateElementStyle(const EditableRules* rules, int element, int styleKind);
  // Registers the element set of one graphical-table definition (taken
  // over; a set already registered is not added twice).
  void registerTableSet(TableElementSet* set);
  virtual void setSelectionAt(DocNode* node, uint32_t start, uint32_t end);

  // ---- the editing dispatcher ----
  // The window's dispatcher belongs to the commands layer, which installs
  // it at start-up (install_command_dispatchers); without one a request
  // goes to the document's own requests (undo, redo, commit, groups).
  using CommandDispatcher = EditCommand* (*)(DocView& view, CommandRequest& request);
  static void setCommandDispatcher(CommandDispatcher dispatcher);
  static CommandDispatcher commandDispatcher();
  EditCommand* commandForRequest(CommandRequest& request) override;
  // The document's own requests: the dispatcher's last resort.
  EditCommand* documentCommandForRequest(CommandRequest& request) {
    return DocumentObject::commandForRequest(request);
  }

  // ---- command hooks: re-validation around commands ----
  bool preCommandHook(EditCommand* command, CommandRequest& request) override;
  void postCommandHook(EditCommand* command, CommandRequest& request) override;
  // Flips rules checking and shows the new mode in the status line.
  virtual void rulesCheckingChanged();

  // ---- bookmarks ----
  int bookmarkCount() const override { return bookmarks_->count(); }
  std::string bookmarkNameAt(int index) const override {
    return index >= 0 && index < bookmarkCount() ? bookmarks_->nameAt(index) : std::string();
  }
  // A missing bookmark is made at the selection; a given one is taken over
  // and bound to this window.  False when the name is refused (a given
  // bookmark then stays the caller's).
  bool addBookmark(const std::string& name, Bookmark* bookmark = nullptr);
  void removeBookmark(const std::string& name);
  // Out of the table and the watch list, and deleted.
  void removeBookmarkObject(Bookmark* bookmark);
  // Out of the table and the watch list; the caller owns it.
  bool takeBookmarkObject(Bookmark* bookmark);
  Bookmark* findBookmark(const std::string& name) const { return bookmarks_->find(name); }
  Bookmark* bookmarkAt(int index) const { return bookmarks_->at(index); }
  int bookmarkIndex(const Bookmark* bookmark) const { return bookmarks_->indexOf(bookmark); }
  BookmarkList* bookmarkTable() const { return bookmarks_.get(); }
  // Puts in the table (taken over) and answers the old one (the caller's).
  BookmarkList* setBookmarkTable(BookmarkList* table);
  // The marks menu follows the bookmarks.
  virtual void updateBookmarksMenu() { updateMarksMenu(); }
  // A bookmark whose text left the document leaves the table (it stays in
  // the watch list of its text's new root); one coming home rejoins the
  // table under its name, or, the name being taken, leaves the watch list
  // and is discarded (false).  Called by the bookmark in a watcher move.
  void bookmarkLeft(Bookmark* bookmark, const std::string& name);
  bool bookmarkReturned(Bookmark* bookmark, const std::string& name);
  // The bookmarks of this window away from its table (cut text).
  void noteBookmarkAway(Bookmark* bookmark);
  void noteBookmarkBack(Bookmark* bookmark);

  // ---- hooks the HTML window replaces (base bodies) ----
  // A table-layout hook: nothing here.
  virtual void tableLayoutHook() {}
  // Readies a newly loaded document for display: the hide settings.
  virtual void prepareDocument() { applyHideSettings(); }
  // Readies typing at the location; false refuses it.
  virtual bool prepareTypingAt(DocLocation& /*location*/) { return true; }
  // A typed space or tab next to white space: 0 lets it stand.
  virtual int typedBlankCheck(DocLocation& /*location*/, int /*character*/) { return 0; }
  virtual bool isWysiwyg() const { return false; }
  // Whether the node stands as a block on its own lines when written:
  // its format value is a block.
  virtual bool writesAsBlock(const DocNode* node) const;
  // The element id of a graphical table's cells (-1: none).
  virtual int cellElementId() const { return -1; }
  // A view option of the settings changed while the window is open: no
  // window kind shows anything for it yet.
  virtual void applyViewOption(bool /*on*/) {}

  // ---- the frame side (doc_view_frame.cpp) ----
  // A window for the same document as the source: a copy of its object
  // state, its bookmarks and display flags (the caller owns it); null when
  // the document could not be copied (the failure is raised).
  static DocView* cloneConstruct(DocView& source);
  // Deletes every view (the main view first) and forgets them: for owners
  // that hand their views over to the window at its end.
  void deleteViews();
  // The window-state record after the document in a saved document.
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  bool windowStateSaved() const { return windowStateSaved_; }
  // A save in another form than the saved-document file (an HTML page)
  // marks the window saved too.
  void setWindowStateSaved(bool on) { windowStateSaved_ = on; }
  bool placementStale() const { return placementStale_; }
  const std::string& windowNote() const { return windowNote_; }
  // The path (and, without a title of its own, its file name on the
  // panes); the title on the panes.  Both rebuild the Window menu.
  virtual void setFileName(const char* path);
  virtual void setWindowTitle(const char* title);
  // Installs the walker (taken over); answers the previous one, or null
  // when the window owned that one and deleted it.
  FindWalker* setFindWalker(FindWalker* walker);
  // Fills the command-state list (the shell's table; nothing without it).
  virtual void updateCommandStates();
  // The window's own context menu, made on first use.
  PopupMenu* contextMenu();
  // Enables each entry of the menu (none: the window's own) by its
  // command's state.
  virtual void fillContextMenu(PopupMenu* menu = nullptr);
  // Dispatches the entry's command from the head of the chain.
  virtual bool runContextMenuItem(PopupMenu* menu, int index);
  // The width of the node's text column.
  virtual int32_t elementIndentWidth(DocNode* node);
  // Whether the node's text is shown as it stands, line ends and blanks
  // included (its format does not fill, as preformatted text): Enter
  // types a line end there and a join adds no blank.
  bool keepsLineEnds(const DocNode* node);
  // The width the node's element asks for as a length; none here.
  virtual std::optional<StyleValue> elementWidthValue(DocNode* /*node*/) { return std::nullopt; }
  // The page's background picture, kept by windows that show one (HTML
  // windows).  Storing a picture answers the one it replaces; a window
  // without a background keeps none and hands the picture back.
  virtual std::unique_ptr<ImageEntry> setBackgroundImage(std::unique_ptr<ImageEntry> picture) { return picture; }
  virtual void enableBackgroundImage(bool /*on*/) {}
  // The picture while it is shown, else null.
  virtual ImageEntry* backgroundImage() const { return nullptr; }
  virtual bool backgroundEnabled() const { return false; }
  // Tells the information manager that the document was saved or closed.
  void notifyInfoManager(int command);
  // The nearest node at or above the start (none: the selection's node)
  // with the element id; null for -1 or none.
  DocNode* findAncestorElement(int elementId, DocNode* start = nullptr);
  // "<NAME attributes>" of the selection's nearest element of the name;
  // empty when there is none.
  std::string startTagText(const char* elementName);
  bool spaceBeforeCaret();
  bool spaceAfterCaret();
  // The preview copy: written anew (false on failure), the question before
  // a preview, and the copy's name (empty: none).
  bool makePreviewCopy();
  bool askPreviewSave();
  const std::string& previewTempFile() const { return previewTempFile_; }

  // ---- the shell's window operations (doc_view_shell.cpp) ----
  // Each runs the shell's body (doc_view_shell_hooks.h); without a shell a
  // window has no frame, menu or document list to tell.
  // The selection as the outermost busy section found it.
  struct BusySnapshot {
    int32_t changes = 0;
    DocNode* node = nullptr;
    uint32_t start = 0;
    uint32_t end = 0;
    int elementId = 0xFFFF;
  };
  BusySnapshot& busySnapshot() { return busySnapshot_; }
  void beginBusy() override;
  void busyEnded() override;
  virtual void remindToSave();
  // The window becomes the active one, or stops being it.
  virtual void activate();
  virtual void deactivate();
  // The frame's menu bar brought up to date with the window (nothing here;
  // script windows switch to their own bar).
  virtual void refreshMenus() {}
  // Whether the window has a menu bar of its own for the frame to show.
  virtual bool showsOwnMenuBar() const { return false; }
  // Gives each of the commands, the last first, setCommandDisabled with
  // the flag.
  virtual void setCommandsEnabled(const int16_t* ids, int count, bool flag);
  // The window's own view data word, and the view it is lent to while the
  // window is active (none: the window holds it).  Lending to another view
  // takes the word back from the earlier one first; a view that goes gives
  // it back.
  const ViewUserData& viewData() const { return viewData_; }
  ViewWindow* viewDataHolder() const { return viewDataHolder_; }
  void lendViewData(ViewWindow* view);
  void takeBackViewData();
  // True lets the window close (without a shell: always).
  virtual bool askSaveChanges(bool noCancel);
  virtual void attachToMainFrame();
  virtual void createFrame();
  virtual void addToApplication(void* application);
  void setupMenu() override;
  virtual void updateMarksMenu();
  // State 0 shows the mode in the status line; another state goes to the
  // main view, which is redrawn.
  virtual void showRulesCheckingOn(int state);
  virtual void showRulesCheckingOff(int state);
  // The status line shows the checker's mode ("Off" without rules).
  void showRulesCheckingState();
  // Flips the checker (with rules) and shows the new mode.
  void toggleRulesChecking() override;
  // Without a shell the views' menu-text hook takes the text.
  virtual void setMenuItemString(int16_t command, const char* text);
  virtual std::string getMenuItemString(int16_t command);
  // The frame's menu item of a command, through the shell (nothing, and no
  // item, without one).
  void checkMenuItem(int16_t command, bool check);
  void enableMenuItem(int16_t command, bool enable);
  bool menuHasItem(int16_t command);
  // A new item at the end of the popup that holds `besideCommand`.
  void appendMenuItem(int16_t besideCommand, const char* text, int16_t command);
  void deleteMenuItem(int16_t command);
  // The frame's toolbars: the buttons of the enabled commands enabled,
  // every other one disabled (nothing without a frame).
  void applyToolbarStates();
  void setStatusMessage(const char* text);
  // The main view; null while the window has no frame.
  ViewWindow* currentView() const;
  bool clipboardHasText() const;
  // The window's file is its own saved copy (false for new, untitled,
  // template and converted documents).
  bool hasOwnFile() const { return hasOwnFile_; }
  void setHasOwnFile(bool on) { hasOwnFile_ = on; }
  // Where the first Save As of a document without a file of its own
  // proposes to save it (a converted document: beside its original); empty
  // for none.
  void setSaveProposal(std::string path) { saveProposal_ = std::move(path); }
  const std::string& saveProposal() const { return saveProposal_; }
  bool structurePaneShown() const { return structurePaneShown_; }
  void setStructurePaneShown(bool on) { structurePaneShown_ = on; }
  bool contextPaneShown() const { return contextPaneShown_; }
  void setContextPaneShown(bool on) { contextPaneShown_ = on; }

  // ---- view settings and selection placement (doc_view_settings.cpp) ----
  // Each flip redraws inside an update bracket.
  void toggleTags();
  // The script's explicit setting: tags as given, entities as text the
  // opposite.
  void setTagsShown(bool on);
  void toggleFormatTags();
  void toggleEntities();
  void toggleComments();
  void toggleIgnoredSections();
  // Hides the ignored marked sections while they are not shown and shows
  // them otherwise, telling the views; true when a node changed (then,
  // with `reselectAfter`, the views are refreshed and the selection set
  // again).
  bool alignIgnoredSections(bool reselectAfter);
  void toggleInvisibles();
  // The structure and context panes as the window's flags say.
  void updatePanes();
  // With tags hidden, steps a caret forward (backward) until "a" may be
  // typed there; at the end of the tree it tries once the other way.
  // Answers whether such a place was found.
  bool moveCaretToTextPosition(DocLocation& location, bool backwards);
  // Moves the end over the following children while "a" may be typed
  // after each.
  void extendOverChildren(DocLocation& location);

  // ---- CaretView ----
  DocRootNode* documentRoot() const override;
  bool hasLayout() const override;
  bool showsAsBlock(const DocNode* node) const override;
  bool isReplacedBox(const DocNode* node) const override;
  bool caretStopsInText(const DocNode* node) const override;
  bool stopsAtBoundaries() const override { return showTags_; }

  // ---- DocumentWindowLink ----
  bool hasCurrentView() const override { return mainView() != nullptr; }
  void setCurrentViewCursor(int flag) override;
  DocumentObject* documentObject() const override { return const_cast<DocView*>(this); }
  std::string ownFilePath() const override { return hasOwnFile() ? filePath() : std::string(); }
  std::string proposedSavePath() const override { return hasOwnFile() ? std::string() : saveProposal_; }
  EntityTable* entityTable() const override;
  NameDictionary* parameterEntities() const override;
  EntityStore* notationStore() const override;
  DocNode* selectionNode() const override;
  uint32_t selectionStart() const override;
  uint32_t selectionEnd() const override;
  bool selectionIsReadOnly() const override;
  bool documentIsReadOnly() const override;
  using RulesCheckedView::containerTakesElements;
  bool containerTakesElements() const override;
  // The style dialogs' view of the selection (doc_view_style_link.cpp).
  DisplayOptions* styleOptions() const override { return options_; }
  uint16_t styleIdAtSelection() const override;
  std::string styleTitleAtSelection() const override;
  // The node whose style the selection shows: the selection's node, or
  // for text and references the element around them.
  DocNode* styledNodeAtSelection() const;

  // ---- the main view and what its canvas asks (doc_view_canvas.cpp) ----
  // Sets the selection and shows it in the panes; a new selection ends the
  // span of the one before.
  void setSelection(const DocLocation& location) override;
  // A selection dragged across elements: the places it went between, kept
  // over the current selection (selection_span.h), and those places while
  // the selection is still that one.
  void setSelectionSpan(const SpanEnds& ends);
  bool selectionSpan(SpanEnds* ends) const;
  // The context menu of a location (none: no menu) and its entry n run.
  virtual PopupMenu* fillContextMenu(const DocLocation& location);
  virtual void runContextMenuEntry(PopupMenu* menu, int index);
  // The pointer over the hit: a move (phase 1) sets the cursor; a press
  // (0) and a release (2) of the event change nothing here.
  enum MousePhase { kMousePress = 0, kMouseMove = 1, kMouseRelease = 2 };
  virtual void setCursorForMouseMove(ViewWindow* view, const LayoutHit& hit, DocNode* node, int32_t offset,
                                     int phase = kMouseMove, const InputEvent* event = nullptr);
  // Lays the text out again to the main view's width when that changed.
  virtual void updateWrapWidth();

  // ---- views (not owned; the first is the main view) ----
  // Makes the main view of a new frame (doc_view_panes.cpp).
  virtual DocPaneWindow* createMainView(ViewFrame* frame);
  void addView(ViewWindow* view);
  void removeView(ViewWindow* view);
  ViewWindow* mainView() const { return views_.empty() ? nullptr : views_.front(); }
  const std::vector<ViewWindow*>& views() const { return views_; }

  // ---- update brackets and display guards (doc_view_update.cpp) ----
  void beginUpdate() override;
  void endUpdate(bool redraw) override;
  void endUpdateAll();
  void updateViews();
  void refreshViews() { updateViews(); }
  void reformatAndUpdate();
  void holdRedraw();
  void releaseRedraw(bool reselect);
  void forceRedraw();
  // Paints what is waiting to be painted in the views now, so that a
  // modal alert shows over the changed page rather than the old picture.
  void paintPending();
  void reformatAll();
  void suspendFormatting() { ++suspension_; }
  // Formatting resumes; at the last resume the main view lays out again
  // when asked to or when a layout was asked for while it was suspended.
  void resumeFormatting(bool refresh);
  // A view was asked to lay out while formatting is suspended: it does so
  // once, when formatting resumes.
  void deferRelayout() { relayoutDeferred_ = true; }
  void suspendAndRebuildFormats();
  void beginStyleBatch() { ++styleBatch_; }
  void endStyleBatch();
  bool displaySuspended() const;
  int updateDepth() const { return depth_; }
  int redrawHold() const { return hold_; }
  int formattingSuspension() const { return suspension_; }
  void reselect();
  void redisplay() override { updateViews(); }

  // ---- format values (doc_view_formats.cpp) ----
  void setDisplayOptions(DisplayOptions* options);
  DisplayOptions* displayOptions() const { return options_; }
  FormatStack* formatStack(int which) const { return stacks_[which].get(); }
  int32_t formatWidth(int32_t width) const;
  void fitFormatWidth();
  void setFormatWidth(int32_t width);
  void resetFormatting();
  // resetFormatting's part for the format stacks, without laying out again.
  void resetFormatStacks();
  void setRootColors(uint16_t foreground, uint16_t background);

  virtual FormatValue* createFormatValue(DocNode* node);
  // createFormatValue's value for a style already matched for the node.
  FormatValue* formatValueForStyle(DocNode* node, uint16_t style);
  // The value of a node that is not a table part; `allowReplaced`: the
  // caller (the opening affix of `node`) may take a replaced box, such as
  // the HTML window's list bullets.
  virtual FormatValue* plainFormatValue(DocNode* node, uint16_t styleId, bool allowReplaced = false);
  virtual uint16_t matchStyle(DocNode* node);
  virtual void refreshNodeFormat(DocNode* node);
  virtual bool nodeFormatIsCurrent(DocNode* node);
  // A new text owned by the caller (doc_view_affixes.cpp).
  virtual std::string expandAffixTemplate(DocNode* node, const char* templateText, bool isPrefix = true);
  // Puts the record in place of the style's and updates the nodes of that
  // style; answers the replaced record (an undoable style command keeps it).
  virtual std::unique_ptr<StyleRecord> styleChanged(uint16_t styleId, std::unique_ptr<StyleRecord> record);
  // Updates the nodes of the style to the record now in the display
  // options and lays out what changed: another window that shows the same
  // options draws a style changed elsewhere.
  void showStyleChange(uint16_t styleId);
  // Rebuilds the graphical table at the node; answers the new first child.
  virtual DocNode* formatTableAtSelection(DocNode* node, Document** out, bool validate);
  // The table skeleton at the fragment's first element takes the place of
  // the table's: the cells' contents move into its cells, and the table's
  // emptied skeleton goes to the start of the fragment.  Doing it again
  // with the same fragment switches back.  Answers the skeleton now in
  // the document (null: no skeleton in the fragment; a failure travels on
  // after the change notices).
  DocNode* exchangeTableSkeleton(DocNode* node, Document& fragment);

  void updateNodeFormat(DocNode* node, bool notify);
  void rebuildFormatValues();
  void dropFormatValues();
  void refreshFormatsBetween(DocNode* first, DocNode* stop);
  void refreshChildFormats(DocNode* node);
  void refreshFormatsInLocation(const DocLocation& location);
  void refreshRangeRecursively(const DocLocation& location);
  void refreshFormatsInRange(const DocLocation& location);
  // Attaches the value inside an update bracket; answers the previous value
  // (the caller deletes it).
  FormatValue* setFormatValue(DocNode* node, FormatValue* value);
  void stylesChangedForElement(uint16_t styleId, bool update);
  void displayOptionsChanged();
  // The shared placeholder value: nodes that carry it are left alone.
  FormatValue* placeholderValue() const { return placeholder_.get(); }
  // The first table body met by the last rebuildFormatValues.
  DocNode* firstTableBody() const { return firstTableBody_; }

  // ---- the refresh after a range changed ----
  void rangeChanged(const DocLocation& location, bool around);

  // ---- affixes (doc_view_affixes.cpp) ----
  bool hasAffixes(DocNode* node);
  bool affixUsesAttributes(DocNode* node);
  void rebuildAffixes(DocNode* node);
  void rebuildAllAffixes();

  // ---- hiding (doc_view_hiding.cpp) ----
  void applyHideSettings();
  // Element id -2: comments.  A null range or a caret: the whole document.
  void setElementTypeHidden(const DocLocation* range, int elementId, bool hide);
  void setIgnoredSectionsHidden(bool hide);
  void setNodeVisible(DocNode* node, bool visible);
  void hideNode(DocNode* node);
  bool showComments() const { return showComments_; }
  void setShowComments(bool on) { showComments_ = on; }
  bool showIgnoredSections() const { return showIgnored_; }
  void setShowIgnoredSections(bool on) { showIgnored_ = on; }
  bool showsIgnoredSections() const override { return showIgnored_; }

  // ---- graphical tables (doc_view_tables.cpp) ----
  void registerTableSets();
  void clearTableSets();
  const std::vector<TableElementSet*>& tableSets() const { return tableSets_; }
  // The sets in the window-state record: how many are stored (none
  // without the table editor's stream entries), their stored form, its size.
  uint32_t storedTableSetCount() const;
  void writeTableSets(ObjectStream& stream) const;
  uint32_t tableSetsSize(ObjectStream& stream) const;
  TableElementSet* tableSetForNode(const DocNode* node) const;
  bool isTableWrapper(const DocNode* node) const;
  DocNode* enclosingTableElement(DocNode* node) const;
  bool isTableElement(const DocNode* node) const;
  DocNode* findTableBody(DocNode* node) const;
  DocNode* tablePartAncestorWithRole(DocNode* node, int role) const;
  DocNode* tablePartAncestor(DocNode* node) const { return tablePartAncestorWithRole(node, 1); }
  bool isInTableBody(DocNode* node) const { return tablePartAncestor(node) != nullptr; }
  bool selectionInGraphicalTable();
  bool selectionInTablePart();
  void reformatTableParts();
  // As a page opens its tables are repaired, then each one is turned into
  // a grid, and that exchange refreshes the formats of the whole table.
  // Between begin and endDeferredTableFormats (the repair) the format
  // refreshes of the edits are put off for it; reformatTableParts then
  // refreshes the tables it did not turn, and refreshOwedTableFormats
  // every table when the conversion never ran to its end.
  void beginDeferredTableFormats();
  void endDeferredTableFormats() { tableFormatsDeferred_ = false; }
  void refreshOwedTableFormats();
  bool reformatRange(const DocLocation& location);
  // Sizes every graphical table at and below `top` to its parent at the
  // format stacks' present width (the printer's while a page prints),
  // without laying the window out again.
  void sizeTablesToParent(DocNode* top);
  // The tables a page opened with are sized once, for the width the
  // window is shown at: a new width sizes them (updateWrapWidth), and a
  // window whose width stays as it was sizes them before its first paint.
  bool tableWidthsPending() const { return tableWidthsPending_; }
  void sizePendingTables();

  // ---- typing runs (doc_view_typing.cpp) ----
  // beginTyping opens the document's typing run at the selection;
  // typeCharacter puts one character into the open run (false: the run
  // must end and a new typing command take the character); endTyping
  // closes the run and hands its text to the pending typing command.
  void beginTyping() override;
  bool typeCharacter(char character, bool control) override;
  void endTyping() override;
  // The selection starts after a character of its node's text.
  bool canBackspace() override;
  bool typingRunOpen() const { return typingCursor_ != nullptr; }
  // May the character be typed at the location (the rules are asked).
  virtual bool canTypeAt(const DocLocation& location, int character);
  // May a typing request for the character be taken at the location: the
  // rules allow it there, or the window readies such a place when the run
  // starts (canStartTyping).
  virtual bool mayTypeCharacterAt(const DocLocation& location, int character) {
    return canTypeAt(location, character);
  }
  // May a run start at the location with the character; the window may
  // ready the place first (its edits join the typing step).
  virtual bool canStartTyping(const DocLocation& /*location*/, int /*character*/) { return true; }
  // Whether Enter at the selection splits its block element instead of
  // typing a line end; the element of the new half goes into the request
  // (a 16-bit argument) when one is given.
  virtual bool splitOnEnter(CommandRequest* request);
  // The blank rule for a typed key: 0 types it, 1 skips over the
  // following blank instead, 2 drops it.
  virtual int handleWhiteSpaceKey(int /*character*/, bool /*control*/) { return 0; }

  // ---- names and the tree dump ----
  std::string elementDisplayName(const DocNode* node) const override;
  // One line per node: two blanks per ancestor, "%s n=%X i=%X".
  std::string treeDump() const;
  // Writes the dump of the window (none: "No Document loaded.\n") to the
  // configuration trace output.
  static void dumpTree(const DocView* active);

  // ---- editing primitives (doc_view.cpp) ----
  void swapWithFragment(DocLocation& range, DocLocation& fragmentRange, Document* fragment,
                        DocLocation* mapped) override;
  std::vector<uint16_t> insertDocument(DocLocation& location, Document* fragment) override;
  void replaceNode(DocLocation& location, DocLocation& node, Document* fragment) override;
  void moveRange(DocLocation& source, DocLocation& target) override;
  void splitWith(DocLocation& location, DocLocation& node, Document* fragment) override;
  void joinWithPrevious(DocLocation& location, DocLocation& other, Document* fragment) override;
  void rewrapRange(DocLocation& range, DocLocation& node, Document* fragment) override;
  void unwrapNode(DocLocation* result, DocLocation& location, DocLocation& other, Document* fragment) override;
  void exchangeAttributes(ElementNode& a, ElementNode& b) override;
  void insertNodeAt(DocLocation& location, DocNode* node) override;
  void insertCharAt(int character, DocNode* node, uint32_t offset) override;
  int deleteCharAt(DocNode* node, uint32_t offset) override;
  void beginEdit() override;
  void endEdit() override;
  void refreshReplacedNode(DocNode* node);

  // ---- notices to the first view ----
  void notifyBeforeChange(const DocLocation& range);
  void notifyChanged(const DocLocation& range, bool recompute);
  void notifyInserted(const DocLocation& at);
  void notifyFormatReplaced(DocNode* node);
  void notifyStyleChanged(DocNode* node);
  void notifyNodeHidden(DocNode* node);
  void notifyNodeShown(DocNode* node);

 protected:
  DocLocation* makeSelection(DocRootNode* root) override;
  // In the post-command hook: whether the command just run changed the
  // document (its change count moved, or it says it causes change).
  bool commandChangedDocument(const EditCommand* command) const;

 private:
  static uint64_t nextSerial();
  const uint64_t serial_ = nextSerial();
  void initState();
  void clearBookmarks();
  // Away bookmarks lose their window; discarded ones are deleted.
  void forgetAwayBookmarks();
  // Runs the body inside an update bracket closed with redraw also when
  // the body fails; the failure then travels on.
  template <class Body>
  void bracketed(Body&& body);
  ViewWindow* noticeView() const;
  // Shifts the selection by n positions when it lies inside the node.
  void shiftSelectionInside(DocNode* node, int n);
  void rebuildAffix(DocNode* node, bool prefix, const char* templateText, uint16_t styleId);
  void deleteNode(DocNode* node);
  void relayoutTablePart(DocNode* node);
  // The formats and affixes of a table and everything in it.
  void refreshTableFormats(DocNode* table);
  void switchReplacedKind(FormatValue* value, bool block);

  std::vector<ViewWindow*> views_;
  DisplayOptions* options_ = nullptr;
  std::unique_ptr<FormatStack> stacks_[2];
  std::unique_ptr<FormatValue> placeholder_;
  int16_t suspension_ = 0;
  bool relayoutDeferred_ = false;
  bool tableWidthsPending_ = false;
  bool tableFormatsDeferred_ = false;
  bool tableFormatsOwed_ = false;
  int16_t hold_ = 0;
  int16_t depth_ = 0;
  int16_t styleBatch_ = 0;
  bool showComments_ = true;
  bool showIgnored_ = true;
  uint16_t rootForeground_ = 0;
  uint16_t rootBackground_ = 0;
  std::vector<TableElementSet*> tableSets_;
  DocNode* firstTableBody_ = nullptr;

  ViewWalker* walker_ = nullptr;  // the selection, owned by the base
  std::unique_ptr<FindWalker> finder_;
  std::unique_ptr<SpellWalkerLink> speller_;
  std::unique_ptr<BookmarkList> bookmarks_;
  std::vector<Bookmark*> awayBookmarks_;
  // Deleted outside the watcher move that discarded them.
  std::vector<std::unique_ptr<Bookmark>> discardedBookmarks_;
  SavedLocationList saved_;
  bool showTags_ = true;
  bool formatTags_ = true;
  bool entitiesAsText_ = false;
  std::vector<uint8_t> commandStates_;
  std::vector<uint8_t> markStates_;
  ViewUserData viewData_;
  ViewWindow* viewDataHolder_ = nullptr;
  int autosaveCount_ = 1;
  int autosaveFlag_ = 1;
  int64_t lastSaved_ = 0;
  int32_t changesBeforeCommand_ = 0;
  // The frame side.
  bool windowStateSaved_ = false;
  bool placementStale_ = true;
  std::string windowNote_;
  std::string contextPaneName_;
  std::string structurePaneName_;
  std::unique_ptr<PopupMenu> contextMenu_;
  std::string previewTempFile_;
  void dropFindWalker();
  void deletePreviewCopy();
  std::unique_ptr<TypingRunCursor> typingCursor_;
  SelectionSpan span_;
  // The shell's window state.
  BusySnapshot busySnapshot_;
  bool hasOwnFile_ = false;
  std::string saveProposal_;
  bool structurePaneShown_ = true;
  bool contextPaneShown_ = true;
};

// The ids of the editor's own elements the document's rules define, ended
// by -1 (one program-wide array, overwritten by each call).
const int* preformatted_element_ids(const Document* document);
// Writes the document of the window to the file (none: a new "QV2" name
// made by an exclusive create in the document's folder); answers the
// file's name, empty after a failure (reported; a given file is removed).
std::string write_temp_copy(DocView& window, const char* name);
// Keeps the dragged-between places as the selection span of the window
// when it is a document window (the view services' span keeper).
void keep_doc_view_selection_span(RulesCheckedView* window, const SpanEnds& ends);
