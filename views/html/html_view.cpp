// HtmlView: construction, the element-id cache, names, the formatting
// toolbar's boxes and the element predicates.
#include "views/html/html_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/model/extension_sets.h"
#include "document/build/inline_element_ids.h"
#include "document/rules/rules_checker.h"
#include "gui/toolkit/popup_menu.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/fixed_attribute_list.h"
#include "sgml/html_rules.h"
#include "styles/display_options.h"
#include "styles/font_cache.h"
#include "styles/style_record.h"
#include "styles/image_entry.h"

namespace {

// Runs parallel to HtmlView::Element: cacheElementIds stores the id of entry i in ids_[i]. A name
// added or moved here without the same change to the enumeration gives every element in between
// the id of another one.
const char* const kElementNames[HtmlView::kElementCount] = {
    "HR",  "INPUT",    "TEXTAREA", "SELECT", "OPTION", "FORM",    "FONT",   "OL",    "UL",    "LI",   "DT",   "DD",
    "DL",  "DIR",      "MENU",     "TITLE",  "P",      "BODY",    "A",      "FRAME", "FRAMESET", "OBJECT", "NV.DTC",
    "APPLET", "TABLE", "NVTBODY",  "TBODY",  "THEAD",  "TFOOT",   "CAPTION", "TR",   "ROWS",  "TD",   "TH"};

// Shared by all HTML windows; never wraps (it saturates instead).
int64_t g_nextUntitled = 1;

struct StyleLabel {
  const char* element;
  const char* label;
};
// Searched in both directions and copied in this order into the style boxes. Elements and labels
// must each stay unique, because a search stops at its first match.
const StyleLabel kStyleLabels[] = {
    {"ADDRESS", "Address"},      {"UL", "Bulleted List"}, {"DL", "Definition List"}, {"DIR", "Directory List"},
    {"PRE", "Preformatted"},     {"H1", "Heading 1"},     {"H2", "Heading 2"},       {"H3", "Heading 3"},
    {"H4", "Heading 4"},         {"H5", "Heading 5"},     {"H6", "Heading 6"},       {"MENU", "Menu List"},
    {"P", "Paragraph"},          {"OL", "Numbered List"},
};
constexpr const char* kNoneLabel = "(None)";
constexpr const char* kDefaultFontLabel = "(Browser's Default Font)";

// Indexed by form-control kind, so the order is part of the meaning: kind 0 is the text box and
// kind 11 the text area.
const char* const kFormDialogTitles[] = {
    "Text Box Properties",      "Password Entry Properties", "Check Box Properties",   "Option Button Properties",
    "Submit Button Properties", "Reset Button Properties",   "Push Button Properties", "Image Button Properties",
    "Hidden Input Properties",  "File Upload Properties",    "List Properties",        "Text Area Properties"};

}  // namespace

FormattingCombos& formatting_combos() {
  static FormattingCombos combos;
  return combos;
}

const char* form_control_dialog_title(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kFormDialogTitles))) return nullptr;
  return kFormDialogTitles[kind];
}

void show_form_control_dialog(bool show, int kind) {
  // The title lookup doubles as the range check: kinds below 0 or above 11 have no title and never
  // reach the hook.
  if (!form_control_dialog_title(kind)) return;
  if (auto hook = html_view_hooks().showFormControlDialog) hook(show, kind);
}

const char* paragraph_style_label(const char* element) {
  if (!element) return nullptr;
  // Element names match in any case, while labels must match exactly: "h1" finds "Heading 1", but
  // the label "heading 1" finds no element.
  for (const StyleLabel& s : kStyleLabels)
    if (strcasecmp(s.element, element) == 0) return s.label;
  return nullptr;
}

const char* paragraph_style_element(const char* label) {
  if (!label) return nullptr;
  for (const StyleLabel& s : kStyleLabels)
    if (std::strcmp(s.label, label) == 0) return s.element;
  return nullptr;
}

bool is_default_font_label(const char* label) { return label && std::strcmp(label, kDefaultFontLabel) == 0; }

// ---- the formatting toolbar's boxes ----

