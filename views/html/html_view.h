// HtmlView: the document window of HTML pages.  A DocView that knows the
// HTML vocabulary: it caches the ids of the elements it tests for, switches
// between the tag view and the WYSIWYG view, prepares a newly loaded page,
// protects the HTML, HEAD, BODY and TITLE structure, makes typing possible
// where only blocks are allowed, numbers ordered-list items and shows link
// URLs as automatic prefixes, and gives form controls, rules, images and
// bullets their display boxes.
//
// The requests the window issues (paste-string, insert-element, edit-url,
// change-one-attr, edit-image-attrs, edit-attributes) go to the head of the
// command chain through the view shell hooks; the dialogs and questions it
// opens go through html_view_hooks().
//
// Files: html_view.cpp (construction, ids, names, combos, predicates),
// html_view_modes.cpp (view modes, hiding), html_view_prepare.cpp (page
// preparation, post-command hook), html_view_numbering.cpp (automatic
// prefix text), html_view_editing.cpp (protected structure, typing,
// selection adjustment, insertion lists, attribute choosers),
// html_view_links.cpp (URLs, link descriptions, image maps),
// html_view_finders.cpp (nearest lists, items, cells, and the predicates of
// command states and menu texts),
// html_view_boxes.cpp (display boxes, colours, form controls, images).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <map>

#include "views/docwindow/context_menu.h"
#include "views/docwindow/doc_view.h"

class ElementNode;
class ExtensionSets;
class ImageEntry;
class ReplacedBox;
class RulesCheckState;
class StyleRecord;
class TableBodyValue;
class TableRowValue;

class HtmlView : public DocView {
 public:
  // The cached element ids, in the order of their names.
  enum Element : int {
    kHr, kInput, kTextarea, kSelect, kOption, kForm, kFont, kOl, kUl, kLi, kDt, kDd,
    kDl, kDir, kMenu, kTitle, kP, kBody, kA, kFrame, kFrameset, kObject, kDtc, kApplet,
    kTable, kNvTbody, kTbody, kThead, kTfoot, kCaption, kTr, kRows, kTd, kTh, kElementCount
  };

  HtmlView();
  HtmlView(Document* document, DisplayOptions* options);
  ~HtmlView() override;

  // ---- element ids (-1: not in the rules) ----
  // The cached ids are HTML's elements: all -1 when the rules are another
  // document type's (rules_are_html), whose TITLE, P or TABLE only share
  // the name.  elementIdByName looks any name up in any rules;
  // htmlElementId only HTML's.
  void cacheElementIds();
  int elementId(Element which);
  int elementIdByName(const char* name) const;
  int htmlElementId(const char* name) const;
  bool htmlRules() const;
  int pId() { return elementId(kP); }
  int bodyId() { return elementId(kBody); }
  int liId() { return elementId(kLi); }
  int olId() { return elementId(kOl); }
  int ulId() { return elementId(kUl); }
  int aId() { return elementId(kA); }
  int hrId() { return elementId(kHr); }
  int inputId() { return elementId(kInput); }
  int textareaId() { return elementId(kTextarea); }
  int selectId() { return elementId(kSelect); }
  int optionId() { return elementId(kOption); }
  int formId() { return elementId(kForm); }
  int fontId() { return elementId(kFont); }
  int objectId() { return elementId(kObject); }
  int dtcId() { return elementId(kDtc); }
  int appletId() { return elementId(kApplet); }
  int tdId() { return elementId(kTd); }
  int thId() { return elementId(kTh); }
  int ddId() { return elementId(kDd); }
  int dtId() { return elementId(kDt); }
  int dlId() { return elementId(kDl); }
  int dirId() { return elementId(kDir); }
  int menuId() { return elementId(kMenu); }
  int framesetId() { return elementId(kFrameset); }
  int frameId() { return elementId(kFrame); }
  int cellElementId() const override;
  // Converts the table at the node after repairing it (html_view_hooks).
  DocNode* formatTableAtSelection(DocNode* node, Document** out, bool validate) override;

