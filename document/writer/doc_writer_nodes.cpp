// The walk call-backs of DocWriter: text runs, and the markup written on
// entering and leaving each node.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/rules/element_without_end_tag.h"
#include "document/tree/doc_node.h"
#include "document/writer/doc_writer.h"
#include "document/tree/element_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "libnvlocal/object_stream.h"
#include "sgml/element_section.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"

namespace {

constexpr const char* kPreformattedNames[] = {"PRE", "SCRIPT", "STYLE", "TEXTAREA", "SERVER"};

bool is_comment(const DocNode* node) { return node && node->nodeKind() == NodeKind::Comment; }

const char* delim(Delim role) { return writer_delimiter(role); }

}  // namespace

// ---- questions on nodes ----

DocWriter::ElementFacts* DocWriter::lookUpFacts(size_t id) {
  if (id >= facts_.size()) facts_.resize(id + 1);
  facts_[id] = std::make_unique<ElementFacts>();
  ElementFacts& facts = *facts_[id];
  int element = static_cast<int>(id);
  for (int skipped : skip_list_)
    if (skipped == element) facts.skipped = true;
  if (!doc_.rules) return &facts;
  facts.content_type = doc_.rules->contentType(element);
  const char* name = element_name(*doc_.rules, element);
  facts.name = name ? name : "";
  facts.included = isIncluded(element);
  facts.start_tag = std::string(delim(Delim::STAGO)) + facts.name;
  facts.open_tag = facts.start_tag + delim(Delim::TAGC);
  facts.end_tag = std::string(delim(Delim::ETAGO)) + facts.name + delim(Delim::TAGC);
  if (!preformatted_looked_up_) lookUpPreformattedIds();
  for (int pre : preformatted_ids_)
    if (pre == element) facts.preformatted = true;
  return &facts;
}

bool DocWriter::isIncluded(int element) const {
  for (int e = 0; e < doc_.rules->elementCount(); ++e)
    for (const std::int16_t* i = doc_.rules->inclusionList(e); i && *i >= 0; ++i)
      if (*i == element) return true;
  return false;
}

bool DocWriter::askList(ElementFacts* facts, const char* name, ExportList list) {
  bool in = nameInList(name, list);
  if (!facts) return in;
  auto bit = static_cast<uint16_t>(1u << static_cast<int>(list));
  facts->lists_asked |= bit;
  if (in) facts->lists_in |= bit;
  return in;
}

const char* DocWriter::nodeName(DocNode* node) {
  if (is_comment(node)) return "!--";
  if (!doc_.rules) return "";
  if (const ElementFacts* facts = factsOf(node)) return facts->name;
  const char* name = element_name(*doc_.rules, node->elementId());
  return name ? name : "";
}

bool DocWriter::staysEmpty(DocNode* node, const ElementFacts* facts) {
  return facts && has_no_end_tag(node, facts->content_type);
}

void DocWriter::lookUpPreformattedIds() {
  preformatted_looked_up_ = true;
  for (const char* name : kPreformattedNames) {
    int id = doc_.rules->elementIndexByName(name);
    if (id >= 0) preformatted_ids_.push_back(id);
  }
}

bool DocWriter::isPreformatted(DocNode* node) {
  if (!doc_.rules) return true;
  for (DocNode* n = node; n; n = n->parent()) {
    int kind = n->kind();
    if (kind == 7 || kind == 8) return true;
    const ElementFacts* facts = factsOf(n);
    if (facts && facts->preformatted) return true;
  }
  return false;
}

bool DocWriter::breaksLine(DocNode* node) {
  const ElementFacts* facts = factsOf(node);
  while (facts && facts->skipped) {
    node = node->parent();
    facts = factsOf(node);
  }
  return ownBreaksLine(node, facts);
}

bool DocWriter::ownBreaksLine(DocNode* node, const ElementFacts* facts) {
  if (!node || !add_line_breaks_) return false;
  if (facts) return node == doc_.root || facts->content_type == static_cast<int>(DeclaredContent::Element);
  return node->nodeKind() == NodeKind::Root || node == doc_.root;
}

