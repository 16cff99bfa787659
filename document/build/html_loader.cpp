// The HTML loader's structure: implied HTML, HEAD, TITLE and BODY, the
// containers of list items, text-level elements and table parts, and the
// start and end tags it ignores.
#include "document/build/html_loader.h"

#include <cstring>
#include <string>
#include <utility>

#include "document/build/document_builder_target.h"
#include "document/tree/element_node.h"
#include "document/build/document_builder_attributes.h"
#include "document/build/html_loader_regions.h"
#include "document/build/inline_element_ids.h"
#include "document/build/html_loader_unknown_markup.h"
#include "sgml/compiled_rules.h"
#include "sgml/content_model.h"
#include "sgml/element_section.h"
#include "sgml/html_rules.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_parser.h"

namespace {
bool g_tagsInferred = false;

const char* const kIdNames[] = {"LI",   "UL",    "OL",    "TABLE", "CAPTION", "NVTBODY", "TBODY",
                                "THEAD", "TFOOT", "ROWS", "TR",    "TD",      "TH",      "APPLET",
                                "OBJECT", "P",    "BLOCKQUOTE", "FORM", "IMG", "BR"};
const char* const kPreformatted[] = {"PRE", "SCRIPT", "STYLE", "TEXTAREA", "SERVER", ".COMMENT", ".PROCINS"};
}  // namespace

HtmlLoader::HtmlLoader(LoaderApplication* application) : application_(application) {
  for (int& i : ids_) i = -1;
  g_tagsInferred = false;
}

// The parser's question must not outlive the loader it asks.
HtmlLoader::~HtmlLoader() { sgml_parser().htmlKeepsRecordEnds = nullptr; }

bool HtmlLoader::htmlTagsInferred() { return g_tagsInferred; }

bool HtmlLoader::htmlRules() {
  const CompiledRules* rules = target() ? target()->compiledRules() : nullptr;
  if (rules != rulesSeen_) {
    rulesSeen_ = rules;
    html_ = rules_are_html(rules);
  }
  return html_;
}

void HtmlLoader::lookUpIds() {
  if (idsLookedUp_) return;
  CompiledRules* rules = target() ? target()->compiledRules() : nullptr;
  if (!rules) return;
  idsLookedUp_ = true;
  for (int i = 0; i < kIdCount; ++i) ids_[i] = rules->elementRules().elementIndexByName(kIdNames[i]);
}

int HtmlLoader::currentElement() const {
  DocNode* node = pointNode();
  return node ? node->elementId() : -1;
}

bool HtmlLoader::currentOrAncestorIs(int element) const {
  if (element < 0) return false;
  for (DocNode* n = pointNode(); n; n = n->parent())
    if (n->elementId() == element && n->isElement()) return true;  // the id first: it rules out most nodes
  return false;
}

bool HtmlLoader::currentOrAncestorIn(std::initializer_list<int> elements) const {
  for (int e : elements)
    if (currentOrAncestorIs(e)) return true;
  return false;
}

namespace {
// Sets of element ids, one flag each.
void mark_id(std::vector<bool>& set, int element) {
  if (static_cast<std::size_t>(element) >= set.size()) set.resize(static_cast<std::size_t>(element) + 1);
  set[static_cast<std::size_t>(element)] = true;
}
bool has_id(const std::vector<bool>& set, int element) {
  return element >= 0 && static_cast<std::size_t>(element) < set.size() && set[static_cast<std::size_t>(element)];
}
}  // namespace

void HtmlLoader::buildLists() {
  if (listsBuilt_) return;
  listsBuilt_ = true;
  CompiledRules* rules = target()->compiledRules();
  if (!rules) return;
  const EditableRules& er = rules->elementRules();
  for (int e : inline_element_ids(rules))
    if (e >= 0) mark_id(textLevel_, e);
  for (const char* name : kPreformatted)
    if (int e = element_index_by_name(er, name); e >= 0) {
      mark_id(preformattedIds_, e);
    } else if (e != -1) {
      preformatted_.push_back(e);
    }
}

bool HtmlLoader::isTextLevel(int element) {
  buildLists();
  return has_id(textLevel_, element);
}

bool HtmlLoader::preformattedContext() {
  if (keepWhiteSpace()) return true;
  if (!target()->compiledRules()) return false;
  buildLists();
  DocNode* node = pointNode();
  return node && preformattedAt(node);
}