  // ---- names and the formatting toolbar ----
  // "Document" and a running number shared by all HTML windows.
  static std::string nextUntitledName();
  std::string makeUntitledName() override { return nextUntitledName(); }
  static void setNextUntitledNumber(int64_t number);
  void setFileAndTitle(const char* path, DmsDocument* dms) override;
  // Drops the cached document URL.
  void fileNameChanged();
  const char* structurePaneName() const { return "Outline View"; }
  // The window's activation, then the formatting toolbar's boxes.
  void activate() override;
  void deactivate() override;
  // The main pane: html_view_hooks().createMainView's when set.
  DocPaneWindow* createMainView(ViewFrame* frame) override;
  void updateStyleCombos();
  DocNode* nearestStyledBlock();
  std::string currentFontFace();

  // ---- element predicates ----
  bool isElement(const DocNode* node, int id) const;
  bool isAnchor(const DocNode* node = nullptr);
  bool isImageElement(const DocNode* node);
  bool isFormControl(const DocNode* node);
  bool isOrderedOrUnorderedList(const DocNode* node);
  bool isListElementId(int id);
  bool isNestableListId(int id);
  bool isListItemId(int id);
  bool isNumberedItem(const DocNode* node);
  bool isBulletedItem(const DocNode* node);
  bool isTablePart(const DocNode* node);
  bool isAppletOrEmbed(const DocNode* node);
  DocNode* findAncestorElement(DocNode* node, int id) const;
  bool hasObject();
  bool hasDesignTimeControl();
  bool hasApplet();
  DocNode* firstElementNamed(const char* name) const;
  DocNode* bodyElement() { return firstElementWithId(bodyId()); }
  DocNode* headElement() { return firstElementNamed("HEAD"); }
  bool headHidden();
  bool isInIdList(int id);
  const std::vector<int>& inlineElements();
  bool canInsertQuietly(int element, const DocLocation* location = nullptr);
  bool canInsertFont(const DocLocation* location = nullptr) { return canInsertQuietly(fontId(), location); }
  // ---- finders and the predicates of commands and menus (html_view_finders.cpp) ----
  // The nearest OL, UL, DIR, MENU or DL at or above the node (default the
  // selection's node).
  DocNode* nearestList(DocNode* node = nullptr);
  // Of the nearest elements a and b at or above the node, the deeper one;
  // b when only b exists or both are equally deep.
  DocNode* nearerOfTwo(int a, int b, DocNode* node = nullptr);
  DocNode* nearestTableCell(DocNode* node = nullptr) { return nearerOfTwo(tdId(), thId(), node); }
  // Of the nearest LI, DT and DD, the one strictly deeper than the other
  // two; none when there is none or no single one is deepest.
  DocNode* nearestListItem(DocNode* node = nullptr);
  // The nearest DIV, H1 to H6, HR, P, TD or TH at or above the selection
  // that has an ALIGN attribute declared.
  DocNode* alignableAncestor();
  // The table's CAPTION child, none without one.
  DocNode* tableCaption(DocNode* table);
  // An element of that name stands at or above the selection.
  bool checkIfInside(const char* elementName);
  // An A without a NAME; for another node with a parent, whether an A or P
  // may be inserted at the selection (default node the selection's).
  bool isUnnamedAnchor(DocNode* node = nullptr);
  // The menu text of the form-field properties item for the node's kind.
  const char* formFieldMenuText(const DocNode* node);
  static const char* formFieldMenuText(int kind);
  // The first FRAMESET in document order from the element after the HTML
  // element's first child (a leading affix skipped); none without one.  A
  // FRAMESET never stands inside a BODY, so the content of a BODY is
  // passed over.
  DocNode* topFrameset();
  // An A or P may be inserted at the selection, or the selection's node is
  // an object shown as a control that may be surrounded by an A.
  bool canInsertAnchorOrParagraph();
  // Whether the node's ActiveX or design-time-control box shows a live
  // control.  No box shows one yet: the controls do not attach boxes.
  bool isObjectShownAsControl(const DocNode* node);