namespace {

// Null both when no document window is active and when the active one is of another class.
HtmlView* active_html_window() {
  return dynamic_cast<HtmlView*>(active_document_window());
}

// Adding an entry that is already there changes nothing, so repeated calls leave one copy; a new
// entry goes to the end.
void add_entry(std::vector<std::string>& entries, const char* entry) {
  if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.emplace_back(entry);
}

void remove_entry(std::vector<std::string>& entries, const char* entry) {
  entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
}

}  // namespace

void update_active_style_combos() {
  FormattingCombos& combos = formatting_combos();
  if (HtmlView* window = active_html_window()) {
    DocNode* block = window->nearestStyledBlock();
    // The label cannot be null here, which matters because it is assigned to a string:
    // nearestStyledBlock returns only nodes whose display name has a label.
    combos.selectedStyle = block ? paragraph_style_label(window->elementDisplayName(block).c_str()) : kNoneLabel;
  } else {
    combos.selectedStyle = kNoneLabel;
  }
}

void update_font_combo() {
  HtmlView* window = active_html_window();
  formatting_combos().selectedFont = window && window->hasRules() ? window->currentFontFace() : "";
}

void add_none_to_style_combos() { add_entry(formatting_combos().styles, kNoneLabel); }
void remove_none_from_style_combos() { remove_entry(formatting_combos().styles, kNoneLabel); }
void add_blank_to_font_combos() { add_entry(formatting_combos().fonts, ""); }
void remove_blank_from_font_combos() { remove_entry(formatting_combos().fonts, ""); }

const char* font_face_for_label(const char* label) {
  if (!label || !*label || is_default_font_label(label)) return nullptr;
  return label;
}

HtmlView* structured_document_or_null(DocView* window) {
  if (!window || !window->hasRules()) return nullptr;
  // A window that has rules but is not an HtmlView gives null as well.
  return dynamic_cast<HtmlView*>(window);
}

void disable_structured_view_commands(std::vector<uint8_t>& /*states*/) {
  // The list of commands only structured HTML windows handle is empty.
}

bool is_structured_view_command(int /*number*/) { return false; }

// ---- construction ----

HtmlView::HtmlView() : DocView() { init(); }

HtmlView::HtmlView(Document* document, DisplayOptions* options) : DocView(document, options) { init(); }

// The remembered link node is shared by all HTML windows and could belong to this one's document,
// so it is forgotten before the window goes.
HtmlView::~HtmlView() { forgetLastLinkNode(); }

namespace {

// One dispatcher for all HTML windows, not one for each.
HtmlView::HtmlCommandDispatcher installed_html_dispatcher = nullptr;

}  // namespace

void HtmlView::setHtmlCommandDispatcher(HtmlCommandDispatcher dispatcher) { installed_html_dispatcher = dispatcher; }

HtmlView::HtmlCommandDispatcher HtmlView::htmlCommandDispatcher() { return installed_html_dispatcher; }

EditCommand* HtmlView::commandForRequest(CommandRequest& request) {
  if (!installed_html_dispatcher) return DocView::commandForRequest(request);
  bool pass = false;
  EditCommand* made = installed_html_dispatcher(*this, request, pass);
  // With pass set, the dispatcher's own result is dropped and the base class answers. A null
  // without pass is returned as it is and not tried again here.
  return pass ? DocView::commandForRequest(request) : made;
}

void HtmlView::init() {
  bool tags = getrc_bool("show_tags", true);
  setShowTags(tags);
  tagView_ = tags;
  setEntitiesAsText(!tags);
  // URLs are shown only together with tags: with show_tags off this is false whatever show_urls
  // says.
  showUrls_ = tags && getrc_bool("show_urls", true);
  // ids_ has no initializer of its own, so it is filled here; until the cache is built each lookup
  // then answers -1, "not in the rules".
  for (int& id : ids_) id = -1;
  idsCached_ = false;
}

// ---- element ids ----

int HtmlView::elementIdByName(const char* name) const {
  Document* doc = document();
  if (!doc || !doc->rules() || !name) return -1;
  return doc->rules()->elementRules().elementIndexByName(name);
}

bool HtmlView::htmlRules() const {
  Document* doc = document();
  return doc && doc->rules() && rules_are_html(doc->rules());
}

int HtmlView::htmlElementId(const char* name) const { return htmlRules() ? elementIdByName(name) : -1; }