bool DocWriter::mayBreakInside(DocNode*) { return false; }
bool DocWriter::isBlock(DocNode*) { return false; }

bool DocWriter::nameInList(const char* name, ExportList list) {
  return add_line_breaks_ && export_list_has(export_settings().list(list), name);
}

// Preformatted content keeps its lines: no line end nor indentation is
// added inside it, whatever the variant answers.
bool DocWriter::mayBreakFor(DocNode* node, const ElementFacts* facts) {
  bool breakable = facts || is_comment(node) || node->nodeKind() == NodeKind::Root;
  return add_line_breaks_ && breakable && mayBreakInside(node) && (is_comment(node) || !isPreformatted(node));
}

// breaksLine is asked for every piece of output and so is answered once
// per node, as the walk enters it; so are the node's facts and whether its
// text is mapped.
void DocWriter::pushNodeState(DocNode* node, ElementFacts* facts, bool may_break) {
  outer_states_.push_back({may_break_here_, breaks_here_, maps_text_here_, content_seen_, facts_here_});
  may_break_here_ = may_break;
  content_seen_ = false;
  // A skipped element breaks as its parent, the node the walk was in.
  if (!(facts && facts->skipped)) breaks_here_ = ownBreaksLine(node, facts);
  maps_text_here_ = mapsText(node, facts);
  facts_here_ = facts;
}

void DocWriter::popNodeState() {
  if (outer_states_.empty()) return;
  const OuterState& outer = outer_states_.back();
  may_break_here_ = outer.may_break;
  breaks_here_ = outer.breaks;
  maps_text_here_ = outer.maps_text;
  content_seen_ = outer.content_seen;
  facts_here_ = outer.facts;
  outer_states_.pop_back();
}

// facts: factsOf the node (an element has them).
bool DocWriter::mapsText(DocNode* node, const ElementFacts* facts) {
  if (facts) return facts->content_type != static_cast<int>(DeclaredContent::Cdata);
  if (!node || node->nodeKind() != NodeKind::MarkedSection) return false;
  uint16_t status = static_cast<MarkedSectionNode*>(node)->effectiveStatus();
  return (status & (ms_status::kInclude | ms_status::kRcdata)) != 0 &&
         (status & (ms_status::kCdata | ms_status::kIgnore)) == 0;
}

// ---- text runs ----

bool DocWriter::writeText(const char* text, uint32_t length) {
  if (ignored_) return true;
  if (tracking_) return trackText(text, length);
  DocNode* here = node();
  int noted = column_;
  bool keep_lines = !may_break_here_ || is_comment(here) || isPreformatted(here);
  text_written_ = true;
  prepareText(0, true);
  std::string_view run(text, length);
  // A line end of the text itself gets no indentation: in kept lines
  // (PRE, a comment) it would be added to the text.
  if (!run.empty() && run[0] == '\r' && last_output_ == LastOutput::StartTag) {
    newLine(false, !keep_lines);
    run.remove_prefix(1);
  }
  char held = 0;
  if (!keep_lines && !run.empty() && std::strchr("\t\r ", run.back())) {
    held = run.back();
    run.remove_suffix(1);
  }
  if (!keep_lines && run.find('\r') != std::string_view::npos) {
    // Line ends become blanks: in a copy, the tree's text stays as it is.
    text_run_.assign(run);
    std::replace(text_run_.begin(), text_run_.end(), '\r', ' ');
    run = text_run_;
  }
  size_t from = 0;
  for (size_t cr = run.find('\r'); cr != std::string_view::npos; cr = run.find('\r', from)) {
    writeTextPiece(run.substr(from, cr - from));
    newLine(false, false);
    from = cr + 1;
  }
  writeTextPiece(run.substr(from));
  last_output_ = LastOutput::Text;
  // The text of a comment or a processing instruction is no content.
  if (!here || (here->nodeKind() != NodeKind::Comment && here->nodeKind() != NodeKind::ProcessingInstruction)) text_line_end_ = !run.empty() && run.back() == '\r';
  if (here && here->nodeKind() == NodeKind::ProcessingInstruction) column_ = noted;
  held_blank_ = held;
  held_after_content_ = content_seen_;
  return true;
}