  // ---- the context menu (html_view_context_menu.cpp) ----
  // The tables chosen by what lies at the selection (any may be null);
  // the object and design-time-control menus are made each time.
  struct ContextTables {
    const PopupEntry* first = nullptr;
    const PopupEntry* second = nullptr;
    const PopupEntry* third = nullptr;
    bool madeEachTime = false;
    // The offer editor's own menu, which replaces the tables.
    PopupMenu* own = nullptr;
  };
  ContextTables contextTables();
  using DocView::fillContextMenu;
  // The menu for the selection, its items enabled by their commands'
  // states; the window owns it.
  PopupMenu* fillContextMenu(const DocLocation& location) override;
  void runContextMenuEntry(PopupMenu* menu, int index) override;

  // ---- command states and menu texts (html_view_command_states.cpp) ----
  // The general states, then the HTML rules: what the HTML dispatcher
  // refuses is grey; the formatting toolbar's buttons are pressed.
  void updateCommandStates() override;
  // The general menu, then the HTML texts, check marks and offer item.
  void setupMenu() override;

  // 0 to 3: how the location stands to the HTML, HEAD and BODY structure.
  int htmlStructureClass(const DocLocation& location);
  int ensureHtmlStructure(const DocLocation& location) { return htmlStructureClass(location); }

  // The HTML extension sets of the window's rules, read on first request
  // and kept while the window lives; none without rules.
  ExtensionSets* extensionSets();

  // ---- view modes (html_view_modes.cpp) ----
  bool isTagViewMode() const { return tagView_; }
  void setTagViewMode(bool tags);
  bool isWysiwyg() const override { return !tagView_; }
  // The layout also reads which floats a BR's CLEAR clears.
  void fillLayoutContext(LayoutContext& context, DocPaneWindow* pane) override;
  void applyViewMode();
  bool isTagsView() const { return tagView_; }
  void setTagsView(bool tags) { tagView_ = tags; }
  void showScripts(bool show);
  void hideScripts(bool hide) { showScripts(!hide); }
  void toggleHeadVisibility();
  bool showUrls() const { return showUrls_; }
  void setShowUrls(bool on) { showUrls_ = on; }
  bool showInlineImages() const { return inlineImages_; }
  void setShowInlineImages(bool on) { inlineImages_ = on; }
  void refreshAppletBoxes(bool live);
  // Virtual, like loadImageFor and loadBackgroundImage, so that tests can
  // count the refreshes commands ask for.
  virtual void replaceAppletBox(DocNode* node);

  // ---- the HTML window's dispatcher ----
  // The commands layer installs it at start-up
  // (install_html_command_dispatcher).  It answers a command, the handled
  // marker or null (the chain's next context decides); with `pass` set the
  // request, as it may have rewritten it, goes on to the document window's
  // dispatcher instead.  Without one every request goes there.
  using HtmlCommandDispatcher = EditCommand* (*)(HtmlView& view, CommandRequest& request, bool& pass);
  static void setHtmlCommandDispatcher(HtmlCommandDispatcher dispatcher);
  static HtmlCommandDispatcher htmlCommandDispatcher();
  EditCommand* commandForRequest(CommandRequest& request) override;

  // ---- page preparation and commands (html_view_prepare.cpp) ----
  void prepareDocument() override;
  void postCommandHook(EditCommand* command, CommandRequest& request) override;

  // ---- automatic prefix text (html_view_numbering.cpp) ----
  std::string expandAffixTemplate(DocNode* node, const char* templateText, bool isPrefix = true) override;
  // The number of a list item, from START and its LI siblings before it.
  int64_t listItemNumber(DocNode* item);