void HtmlView::cacheElementIds() {
  if (idsCached_) return;
  // Returns before the flag is set, so a window that has no rules yet keeps its -1 ids and a later
  // call tries again.
  if (!document() || !document()->rules()) return;
  idsCached_ = true;
  for (int i = 0; i < kElementCount; ++i) ids_[i] = htmlElementId(kElementNames[i]);
}

int HtmlView::elementId(Element which) {
  cacheElementIds();
  return ids_[which];
}

// The base class asks through a const method, but the first lookup may have to fill the id cache;
// the cast is there for that.
int HtmlView::cellElementId() const { return const_cast<HtmlView*>(this)->tdId(); }

DocNode* HtmlView::formatTableAtSelection(DocNode* node, Document** out, bool validate) {
  // The repair has to come first, since the base class converts the table as it finds it. A null
  // node skips the repair but still reaches the base class.
  if (auto repair = html_view_hooks().repairTable; repair && node) repair(*this, node);
  return DocView::formatTableAtSelection(node, out, validate);
}

// ---- names ----

std::string HtmlView::nextUntitledName() {
  // Room enough for the longest name: 8 letters, 19 digits for INT64_MAX and the final zero make
  // 28 bytes.
  char name[48];
  std::snprintf(name, sizeof name, "%s%lld", "Document", static_cast<long long>(g_nextUntitled));
  // Raised after the name is made, so a fresh count gives Document1, then Document2. At the
  // maximum the number stays put and the name repeats, since signed overflow would be undefined.
  if (g_nextUntitled < INT64_MAX) ++g_nextUntitled;
  return name;
}

// Numbers below 1 start the count at 1: both 0 and -5 lead to Document1.
void HtmlView::setNextUntitledNumber(int64_t number) { g_nextUntitled = number >= 1 ? number : 1; }

void HtmlView::setFileAndTitle(const char* path, DmsDocument* dms) {
  DocView::setFileAndTitle(path, dms);
  // Done after the base class has taken the new path, so that the URL kept for the old one is not
  // used again.
  fileNameChanged();
}

void HtmlView::fileNameChanged() {
  documentUrl_.clear();
  documentUrlCached_ = false;
}

// ---- the formatting toolbar ----

DocNode* HtmlView::nearestStyledBlock() {
  // Starts at the selection's own node and climbs past elements that are not in the style table.
  // For text directly in an LI of a UL, the LI has no label and the UL is returned, "Bulleted
  // List"; with a P inside the LI the P is found first.
  for (DocNode* n = selection().node(); n; n = n->parent())
    if (n->isElement() && paragraph_style_label(elementDisplayName(n).c_str())) return n;
  return nullptr;
}

void HtmlView::updateStyleCombos() {
  FormattingCombos& combos = formatting_combos();
  // Reads this window's selection, not the active window's as update_active_style_combos does.
  // activate relies on that, because it calls this before the base class's activation.
  DocNode* block = nearestStyledBlock();
  combos.selectedStyle = block ? paragraph_style_label(elementDisplayName(block).c_str()) : kNoneLabel;
  combos.selectedFont = hasRules() ? currentFontFace() : "";
}

std::string HtmlView::currentFontFace() {
  // Only the nearest FONT is asked. Outside any FONT the result is null, which attribute()
  // accepts, and the default label is returned.
  DocNode* font = findAncestorElement(selection().node(), fontId());
  if (const char* face = attribute(font, "FACE"); face && *face) return face;
  return kDefaultFontLabel;
}

DocPaneWindow* HtmlView::createMainView(ViewFrame* frame) {
  if (auto make = html_view_hooks().createMainView) return make(frame, *this);
  return DocView::createMainView(frame);
}

void HtmlView::activate() {
  // The boxes' state comes first: the activation brings the toolbars up to
  // date, and the boxes show this state then (filled afterwards, they stayed
  // empty until the caret next moved).
  FormattingCombos& combos = formatting_combos();
  // Built anew at each activation because deactivate empties the list; "(None)" comes last, where
  // add_none_to_style_combos also puts it.
  combos.styles.clear();
  for (const StyleLabel& s : kStyleLabels) combos.styles.emplace_back(s.label);
  combos.styles.emplace_back(kNoneLabel);
  combos.stylesEnabled = true;
  // The font entries are gathered once for all HTML windows and, unlike the styles, survive
  // deactivation.
  if (!combos.fontsFilled) {
    combos.fontsFilled = true;
    combos.fonts.clear();
    combos.fonts.emplace_back(kDefaultFontLabel);
    if (FontCache* cache = font_cache())
      for (int i = 0; i < cache->faceCount(); ++i)
        if (const char* face = cache->faceName(i)) combos.fonts.emplace_back(face);
    // The blank entry is what the box selects for a window without rules.
    combos.fonts.emplace_back("");
  }
  updateStyleCombos();
  DocView::activate();
}