void DocWriter::writeTextPiece(std::string_view text) {
  if (text.empty()) return;
  if (maps_text_here_)
    writeMapped(text);
  else
    writeWrapped(text);
}

// ---- entering nodes ----

EnterAnswer DocWriter::startNode(DocNode* node) {
  if (ignored_) return EnterAnswer::PassOver;
  if (tracking_ && passesRangeEnd(node)) {
    track_finished_ = true;
    return EnterAnswer::Stop;
  }
  ElementFacts* facts = factsOf(node);
  bool may_break = mayBreakFor(node, facts);
  bool stops = false;  // tracking: the piece ends with this node's markup
  if (!(facts && facts->skipped)) {
    switch (node->nodeKind()) {
      case NodeKind::EntityRef:
      case NodeKind::CharRef:
        enterReference(node);
        if (tracking_) return stopAfter(node, node->parent(), node->index() + 1);
        return EnterAnswer::PassOver;
      case NodeKind::ProcessingInstruction:
        enterProcessingInstruction(node);
        return EnterAnswer::PassOver;
      case NodeKind::MarkedSection:
        enterMarkedSection(node);
        stops = true;
        break;
      case NodeKind::Comment:
      case NodeKind::PlainElement:
      case NodeKind::Element:
      case NodeKind::TablePart:
        enterElement(node, facts, may_break);
        // A proper subelement is content of its parent (an included one
        // is not, for the parser's record ends).
        if (facts && !facts->included) content_seen_ = true;
        stops = true;
        break;
      case NodeKind::Container:
      case NodeKind::Generated:
      case NodeKind::Text:
      case NodeKind::Root:
      case NodeKind::Typing:
      case NodeKind::Affix:
        break;
    }
  }
  pushNodeState(node, facts, may_break);
  if (node->hasFlag(node_flag::kIgnoreContent)) ignored_ = node;
  if (tracking_ && stops) return stopAfter(node, node, 0);
  return EnterAnswer::Descend;
}

void DocWriter::enterReference(DocNode* node) {
  std::string text;
  if (node->nodeKind() == NodeKind::EntityRef) {
    uint16_t id = static_cast<EntityRefNode*>(node)->entityId();
    const char* name = doc_.entities ? doc_.entities->nameAt(id) : nullptr;
    text = std::string(delim(Delim::ERO)) + (name ? name : "") + delim(Delim::REFC);
    prepareText(text.size(), true);
    write(text, true);
  } else {
    auto* ref = static_cast<CharRefNode*>(node);
    text = delim(Delim::CRO);
    if (ref->isNamed() && ref->name())
      text += ref->name();
    else
      text += std::to_string(ref->code());
    text += delim(Delim::REFC);
    prepareText(text.size(), true);
    writeWrapped(text);
  }
  content_seen_ = true;
  text_line_end_ = false;
  last_output_ = LastOutput::Reference;
}

// A processing instruction the importer named (a server-script block, a
// non-SGML region), or whose text starts with the PIO delimiter, carries
// its own delimiters and is written alone.
void DocWriter::enterProcessingInstruction(DocNode* node) {
  prepareText(0);
  auto* instruction = static_cast<ProcessingInstructionNode*>(node);
  const CountedString& stored = instruction->text();
  std::string text(stored.data(), stored.length());
  if (!text.empty() && text[0] == '\0') text.erase(0, 1);
  std::erase(text, '\0');
  const char* pio = delim(Delim::PIO);
  bool raw = instruction->name() || text.compare(0, std::strlen(pio), pio) == 0;
  if (!raw) text = pio + text + delim(Delim::PIC);
  // The stored line ends are CR; the file gets those of the export mode.
  std::string_view rest(text);
  for (size_t cr; (cr = rest.find('\r')) != std::string_view::npos; rest.remove_prefix(cr + 1)) {
    emit(rest.substr(0, cr));
    writeLineEnd();
  }
  emit(rest);
  text_written_ = true;
}