  // ---- editing (html_view_editing.cpp) ----
  int canDelete(const DocLocation& selection, int command, bool ask) override;
  int canJoin(const DocLocation& selection, bool ask) override;
  int canRemoveTags(const DocLocation& selection, bool ask) override;
  bool canTypeCharAt(const DocLocation& location, int character);
  bool prepareTyping(const DocLocation& location, int character);
  // Typing where only blocks stand (BODY, a list) starts in a new
  // paragraph or item.
  bool mayTypeCharacterAt(const DocLocation& location, int character) override {
    return canTypeCharAt(location, character);
  }
  bool canStartTyping(const DocLocation& location, int character) override {
    return prepareTyping(location, character);
  }
  bool prepareTypingAt(DocLocation& location) override { return prepareTyping(location, 'a'); }
  // A new element of the first of P, LI, DT, DD that may be inserted.
  ElementNode* firstInsertableBlock(const DocLocation& location);
  bool canTypeAt(const DocLocation& location, int character = 'a') override;
  // The caret moved to the nearest place where text can stand.
  void moveCaretToTextPosition(DocLocation& location, bool forward);
  void setSelection(const DocLocation& location) override;
  void setSelectionAt(DocNode* node, uint32_t start, uint32_t end) override;
  void adjustSelection(DocLocation& location);
  // ---- HTML typing rules (html_view_typing.cpp) ----
  // A blank after white space is not typed, one before white space is
  // (the words on either side stay apart); Tab and Enter leave the run
  // where the dispatcher's list and split rules take them.
  bool typeCharacter(char character, bool control) override;
  // 0 types the key, 2 drops it (1, skip over the blank after the caret,
  // is what a recorded skip-over-blank replays, no longer asked for).
  int blankAction(int character, bool control);
  int handleWhiteSpaceKey(int character, bool control) override { return blankAction(character, control); }
  // The selection's node or an ancestor is an element added to the rules.
  bool inAddedElement(const DocLocation& selection);
  // Tab demotes (Shift+Tab promotes) a list item: a range in a list, or
  // the caret at an item's start, or a range over a whole item.
  bool tabMovesListItem(const DocLocation& selection);
  // Tab makes a list of the whole block (or of the selected nodes).
  bool tabMakesList(const DocLocation& selection);
  // The selection stands in an LI, DT or DD without content.
  bool inEmptyListItem(const DocLocation& selection);
  // Whether Enter splits, with the split position in `at` when given.
  bool enterSplitPoint(DocLocation* at);
  bool splitOnEnter(CommandRequest* request) override;
  // Enter types a line end at the position (preformatted text, a FORM's
  // direct content, no filled block above).
  bool enterStaysInBlock(const DocLocation& position);
  // The node's style is a block style.
  bool hasBlockStyle(const DocNode* node);
  // An element that is a block: by its style with display options, else any
  // element that is not one of the HTML inline elements.
  bool isBlockElement(const DocNode* node);
  // An element that lays out inline (no block style, no replaced box).
  bool isInlineElement(const DocNode* node);
  // The blank just after the caret within its block (passing hidden nodes
  // and inline element boundaries): its one-character range in `blank`.
  bool blankAfterCaret(const DocLocation& caret, DocLocation* blank);
  // The node is a table cell: a table part or a TD or TH.
  bool isTableCellNode(const DocNode* node);

  // ---- what the dialogs ask of the window ----
  // The elements left out of the element lists at the selection: every
  // element where the selection concerns the page structure (structure
  // class 2 or 3), else the editor's internal elements.
  void excludeFromInsertLists(int listKind, RulesCheckState& skip) const override;
  // NVTBODY, COLDEFS, COLDEF, ROWS, NV.DTC and DATASPOT.
  static bool isInternalElementName(const char* name);
  bool isInternalElement(const DocNode* node) const override;
  // Colours, images and URLs get their choosers (the image and file
  // choosers through html_view_hooks(); none while those are unset).
  ValueChooser attributeValueChooser(const ElementNode* element, const char* attribute) const override;
  // The cell spans and sizes of TD and TH belong to the table editor.
  bool isAttributeManagedElsewhere(const ElementNode* element, const char* attribute) const override;
  static bool isTableManagedAttribute(const char* element, const char* attribute);
  bool mayAddLineBreaksInside(const DocNode* node);