void HtmlView::deactivate() {
  DocView::deactivate();
  FormattingCombos& combos = formatting_combos();
  // Only the selected font is cleared; the entries stay for the next activation, which does not
  // fill them again.
  combos.selectedFont = "";
  combos.styles.clear();
  combos.selectedStyle.clear();
  combos.stylesEnabled = false;
}

// ---- predicates ----

DocNode* HtmlView::firstElementWithId(int id) const {
  // An id of -1 stands for an element the rules lack, so the search ends here instead of comparing
  // it with the nodes.
  if (id < 0 || !document()) return nullptr;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (n->isElement() && n->elementId() == id) return n;
  return nullptr;
}

DocNode* HtmlView::nextOutsideBody(const DocNode* node) {
  // Steps over everything inside the BODY. Under rules that are not HTML's, bodyId() is -1,
  // nothing matches and the walk covers the whole tree. The node must not be null;
  // firstElementOutsideBody, which runs this walk, sees to that.
  if (isElement(node, bodyId())) return node->nextAfterSubtree();
  return node->nextInTreeWithin(document()->root());
}

DocNode* HtmlView::firstElementOutsideBody(int id) {
  if (id < 0 || !document()) return nullptr;
  // Each node is tested before the walk moves on, so the BODY itself can be found although its
  // content cannot.
  for (DocNode* n = document()->root(); n; n = nextOutsideBody(n))
    if (isElement(n, id)) return n;
  return nullptr;
}

DocNode* HtmlView::firstElementNamed(const char* name) const { return firstElementWithId(elementIdByName(name)); }

bool HtmlView::isElement(const DocNode* node, int id) const {
  // A null node or an id of -1 answers false, which lets the other predicates pass a parent or the
  // id of an undeclared element without checking it first.
  return node && id >= 0 && node->isElement() && node->elementId() == id;
}

const char* HtmlView::attribute(const DocNode* node, const char* name) const {
  // The attribute-list test stands before the cast to ElementNode and has to stay there. Null is
  // also the answer when the attribute cannot be read.
  if (!node || !node->hasAttributeList() || !document() || !document()->rules()) return nullptr;
  const char* value = nullptr;
  BuilderAttributeRules rules(document()->rules()->elementRules());
  if (!static_cast<const ElementNode*>(node)->getAttribute(name, rules, &value)) return nullptr;
  return value;
}

HtmlView::RulesLookups& HtmlView::rulesLookups() {
  const void* rules = document() && document()->rules() ? &document()->rules()->elementRules() : nullptr;
  // The address of the element rules is the key. When the window's rules are others than last
  // time, all indexes and the IMG id go back to "not known yet", since ids and indexes hold only
  // within one set of rules.
  if (lookups_.rules != rules) lookups_ = RulesLookups{rules, {}, -2};
  return lookups_;
}

const char* HtmlView::frequentAttribute(const DocNode* node, FrequentAttribute which) {
  // In the order of FrequentAttribute, whose values index this table.
  static constexpr const char* kNames[] = {"COLOR", "BGCOLOR"};
  if (!node || !node->hasAttributeList() || !document() || !document()->rules()) return nullptr;
  const EditableRules& rules = document()->rules()->elementRules();
  const int element = node->elementId();
  if (element < 0) return nullptr;
  RulesLookups& lookups = rulesLookups();
  if (static_cast<size_t>(element) >= lookups.attributes.size()) {
    std::array<int, static_cast<size_t>(FrequentAttribute::kCount)> unknown;
    unknown.fill(-2);
    // Grows the table to reach this element and marks the new rows unknown: with 12 rows and
    // element 40 it becomes 41 rows, and rows 12 to 40 hold -2.
    lookups.attributes.resize(static_cast<size_t>(element) + 1, unknown);
  }
  // Taken only after the resize, which may move the rows and would leave an earlier reference
  // dangling.
  int& index = lookups.attributes[static_cast<size_t>(element)][static_cast<size_t>(which)];
  // Only -2 leads to a lookup by name. A result of -1 is stored too, so an element without the
  // attribute is not searched for it again.
  if (index == -2) index = rules.attributeIndexByName(element, kNames[static_cast<size_t>(which)]);
  const char* value = nullptr;
  if (!static_cast<const ElementNode*>(node)->getAttributeByIndex(index, BuilderAttributeRules(rules), &value))
    return nullptr;
  return value;
}