// Whether the node or an ancestor is preformatted, from the remembered
// path: the nodes below the part it shares with the node's own path are
// added.  The builder only adds nodes during a parse, so a node's address
// and place stay its own; the path starts empty with each parse.
bool HtmlLoader::preformattedAt(DocNode* node) {
  // The usual moves: still in the same node or back to one on the path (an
  // end tag or more), into a child of one of them (a start tag, or text
  // after end tags), on to a sibling.  The path is searched from the top.
  DocNode* parent = node->parent();
  for (std::size_t i = path_.size(); i-- > 0;) {
    const PathEntry& entry = path_[i];
    if (entry.node == node) {
      path_.resize(i + 1);
      return entry.preformatted;
    }
    if (parent && entry.node == parent) {
      bool preformatted = entry.preformatted || ownPreformatted(node);
      path_.resize(i + 1);
      path_.push_back({node, preformatted});
      return preformatted;
    }
  }
  // Elsewhere (the path is empty, or the node lies in another branch): the
  // path from the root to the node, compared with the remembered one from
  // the root down (an entry's place on the path is its depth); the part
  // they share is kept.
  pathScratch_.clear();
  for (DocNode* n = node; n; n = n->parent()) pathScratch_.push_back(n);
  std::size_t keep = 0;
  std::size_t depth = pathScratch_.size();
  while (keep < path_.size() && keep < depth && path_[keep].node == pathScratch_[depth - 1 - keep]) ++keep;
  path_.resize(keep);
  bool preformatted = keep > 0 && path_.back().preformatted;
  for (std::size_t i = depth - keep; i-- > 0;) {
    DocNode* n = pathScratch_[i];
    preformatted = preformatted || ownPreformatted(n);
    path_.push_back({n, preformatted});
  }
  return preformatted;
}

bool HtmlLoader::excludedByPreformatted(int element) {
  if (element < 0 || !target()->compiledRules()) return false;
  buildLists();
  for (DocNode* n = pointNode(); n && !n->isRoot(); n = n->parent()) {
    int own = n->elementId();
    if (!n->isElement() || !has_id(preformattedIds_, own)) continue;
    const ParserRules& rules = sgml_parser().rules();
    const ElementRecord* record = rules.element(own);
    return record && rules.listHolds(rules.exclusions, record->exclusions, element);
  }
  return false;
}

bool HtmlLoader::ownPreformatted(DocNode* node) const {
  if (node->isRoot()) return false;
  int element = node->elementId();
  if (element >= 0) return has_id(preformattedIds_, element);
  for (int e : preformatted_)
    if (element == e) return true;
  return false;
}

// ---- implied structure ----

ElementIndex HtmlLoader::impliedStructure(ElementIndex e) {
  CompiledRules* rules = target()->compiledRules();
  auto byName = [&](const char* name) { return rules ? rules->elementRules().elementIndexByName(name) : -1; };
  auto record = [&](Structure s, int element) -> ElementIndex {
    structure_[s] = element;
    return static_cast<ElementIndex>(e == element ? -1 : element);
  };
  if (structure_[kHtml] < 0) return record(kHtml, target()->docTypeElement());
  if (structure_[kHead] < 0) return record(kHead, byName("HEAD"));
  // TITLE only inside HEAD: after an explicit HEAD has closed, content goes
  // to BODY, never into a TITLE implied after the HEAD.
  if (structure_[kTitle] < 0 && currentElement() == structure_[kHead]) return record(kTitle, byName("TITLE"));
  if (currentElement() == structure_[kHtml]) {
    structure_[kBody] = byName("BODY");
    return static_cast<ElementIndex>(structure_[kBody]);
  }
  return -1;
}

ElementIndex HtmlLoader::impliedStartTag(ElementIndex e) {
  ElementIndex implied = impliedHtmlStartTag(e);
  if (implied >= 0) noteSuppliedTag(implied, false);
  return implied;
}