  // ---- links and image maps (html_view_links.cpp) ----
  const std::string& documentUrl();
  std::string baseHref();
  // The URL-bearing attribute ids of the node's element (ended by -1).
  std::vector<int> linkAttributeOf(const DocNode* node);
  std::vector<int> urlElementIds();
  std::optional<std::string> selectedLinkUrl();
  std::optional<std::string> absoluteLinkUrl(const DocNode* node = nullptr);
  std::optional<std::string> linkDescription(const DocNode* node);
  // The setting keys of the viewer and the editor of files with the
  // extension: "viewer_ext", "editor_ext", in lower case.
  static std::string viewerKeyFor(const char* extension);
  static std::string editorKeyFor(const char* extension);
  // The link description of a node newly under the pointer (an affix
  // counts as its element) in the status line, or else the rules-checking
  // mode; the last node shown is shared by all HTML windows.
  void showLinkInStatusLine(DocNode* node);
  void setCursorForMouseMove(ViewWindow* view, const LayoutHit& hit, DocNode* node, int32_t offset,
                             int phase = kMouseMove, const InputEvent* event = nullptr) override;
  static void forgetLastLinkNode();
  std::optional<std::string> imageUrl(const DocNode* node = nullptr);
  std::optional<std::string> imageUrl(const DocNode* node, const std::string& base);
  int imageIndexOf(const DocNode* node);
  std::string usemapName(const DocNode* image);
  bool isServerMap(const DocNode* image);
  DocNode* findMap(const char* name);
  std::string mapText(DocNode* map);
  DocNode* findElementWithAttribute(const char* element, const char* attribute, const char* value);
  // The same among the page's head and frame structure only: the walk
  // passes over the content of every BODY, so it costs the size of the
  // head, not of the page (the command states ask for it at each set-up).
  DocNode* findHeadElementWithAttribute(const char* element, const char* attribute, const char* value);
  // What the image-map editor is handed for the image at the selection.
  struct MapExchange {
    int mode = 1;
    std::string imagePath;
    std::string serverMapPath;
    std::string mapName;
    std::string mapText;
    bool serverMapCreated = false;
  };
  std::optional<MapExchange> editImageMap();
  // The prepared message of the last refused editImageMap ("" none).
  const std::string& imageMapMessage() const { return mapMessage_; }

  // ---- display boxes, colours, images (html_view_boxes.cpp) ----
  static int formControlKind(const char* element, const char* type);
  int formControlKind(const DocNode* node);
  FormatValue* createFormatValue(DocNode* node) override;
  FormatValue* plainFormatValue(DocNode* node, uint16_t styleId, bool allowReplaced = false) override;
  // The bullet of a list item in UL (where the caller allows a replaced
  // value): its shape from the nearest UL's TYPE, else from how deep that
  // UL is nested (disc, circle, then square); null for other nodes.
  FormatValue* bulletFormatValue(DocNode* item, uint16_t styleId);
  void refreshNodeFormat(DocNode* node) override;
  bool nodeFormatIsCurrent(DocNode* node) override;
  void applyElementColors(DocNode* node, FormatValue* value);
  // BODY's LINK colours this page's links: each A element gets a record
  // of its own with that colour, since the display options' A style is
  // every window's.  Run again over the page's links when BODY changes.
  void refreshLinkColors();
  void reloadAllImages();
  void refreshImageBoxes();
  virtual void loadImageFor(DocNode* node);
  virtual void loadBackgroundImage(DocNode* body);
  std::unique_ptr<ImageEntry> setBackgroundImage(std::unique_ptr<ImageEntry> picture) override;
  // Shown only while there is a picture.
  void enableBackgroundImage(bool on) override { backgroundEnabled_ = on && background_; }
  ImageEntry* backgroundImage() const override { return backgroundEnabled_ ? background_.get() : nullptr; }
  bool backgroundEnabled() const override { return backgroundEnabled_; }
  bool handleDoubleClick(DocNode* node);
  // The window's width for the element, as its WIDTH says: a percentage
  // of it, or a pixel value in its place.
  int32_t elementIndentWidth(DocNode* node) override;
  // WIDTH read as a length (pixels without a unit, or a percentage);
  // none without WIDTH or for a text that is no length.
  std::optional<StyleValue> elementWidthValue(DocNode* node) override;
  // A row's value takes its ALIGN and, as its height, the highest height
  // in pixels its cells give (html_view_tables.cpp).
  void applyRowAttributes(DocNode* row, TableRowValue* value);
  // A body's value learns which row group of its TABLE it is and whether
  // the table's caption stands below it (html_view_tables.cpp).
  void applyTableGroup(DocNode* body, TableBodyValue* value);
  // The last image load's error (0 none).
  int lastImageError() const { return imageError_; }