int HtmlView::imageElementId() {
  RulesLookups& lookups = rulesLookups();
  // IMG is not among the names of ids_, so it is kept with the rules' lookups. It is looked up in
  // any rules, not only HTML's.
  if (lookups.imageId == -2) lookups.imageId = elementIdByName("IMG");
  return lookups.imageId;
}

bool HtmlView::hasDeclaredAttribute(const DocNode* node, const char* name) const {
  if (!node || !node->isElement() || !document() || !document()->rules()) return false;
  BuilderAttributeRules rules(document()->rules()->elementRules());
  return node->hasAttributeList() && static_cast<const ElementNode*>(node)->attributeIndex(name, rules) >= 0;
}

bool HtmlView::setAttributeText(DocNode* node, const char* name, const char* value) {
  if (!node || !node->hasAttributeList() || !document() || !document()->rules()) return false;
  BuilderAttributeRules rules(document()->rules()->elementRules());
  return static_cast<ElementNode*>(node)->setAttribute(name, rules, value);
}

bool HtmlView::isAnchor(const DocNode* node) {
  // Null stands for the selection's node here, whereas isElement answers false for null.
  if (!node) node = selection().node();
  return isElement(node, aId());
}

bool HtmlView::isImageElement(const DocNode* node) { return imageIndexOf(node) >= 0; }

bool HtmlView::isFormControl(const DocNode* node) {
  return isElement(node, inputId()) || isElement(node, textareaId()) || isElement(node, selectId());
}

bool HtmlView::isOrderedOrUnorderedList(const DocNode* node) { return isElement(node, olId()) || isElement(node, ulId()); }

bool HtmlView::isListElementId(int id) {
  // The sign test matters: an element the rules lack has the id -1, so without it an id of -1
  // would count as a list whenever one of the five is undeclared.
  return id >= 0 && (id == olId() || id == ulId() || id == dlId() || id == dirId() || id == menuId());
}

bool HtmlView::isNestableListId(int id) {
  // The lists of isListElementId except DL.
  return id >= 0 && (id == dirId() || id == menuId() || id == olId() || id == ulId());
}

bool HtmlView::isListItemId(int id) { return id >= 0 && (id == dtId() || id == ddId() || id == liId()); }

// Only the direct parent counts: an LI in a UL that itself lies inside an OL is bulleted, not
// numbered.
bool HtmlView::isNumberedItem(const DocNode* node) { return isElement(node, liId()) && isElement(node->parent(), olId()); }

bool HtmlView::isBulletedItem(const DocNode* node) { return isElement(node, liId()) && isElement(node->parent(), ulId()); }

bool HtmlView::isTablePart(const DocNode* node) {
  // TABLE itself and CAPTION count as parts, as do the NVTBODY and ROWS elements between a table
  // and its cells. Those the rules lack have the id -1 and match nothing.
  for (Element e : {kTd, kTh, kTr, kRows, kNvTbody, kTbody, kThead, kTfoot, kTable, kCaption})
    if (isElement(node, elementId(e))) return true;
  return false;
}

bool HtmlView::isAppletOrEmbed(const DocNode* node) {
  // EMBED has no cached id, so its name is looked up at each call that gets past the APPLET test.
  return isElement(node, appletId()) || isElement(node, elementIdByName("EMBED"));
}

DocNode* HtmlView::findAncestorElement(DocNode* node, int id) const {
  if (id < 0) return nullptr;
  // The node itself is tested first, so an element counts as its own ancestor.
  for (DocNode* n = node; n; n = n->parent())
    if (isElement(n, id)) return n;
  return nullptr;
}