ElementIndex HtmlLoader::impliedHtmlStartTag(ElementIndex e) {
  if (!htmlRules()) return DocumentBuilder::impliedStartTag(e);
  g_tagsInferred = true;
  if (!fragment_ && structure_[kBody] < 0) return impliedStructure(e);
  lookUpIds();
  int c = currentElement();
  if (e >= 0 && e == id(LI)) {
    if (currentOrAncestorIn({id(UL), id(OL)})) return -1;
    // A fragment may hold list items without their list: an item after an
    // item is its sibling, so the open item ends rather than getting a new
    // list nested inside it.
    if (currentOrAncestorIn({id(LI)})) return -1;
    return sgml_parser().contentModel().isAllowedHere(id(UL)) ? static_cast<ElementIndex>(id(UL)) : -1;
  }
  // Text where only blocks may stand opens a paragraph as a text-level
  // element does, so that a sentence and the elements inside it stay in
  // one paragraph.
  if (e == kPcdataTag || (e >= 0 && isTextLevel(e))) {
    if (c >= 0 && (c == id(OL) || c == id(UL))) return static_cast<ElementIndex>(id(LI));
    if (c >= 0 && (c == structure_[kBody] || c == id(BLOCKQUOTE) || c == id(FORM))) return static_cast<ElementIndex>(id(P));
    return -1;
  }
  // A table is implied only where one may start; elsewhere the parser
  // first ends what may end (a P), then asks again.
  auto table = [&]() -> ElementIndex {
    return sgml_parser().contentModel().isAllowedHere(id(TABLE)) ? static_cast<ElementIndex>(id(TABLE)) : -1;
  };
  auto among = [&](std::initializer_list<Id> list) {
    for (Id i : list)
      if (c >= 0 && c == id(i)) return true;
    return false;
  };
  if (e >= 0 && e == id(TBODY) && c >= 0 && c == id(TABLE) && groupBareRowsBefore(e)) return -1;
  if (e >= 0 && e == id(TR)) {
    if (among({NVTBODY, TBODY, THEAD, TFOOT})) return static_cast<ElementIndex>(id(ROWS));
    if (among({TABLE, TR, TH, TD})) return -1;
    return table();
  }
  if (e >= 0 && (e == id(TD) || e == id(TH))) {
    if (among({ROWS, TABLE})) return static_cast<ElementIndex>(id(TR));
    if (among({NVTBODY, TBODY, THEAD, TFOOT})) return static_cast<ElementIndex>(id(ROWS));
    if (among({TH, TD})) return -1;
    return table();
  }
  return DocumentBuilder::impliedStartTag(e);
}

int HtmlLoader::canOmitEndTag(ElementIndex e) {
  const int ending = currentElement();
  const int omitted = canOmitHtmlEndTag(e);
  if (omitted) noteSuppliedTag(ending, true);
  return omitted;
}

int HtmlLoader::canOmitHtmlEndTag(ElementIndex e) {
  if (!htmlRules()) return DocumentBuilder::canOmitEndTag(e);
  g_tagsInferred = true;
  lookUpIds();
  int c = currentElement();
  if (groupTakenHere(e)) return 0;
  if ((e >= 0 && e == id(LI)) || currentOrAncestorIs(structure_[kHead])) return 1;
  if (c >= 0 && c == structure_[kBody]) return 0;
  if (c >= 0 && c == id(CAPTION)) {
    for (Id i : {TD, TH, NVTBODY, TBODY, THEAD, TFOOT, TABLE, ROWS, TR})
      if (e >= 0 && e == id(i)) return 1;
    return 0;
  }
  // An element that preformatted content excludes stays where it stands,
  // as a browser shows it: ending the PRE before it would turn the rest of
  // its lines into ordinary text, which runs them together.
  if (excludedByPreformatted(e)) return 0;
  if (DocumentBuilder::canOmitEndTag(e)) return 1;
  if (e >= 0 && isTextLevel(e)) return 1;
  return currentOrAncestorIn({id(P), id(BLOCKQUOTE), id(FORM)}) ? 1 : 0;
}

ElementIndex HtmlLoader::impliedContainer(ElementIndex e) {
  if (!htmlRules()) return DocumentBuilder::impliedContainer(e);
  lookUpIds();
  if (e >= 0 && e == id(CAPTION)) return -1;
  if (groupTakenHere(e)) return -1;
  ElementIndex container = DocumentBuilder::impliedContainer(e);
  if (container >= 0 && (container == id(APPLET) || container == id(OBJECT))) return -1;
  if (container >= 0) noteSuppliedTag(container, false);
  return container;
}

void HtmlLoader::startElement(ElementIndex e, AttributeSpecList* attributes) {
  if (!htmlRules()) return DocumentBuilder::startElement(e, attributes);
  CompiledRules* rules = target()->compiledRules();
  // The names are looked up only while a structure element is unrecorded.
  bool unrecorded = false;
  for (int s : structure_) unrecorded = unrecorded || s < 0;
  if (rules && unrecorded) {
    const EditableRules& er = rules->elementRules();
    const int named[kStructureCount] = {target()->docTypeElement(), er.elementIndexByName("HEAD"),
                                        er.elementIndexByName("TITLE"), er.elementIndexByName("BODY")};
    for (int s = 0; s < kStructureCount; ++s)
      if (structure_[s] < 0 && e >= 0 && e == named[s]) structure_[s] = e;
  }
  DocumentBuilder::startElement(e, attributes);
  lookUpIds();
  if (!rules || !attributes || e != id(IMG)) return;
  DocNode* node = pointNode();
  if (node && node->nodeKind() == NodeKind::Element) {
    BuilderAttributeRules names(rules->elementRules());
    static_cast<ElementNode*>(node)->setAttribute("NATURALSIZEFLAG", names, nullptr);
  }
}

int HtmlLoader::ignoreStartTag(ElementIndex e) {
  if (!htmlRules()) return DocumentBuilder::ignoreStartTag(e);
  for (int s : structure_)
    if (s >= 0 && s == e) return 1;
  return 0;
}