 private:
  void init();
  DocNode* firstElementWithId(int id) const;
  // The node after `node` in document order, passing over the content of
  // a BODY: the walk of the page's skeleton.
  DocNode* nextOutsideBody(const DocNode* node);
  // The first element of the id in the skeleton (HEAD's BASE, META...).
  DocNode* firstElementOutsideBody(int id);
  // The first element of the name and attribute value in document order,
  // in the whole tree or in its skeleton only.
  DocNode* findWithAttribute(const char* element, const char* attributeName, const char* value, bool skeletonOnly);
  const char* attribute(const DocNode* node, const char* name) const;
  // A BR with CLEAR=LEFT, RIGHT or ALL: the text after it starts below the
  // floating pictures on that side, or on both (float_clear).
  static uint8_t floatsClearedAfter(const LayoutContext& context, const DocNode* node);
  // Attributes every element's format value asks for, their indexes kept
  // per element (a page holds hundreds of thousands of elements).
  enum class FrequentAttribute { Color, BgColor, kCount };
  // The node's attribute (its value or default), or null.
  const char* frequentAttribute(const DocNode* node, FrequentAttribute which);
  // The IMG element's id, -1 when the rules have none.
  int imageElementId();
  bool hasDeclaredAttribute(const DocNode* node, const char* name) const;
  bool setAttributeText(DocNode* node, const char* name, const char* value);
  ReplacedBox* makeImageBox(DocNode* node, uint16_t styleId);
  ReplacedBox* makeFormControlBox(DocNode* node, uint16_t styleId);
  bool formatValuesNeedReplacing(bool images);
  void offerRequest(int16_t number, const char* argument);
  bool isStructureNode(const DocNode* node, int id) const;
  enum class Chooser { None, Color, Image, File };
  Chooser chooserFor(int element, const char* attribute);
  void setCommandStates(std::initializer_list<int16_t> commands, bool enabled);
  std::string alignValue(DocNode* block);
  // The selected node's link names an existing file (writable or
  // readable), directly or under the document folder.
  bool linkNamesFile(DocNode* node, bool writable);

  std::map<std::array<const PopupEntry*, 3>, std::unique_ptr<PopupMenu>> contextMenus_;
  std::unique_ptr<PopupMenu> transientMenu_;
  int ids_[kElementCount];
  bool idsCached_ = false;
  // Looked up in the rules named, on first use: by element id the indexes
  // of the frequent attributes (-1 none, -2 not known yet), and IMG's id.
  struct RulesLookups {
    const void* rules = nullptr;
    std::vector<std::array<int, static_cast<size_t>(FrequentAttribute::kCount)>> attributes;
    int imageId = -2;
  };
  RulesLookups& rulesLookups();
  RulesLookups lookups_;
  bool tagView_ = true;
  bool showUrls_ = true;
  bool inlineImages_ = false;
  // While a page opens, its tables were all repaired just before they turn
  // into grids: each conversion need not repair its table again.
  bool tablesRepaired_ = false;
  std::string documentUrl_;
  bool documentUrlCached_ = false;
  std::vector<int> inline_;
  bool inlineBuilt_ = false;
  std::unique_ptr<ExtensionSets> extensionSets_;
  std::unique_ptr<ImageEntry> background_;
  bool backgroundEnabled_ = false;
  // The form control whose box refreshNodeFormat is replacing: the range
  // refresh that follows the replacement comes back to it.
  DocNode* controlBeingRefreshed_ = nullptr;
  int imageError_ = 0;
  std::string mapMessage_;
};