void DocWriter::enterMarkedSection(DocNode* node) {
  auto* section = static_cast<MarkedSectionNode*>(node);
  // Line ends before the section only where they are separators: in
  // element content and outside the document element.
  bool separators = breaksHere() || (node->parent() && node->parent()->nodeKind() == NodeKind::Root);
  if (inline_depth_++ == 0 && separators) {
    if (column_ != 0) newLine(false);
    if (!blank_line_written_) newLine(false);
    text_written_ = true;
    held_blank_ = 0;
  }
  std::string first = std::string(delim(Delim::MDO)) + delim(Delim::DSO);
  std::string keywords;
  uint16_t status = section->declaredStatus();
  if (status & ms_status::kIgnore) keywords += "IGNORE ";
  if (status & ms_status::kCdata) keywords += "CDATA ";
  if (status & ms_status::kRcdata) keywords += "RCDATA ";
  if (status & ms_status::kTemp) keywords += "TEMP ";
  for (uint32_t i = 0; i < section->parameterCount(); ++i) {
    uint16_t id = section->parameterAt(i);
    if (!doc_.parameters || !doc_.parameters->isValidIndex(id)) continue;
    keywords += "%";
    keywords += doc_.parameters->nameAt(id);
    keywords += "; ";
  }
  prepareText(first.size());
  write(first, false);
  if (!keywords.empty()) write(keywords, false);
  write(delim(Delim::DSO), false);
  last_output_ = LastOutput::StartTag;
}

// facts: null for a comment.
void DocWriter::enterElement(DocNode* node, ElementFacts* facts, bool may_break) {
  const char* name = facts ? facts->name : nodeName(node);
  // Line ends beside the tag are separators only in element content (the
  // walk is in the parent); in content with data they would be data.
  bool own_line = breaksHere();
  bool empty = staysEmpty(node, facts);
  if (!empty && !may_break) ++inline_depth_;
  if (!own_line && held_blank_) blank_line_written_ = true;
  beforeStartTag(facts, name, own_line, may_break, node);
  writeStartTag(node, facts, name, own_line);
  if (facts) text_line_end_ = false;  // a comment is no content
  blank_line_written_ = false;
  if (!empty && inList(facts, name, ExportList::IndentTags)) ++indent_level_;
  // A line end after the tag is in the node's own content.
  if (own_line && inline_depth_ == 0 && ownBreaksLine(node, facts)) {
    if (inList(facts, name, ExportList::NewLineAfterStartTags)) {
      if (!atIndentation()) newLine(false);
      text_written_ = false;
      held_blank_ = 0;
    } else if (inList(facts, name, ExportList::BlankLineAfterStartTags)) {
      if (!atIndentation()) newLine(false);
      newLine(false);
      blank_line_written_ = true;
      text_written_ = false;
      held_blank_ = 0;
    }
  }
  last_output_ = LastOutput::StartTag;
}

// The line ends before a start tag.
void DocWriter::beforeStartTag(ElementFacts* facts, const char* name, bool& own_line, bool may_break,
                               DocNode* node) {
  if (!breaksHere()) return;
  bool alone = own_line || held_blank_;
  if ((alone && inline_depth_ == 1 && !may_break) ||
      (inline_depth_ == 0 &&
       (blank_line_pending_ || inList(facts, name, ExportList::BlankLineBeforeStartTags)))) {
    if (column_ != (may_break_here_ ? 1 : 0) && indentWidth() != 0) newLine(false);
    if (!blank_line_written_) newLine(false);
    blank_line_pending_ = text_written_ = own_line = false;
    held_blank_ = 0;
    return;
  }
  if (alone && inline_depth_ == 0 &&
      (inList(facts, name, ExportList::NewLineBeforeStartTags) || line_break_pending_ ||
       (text_written_ && isBlock(node)))) {
    if (!atIndentation()) newLine(false);
    line_break_pending_ = text_written_ = own_line = false;
    held_blank_ = 0;
  }
}