bool HtmlView::hasObject() { return findAncestorElement(selection().node(), objectId()) != nullptr; }
bool HtmlView::hasDesignTimeControl() { return findAncestorElement(selection().node(), dtcId()) != nullptr; }
bool HtmlView::hasApplet() { return findAncestorElement(selection().node(), appletId()) != nullptr; }

bool HtmlView::headHidden() {
  DocNode* head = headElement();
  // A page without a HEAD answers false.
  return head && !head->isVisible();
}

const std::vector<int>& HtmlView::inlineElements() {
  // Built once, when there is a document; before that the list is empty and the next call tries
  // again.
  if (!inlineBuilt_ && document()) {
    inlineBuilt_ = true;
    inline_ = inline_element_ids(*document());
    // Overwrites the last entry and adds a new end, so a list 5, 9, -1 becomes 5, 9, -2, -1. The
    // list must not be empty, since back() needs an entry.
    inline_.back() = -2;
    inline_.push_back(-1);
  }
  return inline_;
}

ExtensionSets* HtmlView::extensionSets() {
  const EditableRules* rules = document() ? document()->elementRules() : nullptr;
  if (!extensionSets_ && rules) {
    FixedAttributeList* fixed = newFixedAttributeList();
    // Nothing has been stored yet, so a later call starts afresh.
    if (!fixed) return nullptr;
    fixed->collect(*rules);
    extensionSets_ = std::make_unique<ExtensionSets>();
    extensionSets_->load(*fixed, *rules);
    // The list serves only to fill the sets and is freed after load has read it.
    freeFixedAttributeList(fixed);
  }
  return extensionSets_.get();
}

// The sign test keeps the -2 and -1 at the end of the list from counting as elements.
bool HtmlView::isInIdList(int id) { return id >= 0 && id_list_contains(inlineElements(), id); }

bool HtmlView::canInsertQuietly(int element, const DocLocation* location) {
  if (element < 0) return false;
  const DocLocation& at = location ? *location : selection();
  return canInsert(at, element, false) != 0;
}

bool HtmlView::isStructureNode(const DocNode* node, int id) const { return isElement(node, id); }

int HtmlView::htmlStructureClass(const DocLocation& location) {
  DocNode* node = location.node();
  if (!node || !document()) return 0;
  int html = elementIdByName("HTML");
  // At the root the answer is 0 when it is empty or holds an element other than HTML, and 2 when
  // its elements are all HTML. This comes before the test for rules checking, so it holds with
  // checking off too.
  if (node->parent() == nullptr) {
    DocNode* first = node->firstChild();
    if (!first) return 0;
    bool anyElement = false;
    for (DocNode* c = first; c; c = c->next()) {
      if (!c->isElement()) continue;
      anyElement = true;
      if (!isElement(c, html)) return 0;
    }
    if (anyElement) return 2;
    for (DocNode* c = location.firstChildInRange(); c && c->index() < location.end(); c = c->next())
      if (c->elementId() == html) return 3;
    return 2;
  }
  if (!document()->rulesChecker().checking()) return 0;
  // Only an HTML element directly below the root goes on. Its parent is known to exist, because
  // the branch above has dealt with nodes that have none.
  if (!isElement(node, html) || node->parent()->parent() != nullptr) return 0;
  int head = elementIdByName("HEAD");
  // A range that takes in HEAD or BODY gives 3. A caret's end equals its start, so the child it
  // stands before is not counted: for a caret at 1, a BODY with index 1 fails 1 < 1.
  for (DocNode* c = location.firstChildInRange(); c && c->index() < location.end(); c = c->next())
    if (isElement(c, head) || isElement(c, bodyId())) return 3;
  DocNode* firstElement = nullptr;
  // From here only elements count and other nodes are passed over. No element at all, or a first
  // one that is not HEAD, gives 1.
  for (DocNode* c = node->firstChild(); c && !firstElement; c = c->next())
    if (c->isElement()) firstElement = c;
  if (!firstElement || !isElement(firstElement, head)) return 1;
  DocNode* after = nullptr;
  for (DocNode* c = firstElement->next(); c && !after; c = c->next())
    if (c->isElement()) after = c;
  if (!after) return 1;
  // HEAD followed by BODY gives 2, HEAD alone has given 1 just above, and HEAD followed by another
  // element, such as FRAMESET, gives 0.
  return isElement(after, bodyId()) ? 2 : 0;
}