int HtmlLoader::ignoreEndTag(ElementIndex e) {
  const int ignored = ignoreHtmlEndTag(e);
  if (ignored || !notingChanges_ || e < 0) return ignored;
  // The parser drops an end tag of an element that is not open.
  for (const OpenLevel& level : sgml_parser().contentModel().stack())
    if (level.element == e) return ignored;
  const char* name = sgml_parser().rules().elementName(e);
  // Appended piece by piece: GCC 12's Release build misreads the chained
  // operator+ as overlapping copies.
  std::string text = "the end tag </";
  text.append(name ? name : "?").append("> closed nothing open and was dropped");
  noteChange(std::move(text));
  return ignored;
}

int HtmlLoader::ignoreHtmlEndTag(ElementIndex e) {
  if (!htmlRules()) return DocumentBuilder::ignoreEndTag(e);
  lookUpIds();
  if (e >= 0 && e == id(BR)) {
    // "</br>" is a line break to every browser: read as its start tag.
    SgmlParser& p = sgml_parser();
    p.pushBackString(p.delimiter(Delim::STAGO) + kIdNames[BR] + p.delimiter(Delim::TAGC));
    return 1;
  }
  return e >= 0 && (e == structure_[kHtml] || e == structure_[kBody]) ? 1 : 0;
}

// ---- what reading changed ----

bool HtmlLoader::tagOmissible(int element, bool endTag) {
  const ElementRecord* record = sgml_parser().rules().element(element);
  if (!record) return true;
  if (endTag && record->declaredContent == static_cast<std::uint8_t>(DeclaredContent::Empty)) return true;
  return (record->minimisation & (endTag ? 2 : 1)) != 0;
}

void HtmlLoader::noteChange(std::string text) {
  SgmlParser& p = sgml_parser();
  const long offset = p.inputOffset() - p.lineFeedCount();
  // The parser may ask again at the same place for the same tag.
  if (!changes_.empty() && changes_.back().offset == offset && changes_.back().text == text) return;
  changes_.push_back(MarkupChange{offset, std::move(text)});
}

void HtmlLoader::noteSuppliedTag(int element, bool endTag) {
  if (!notingChanges_ || element < 0 || !htmlRules() || tagOmissible(element, endTag)) return;
  const char* name = sgml_parser().rules().elementName(element);
  std::string text = name ? name : "?";
  text += endTag ? " was ended before its end tag" : " was started without its start tag";
  noteChange(std::move(text));
}

// ---- the parse ----

void HtmlLoader::setHtmlParsing(bool on) {
  SgmlParser& p = sgml_parser();
  p.htmlCommentRules = on;
  p.htmlCdataEndRule = on;
  p.lenientCommentEnd = on;
  if (!on) {
    p.htmlKeepsRecordEnds = nullptr;
    return;
  }
  // A browser shows every line end of preformatted text, also the last
  // one of an element inside it and one after a line of markup.
  p.htmlKeepsRecordEnds = [this](int element) {
    buildLists();
    return has_id(preformattedIds_, element);
  };
}

void HtmlLoader::beginParse() {
  DocumentBuilder::beginParse();
  SgmlParser& p = sgml_parser();
  p.parseOptions().fragmentMode = fragment_;
  p.parseOptions().fragmentModeCopy = fragment_;
  // A document that has its rules already (a paste, a re-parse) is read
  // as they say; a new one as a page until its DOCTYPE names other rules.
  setHtmlParsing(htmlRules());
  load_non_sgml_comment_table();
  region_ = nullptr;
  path_.clear();
}

int HtmlLoader::loadRulesForDoctype(const char* name, const char* publicId, const char* systemId) {
  int loaded = DocumentBuilder::loadRulesForDoctype(name, publicId, systemId);
  if (loaded && !htmlRules()) setHtmlParsing(false);
  if (!loaded || !application_) return loaded;
  unknown_ = std::make_unique<UnknownMarkupList>(application_, target());
  install_element_manager(unknown_.get());
  return loaded;
}

void HtmlLoader::readStreamInput() {
  DocumentBuilder::readStreamInput();
  if (!firstBlock_) return;
  firstBlock_ = false;
  const std::string& block = lastBlock();
  if (block.empty()) return;
  bool markup = block[0] == '<' || block.find("<!DOCTYPE") != std::string::npos ||
                block.find("<!doctype") != std::string::npos;
  if (!markup) sgml_parser().pushOwnedInputSource("<P>", false, false);
}

int HtmlLoader::filterError(int error) {
  int answer = DocumentBuilder::filterError(error);
  if (region_ && error == 199) setLastErrorOffset(regionOffset_);
  return answer;
}