void DocWriter::writeStartTag(DocNode* node, const ElementFacts* facts, const char* name, bool own_line) {
  int kind = node->kind();
  if (kind == 7) {  // a comment
    std::string open = std::string(delim(Delim::MDO)) + delim(Delim::COM);
    prepareText(open.size());
    write(open, true);
    return;
  }
  bool attributes = kind != 9 && !ignored_ && static_cast<ElementNode*>(node)->attributeCount() > 0;
  bool breaks_after = false;  // the line end goes after the name, inside the tag
  bool proper = facts && !facts->included;  // a held blank may end the line before it
  if (facts && !attributes) {  // the usual tag, as made once for its element
    bool breaks = breaksAt(own_line) && placeTagBreak(node, breaks_after);
    prepareText(facts->open_tag.size() + 1, proper);
    // One piece unless the line ends after the name.
    if (!breaks) {
      writeInLine(facts->open_tag);
      return;
    }
    writeTagName(facts->start_tag, own_line, breaks_after);
    writeInLine(delim(Delim::TAGC));  // write without breaks: the bytes and the column
    return;
  }
  std::string_view tagc = delim(Delim::TAGC);
  std::string tag = facts ? facts->start_tag : std::string(delim(Delim::STAGO)) + name;
  if (attributes) writeAttributes(static_cast<ElementNode*>(node), tag);
  bool breaks = !tag.empty() && breaksAt(own_line) && placeTagBreak(node, breaks_after);
  prepareText(tag.size() + tagc.size() + 1, proper);
  if (breaks)
    writeTagName(tag, own_line, breaks_after);
  else
    writeInLine(tag);
  write(tagc, true);
}

// Where the line may end at a start tag whose line is past the maximum (so
// that write would end it before or after the tag's name); false for
// nowhere.  In content a line end is data except where the parser ignores
// it, so it goes before the tag only in place of a blank that follows data
// of the parent, or, in element content, right after the parent's start
// tag; elsewhere after the name, inside the tag (a browser shows a line end
// right after a start tag, which the parser drops, as a blank).
// Preformatted content keeps its lines as they are.
bool DocWriter::placeTagBreak(DocNode* node, bool& after) {
  DocNode* parent = node->parent();
  if (isPreformatted(parent)) return false;
  after = true;
  if (column_ <= max_line_length_ + 4) return true;  // write ends the line after the name
  const ElementFacts* facts = factsOf(node);
  bool proper = facts && !facts->included;
  if ((held_blank_ == ' ' || held_blank_ == '\t') && (breaksHere() || (proper && held_after_content_))) {
    held_blank_ = '\r';  // prepareText ends the line in its place
    after = false;
    return true;
  }
  if (!breaksHere()) return true;
  // Nothing before the node in its parent (no sibling, no text), or a blank.
  uint32_t at = node->index();
  bool text_before = parent->hasText() && at > 0;
  if (text_before) {
    char c = static_cast<TextNode*>(parent)->text().at(at - 1);
    after = !(c == ' ' || c == '\t' || c == '\r');
    return true;
  }
  const ElementFacts* outer = factsOf(parent);
  after = node->previous() || !outer || outer->skipped;
  return true;
}

void DocWriter::writeTagName(std::string_view tag, bool own_line, bool after) {
  if (!after) return write(tag, own_line);
  writeInLine(tag);
  newLine(false);
}

bool DocWriter::omitsAttribute(ElementNode*, const char*) { return false; }

// Whether an "&" at `p` would be read as the start of a reference by a
// strict parse: ERO before a name start, CRO before a name start or a
// digit.  A reference to an entity declared nowhere is an error there, so
// every such "&" counts, whatever the document declares.
bool DocWriter::startsReference(const char* p) {
  auto name_start = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  if (p[1] == '#') return name_start(p[2]) || std::isdigit(static_cast<unsigned char>(p[2]));
  return name_start(p[1]);
}