// The dialogs and questions of the HTML window, filled by the shell (the
// URL dialog, the form-control dialogs, the image-map question); tests
// install recorders.  Null entries: the dialog counts as cancelled.
struct HtmlViewHooks {
  // The URL dialog; true when confirmed, with the chosen URL and target.
  bool (*runUrlDialog)(std::string* url, std::string* target) = nullptr;
  // The image and file choosers of attribute values (choose_image_url,
  // choose_file_url of the commands layer).
  ValueChooser chooseImageUrl = nullptr;
  ValueChooser chooseFileUrl = nullptr;
  // Shows the (modal) properties dialog of a form-control kind (0 to 11).
  void (*showFormControlDialog)(bool show, int kind) = nullptr;
  // A question with two buttons; true for the first.
  bool (*ask)(const char* question, const char* yes, const char* no) = nullptr;
  void (*showError)(const char* message) = nullptr;
  // Repairs every graphical table of the window; true when tables with
  // overlapping cells had to be changed.
  bool (*repairDocumentTables)(HtmlView& window) = nullptr;
  // Repairs the one table at the node before the window converts it.
  void (*repairTable)(HtmlView& window, DocNode* node) = nullptr;
  // Readying an opened or imported page: the design-time-control blocks
  // become their elements, then the offers are shown as theirs.
  void (*wrapDesignerControls)(HtmlView& window) = nullptr;
  void (*refreshAllOffers)(HtmlView& window) = nullptr;
  // The offer element's own context menu (null for another node).
  PopupMenu* (*pdoPopupMenu)(HtmlView& window, DocNode* node) = nullptr;
  // Whether a pending link start exists (connect-link has a target).
  bool (*hasPendingLinkStart)() = nullptr;
  // The main pane of an HTML window (the image-map pane); an EditCanvas
  // while unset.
  DocPaneWindow* (*createMainView)(ViewFrame* frame, HtmlView& window) = nullptr;
};
HtmlViewHooks& html_view_hooks();

// The titles of the form-control dialogs by kind (0 to 11; null for 12).
const char* form_control_dialog_title(int kind);
// Shows the dialog of the kind through the hooks; kind 12 shows nothing.
void show_form_control_dialog(bool show, int kind);

// The paragraph-style table of the formatting toolbar, both ways (null
// when the name or label is not in it).
const char* paragraph_style_label(const char* element);
const char* paragraph_style_element(const char* label);
bool is_default_font_label(const char* label);

// The formatting toolbar's two style boxes and two font boxes, shared by
// all HTML windows: their entries, the selected entry and whether they are
// enabled.  The toolbar shows what is here.
struct FormattingCombos {
  std::vector<std::string> styles;
  std::string selectedStyle;
  bool stylesEnabled = false;
  std::vector<std::string> fonts;
  std::string selectedFont;
  bool fontsFilled = false;
};
FormattingCombos& formatting_combos();
// The boxes follow the active document window's selection: the label of
// its nearest styled block ("(None)" without one or without an HTML
// window) and its font face (the blank entry for a window without rules
// or no HTML window).
void update_active_style_combos();
void update_font_combo();
// "(None)" in the style boxes and the blank entry of the font boxes are
// taken out while a box is dropped down and put back (at the end) after.
void add_none_to_style_combos();
void remove_none_from_style_combos();
void add_blank_to_font_combos();
void remove_blank_from_font_combos();
// The FACE a font box label sets: none (FACE removed) for the default
// font label and the blank entry, else the label itself.
const char* font_face_for_label(const char* label);

// The window when it has rules, else null.
HtmlView* structured_document_or_null(DocView* window);
// The local path a URL names resolved against a base; none when it names
// no local file.
std::optional<std::string> make_absolute_url(const char* value, const std::string& base);
std::string file_url_of(const char* path);
// The empty list of commands only structured HTML windows handle.
void disable_structured_view_commands(std::vector<uint8_t>& states);
bool is_structured_view_command(int number);