// The length of a reference "&name;" at `p` to an entity the document
// resolves, 0 when there is none.  The loader keeps such a reference of an
// attribute value as it was written, and so it is written back.
size_t DocWriter::resolvableEntityReference(const char* p) const {
  if (!startsReference(p) || p[1] == '#') return 0;
  size_t n = 1;
  while (std::isalnum(static_cast<unsigned char>(p[n])) || p[n] == '.' || p[n] == '-' || p[n] == '_') ++n;
  std::string_view refc = delim(Delim::REFC);
  if (std::string_view(p + n).substr(0, refc.size()) != refc) return 0;
  return resolvesEntity(std::string_view(p + 1, n - 1)) ? n + refc.size() : 0;
}

bool DocWriter::resolvesEntity(std::string_view name) const {
  if (!doc_.entities || name.empty()) return false;
  std::string copy(name);
  // The document's own entry first (an undefined one hides the rules'
  // sets, as it does for a parse of the document), then its rules' sets.
  // The look-up loads a set on first use: the table itself stays as it is.
  auto* table = const_cast<EntityTable*>(doc_.entities);
  DeclRef ref = table->refByName(copy.c_str());
  return ref.origin != DeclRef::None && !table->refIsUndefined(ref);
}

std::string DocWriter::markupCharacterReference(unsigned char c, const char* name) const {
  if (resolvesEntity(name)) return std::string(delim(Delim::ERO)) + name + delim(Delim::REFC);
  return std::string(delim(Delim::CRO)) + std::to_string(c) + delim(Delim::REFC);
}

std::string DocWriter::resolvableReplacement(unsigned char c, const char* entity) const {
  std::string_view text(entity);
  std::string_view ero = delim(Delim::ERO);
  std::string_view refc = delim(Delim::REFC);
  std::string_view cro = delim(Delim::CRO);
  bool numeric = text.substr(0, cro.size()) == cro;
  bool named = !numeric && text.size() > ero.size() + refc.size() && text.substr(0, ero.size()) == ero &&
               text.substr(text.size() - refc.size()) == refc;
  if (!named) return std::string(text);
  std::string_view name = text.substr(ero.size(), text.size() - ero.size() - refc.size());
  if (resolvesEntity(name)) return std::string(text);
  return numeric_char_ref(c);
}

// The length of a numeric character reference at `p` to a character above
// 255 ("&#8734;", or without its ";" as the parser keeps one written so),
// 0 when there is none.  The loader stores such a character of an
// attribute value in this form, which code page 1252 text can hold, so the
// writer passes it on as the reference it is.
size_t DocWriter::wideCharacterReference(const char* p) {
  if (p[0] != '&' || p[1] != '#') return 0;
  size_t n = 2;
  long code = 0;
  while (std::isdigit(static_cast<unsigned char>(p[n]))) {
    code = code * 10 + (p[n++] - '0');
    if (code > 0x10FFFF) return 0;  // the parser reads it as no character
  }
  if (n == 2 || code <= 255) return 0;
  return p[n] == ';' ? n + 1 : n;
}

// Appends the value as a literal that reads back as the same value.  Most
// values need neither a reference nor the other quote: they go in as they
// stand, quoted as quotedLiteral would quote them.  Answers whether the
// value went in so and holds no line end either.
bool DocWriter::appendAttributeLiteral(std::string& out, const char* value) const {
  if (!std::strpbrk(value, "&\"'\r\n")) {
    out += '"';
    out += value;
    out += '"';
    return true;
  }
  std::string text;
  for (const char* p = value; *p; ++p) {
    size_t wide = 0;
    if (*p != '&')
      text += *p;
    else if (no_ampersand_)
      text += ' ';
    else if ((wide = wideCharacterReference(p)) > 0 || (wide = resolvableEntityReference(p)) > 0) {
      text.append(p, wide);
      p += wide - 1;
    } else if (startsReference(p))
      text += markupCharacterReference('&', "amp");
    else
      text += '&';
  }
  out += quotedLiteral(text.c_str());
  return false;
}

// Each attribute is a piece "NAME=literal" (with the blank that follows
// it unless it is the last), written on the tag's line or, when it would
// pass the maximum, on a line of its own; the tag's name goes with the
// first piece unless that piece is long.
void DocWriter::writeAttributes(ElementNode* element, std::string& tag) {
  if (!doc_.rules) return;
  int start = doc_.rules->attributeStart(element->elementId());
  uint32_t count = element->attributeCount();
  // The name of attribute i; null when it is left out.
  auto kept_name = [&](uint32_t i) -> const char* {
    const char* name = doc_.rules->attributeName(start + element->pairAt(i).number);
    return name && !omitsAttribute(element, name) ? name : nullptr;
  };
  const char* next_name = nullptr;
  uint32_t next = 0;
  while (next < count && !(next_name = kept_name(next))) ++next;
  std::string& piece = attribute_piece_;
  // Line ends go inside the tag once its name is written; before it only
  // where a line end is a separator.
  bool before_tag = breaksHere() && inline_depth_ == 0;
  const ElementFacts* facts = factsOf(element);
  bool proper = facts && !facts->included;
  for (bool first = true; next < count; first = false) {
    const char* name = next_name;
    const char* value = element->valueAt(next);
    for (++next; next < count && !(next_name = kept_name(next));) ++next;
    piece.clear();
    bool in_tag = !first;
    if (first) {
      tag += ' ';
      long size = static_cast<long>(tag.size() - 1 + std::strlen(name) + std::strlen(value));
      // Where no line end may go before the tag, a long first piece
      // leaves its attribute for the next line.
      bool alone = !held_blank_ && column_ + size + 10 > max_line_length_ + 15;
      if (!before_tag && add_line_breaks_ && column_ + size + 4 > max_line_length_) alone = true;
      if (alone) {
        prepareText(tag.size(), proper);
        write(tag, true);
        in_tag = true;
      } else {
        piece = tag;
      }
      tag.clear();
    }
    piece += name;
    piece += '=';
    // A plain literal holds no line end: the column just moves on.
    bool plain = appendAttributeLiteral(piece, value);
    if (next < count) piece += ' ';
    bool passes = static_cast<long>(piece.size()) + column_ + 1 > max_line_length_;
    if (add_line_breaks_ && (in_tag || before_tag) && passes && !atIndentation()) newLine(false);
    prepareText(piece.size(), proper);
    if (plain)
      writeInLine(piece);
    else
      write(piece, true);
  }
}

// ---- leaving nodes ----

bool DocWriter::endNode(DocNode* node) {
  if (tracking_ && node == range_node_) {
    track_finished_ = true;
    return false;
  }
  if (ignored_ == node) ignored_ = nullptr;
  if (ignored_) return true;
  bool stops = false;  // tracking: the piece ends with this node's markup
  bool own_line = breaks_here_;
  ElementFacts* facts = facts_here_;  // the node's: the walk was in it
  // The end tag's line questions are the parent's (the walk is in it);
  // may-break-here stays the node's until its state is popped.
  if (!outer_states_.empty()) breaks_here_ = outer_states_.back().breaks;
  if (!(facts && facts->skipped)) {
    switch (node->nodeKind()) {
      case NodeKind::Comment:
      case NodeKind::PlainElement:
      case NodeKind::Element:
      case NodeKind::TablePart:
        leaveElement(node, facts, own_line);
        stops = true;
        break;
      case NodeKind::MarkedSection:
        leaveMarkedSection();
        stops = true;
        break;
      case NodeKind::Container:
      case NodeKind::Generated:
      case NodeKind::EntityRef:
      case NodeKind::CharRef:
      case NodeKind::Text:
      case NodeKind::ProcessingInstruction:
      case NodeKind::Root:
      case NodeKind::Typing:
      case NodeKind::Affix:
        break;
    }
    last_output_ = LastOutput::EndTag;
  }
  popNodeState();
  if (tracking_ && stops) {
    piece_.node = node;
    return false;
  }
  return true;
}

// facts: null for a comment.
void DocWriter::leaveElement(DocNode* node, ElementFacts* facts, bool own_line) {
  if (staysEmpty(node, facts)) {
    prepareText(0);
    return;
  }
  const char* name = facts ? facts->name : nodeName(node);
  bool comment = !facts && is_comment(node);
  if (inList(facts, name, ExportList::IndentTags) && indent_level_ > 0) --indent_level_;
  if (own_line && inline_depth_ == 0) {
    if (inList(facts, name, ExportList::NewLineBeforeEndTags) || line_break_pending_) {
      if (!atIndentation()) newLine(false);
      line_break_pending_ = text_written_ = false;
      held_blank_ = 0;
    } else if (blank_line_pending_ ||
               (!blank_line_written_ && inList(facts, name, ExportList::BlankLineBeforeEndTags))) {
      if (!atIndentation()) newLine(false);
      newLine(false);
      blank_line_pending_ = text_written_ = false;
      held_blank_ = 0;
    }
  }
  // A line end that ends the element's text is data, which the parser
  // would take for the element's last record end and drop: one more line
  // end goes before the end tag to be that one.  (CDATA and RCDATA text is
  // read back as it stands, and so is preformatted text by a reader that
  // keeps its line ends.)
  bool text_kept = (facts && (facts->content_type == static_cast<int>(DeclaredContent::Cdata) ||
                              facts->content_type == static_cast<int>(DeclaredContent::Rcdata))) ||
                   (!comment && preformattedLineEndsKept() && isPreformatted(node));
  if (!comment && !text_kept && (text_line_end_ || held_blank_ == '\r')) {
    prepareText(0);
    newLine(false);
  }
  text_line_end_ = false;
  // A line end right before the end tag is in the element's own content:
  // a separator only where that content is elements only.  In content
  // with data the indentation after it would read back as a blank.
  bool parent_breaks = breaks_here_;
  breaks_here_ = own_line;
  if (facts) {
    prepareText(facts->end_tag.size());
    writeInLine(facts->end_tag);  // write without breaks: the bytes and the column
  } else {
    std::string end = comment ? std::string(delim(Delim::COM)) + delim(Delim::MDC)
                              : std::string(delim(Delim::ETAGO)) + name + delim(Delim::TAGC);
    prepareText(end.size());
    write(end, true);
  }
  breaks_here_ = parent_breaks;
  blank_line_written_ = false;
  if (!may_break_here_ && inline_depth_ > 0) --inline_depth_;
  // Line ends after the tag are the parent's content (the walk is in it):
  // separators only where it holds elements only.
  own_line = (own_line || isBlock(node)) && breaksHere();
  if (own_line && inline_depth_ == 0 &&
      (!may_break_here_ || inList(facts, name, ExportList::BlankLineAfterEndTags))) {
    if (comment) {
      if (!atLineStart()) newLine(false);
      newLine(false);
      blank_line_written_ = true;
      text_written_ = false;
      held_blank_ = 0;
    } else {
      blank_line_pending_ = true;
    }
  } else if (own_line && inline_depth_ == 0 && inList(facts, name, ExportList::NewLineAfterEndTags)) {
    if (comment) {
      if (!atLineStart()) newLine(false);
    } else {
      line_break_pending_ = true;
    }
  }
  text_written_ = true;
}

void DocWriter::leaveMarkedSection() {
  std::string end = std::string(delim(Delim::MSC)) + delim(Delim::MDC);
  prepareText(end.size());
  write(end, true);
  text_written_ = true;
  if (inline_depth_ == 1) blank_line_pending_ = true;
  if (inline_depth_ > 0) --inline_depth_;
}

// ---- start and end ----

bool DocWriter::beginOutput() {
  if (tracking_ && track_started_) return true;  // the walk resumes
  track_started_ = true;
  install_writer_delimiters(doc_.declaration);
  breaks_here_ = breaksLine(node());
  facts_here_ = factsOf(node());
  maps_text_here_ = mapsText(node(), facts_here_);
  writeProlog();
  may_break_here_ = mayBreakFor(node(), facts_here_);
  return true;
}

void DocWriter::finishOutput(bool completed) {
  if (tracking_) {
    if (completed) track_finished_ = true;
    return;
  }
  if (range_export_ || column_ == 0 || !stream_) return;
  const char* name = stream_->displayName();
  if (name && *name) newLine(false);
}
