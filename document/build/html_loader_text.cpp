// The HTML loader's text: white space, character and entity references,
// server-script blocks, comments and the non-SGML regions.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "document/writer/char_entities.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_regions.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/text_node.h"
#include "document/build/utf8_import.h"
#include "libnvlocal/reg_exp.h"
#include "sgml/entity_table.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
// HTML's Latin-1 names of the characters 160 to 255.
const char* const kLatin1[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the loader's white-space collapsing would change the text: a tab or
// line end, or a blank after a blank.  -1 when it leaves it as it is.
std::int32_t first_collapsed(const char* text, std::int32_t length, bool lastSpace) {
  for (std::int32_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c > ' ') {
      lastSpace = false;
      continue;
    }
    if (c == '\t' || c == '\n' || c == '\r' || (c == ' ' && lastSpace)) return i;
    lastSpace = c == ' ';
  }
  return -1;
}

// A referenced character as the text it joins spells it: its UTF-8 bytes
// in a document read as UTF-8 (the decoder gives the code page 1252 byte
// back), else the byte; a lone high byte there would start a UTF-8
// sequence and be held, or eat the bytes after it.
std::string referenced_character(unsigned char byte, bool utf8) {
  if (!utf8) return std::string(1, static_cast<char>(byte));
  std::string out;
  append_cp1252_as_utf8(out, byte);
  return out;
}
}  // namespace

int html_latin1_char_code(const char* name) {
  if (!name) return 0;
  // Built once: every entity reference of a page asks.
  static const std::unordered_map<std::string_view, int> codes = [] {
    std::unordered_map<std::string_view, int> table;
    for (int i = 0; i < 96; ++i) table.emplace(kLatin1[i], 160 + i);
    for (auto [markup, code] : {std::pair{"lt", 60}, {"gt", 62}, {"amp", 38}, {"quot", 34}}) table.emplace(markup, code);
    return table;
  }();
  auto found = codes.find(name);
  return found == codes.end() ? 0 : found->second;
}

// ---- white space ----

void HtmlLoader::separatorText(const char* text) {
  if (!htmlRules()) return DocumentBuilder::separatorText(text);
  if (preformattedContext()) DocumentBuilder::appendText(text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0);
}

void HtmlLoader::appendText(const char* text, std::int32_t length) {
  // Most data has nothing to collapse: then it goes in as it is, whether
  // the point is preformatted or not, and the question needs no answer.
  // Other data goes in as it is up to the first change (say the line end
  // of a line of text), and collapsed from there on.
  if (!htmlRules()) return DocumentBuilder::appendText(text, length);
  lookUpIds();
  int c = currentElement();
  bool cellStart = pointStart() == 0 && c >= 0 && (c == id(TD) || c == id(TH));
  // A run of white space split over two pieces of data still gives one space.
  bool lastSpace = spaceBeforePoint();
  bool leadingBlankDropped = cellStart && length > 0 && text[0] == ' ';
  std::int32_t i = leadingBlankDropped ? 0 : first_collapsed(text, length, lastSpace);
  if (i < 0 || preformattedContext()) {
    DocumentBuilder::appendText(text, length);
    return;
  }
  appendCollapsed(text, length, i, lastSpace, cellStart);
}

void HtmlLoader::appendCollapsed(const char* text, std::int32_t length, std::int32_t i, bool lastSpace,
                                 bool cellStart) {
  std::string& piece = collapsed_;
  piece.assign(text, static_cast<std::size_t>(i));
  if (i > 0) {  // the unchanged part has single blanks only, and a cell's start lies behind
    lastSpace = text[i - 1] == ' ';
    cellStart = false;
  }
  while (i < length) {
    if (is_space(text[i])) {
      ++i;
      if (lastSpace || (cellStart && piece.empty())) continue;
      piece.push_back(' ');
      lastSpace = true;
      continue;
    }
    // A run that collapsing leaves alone: words with single blanks between
    // them (a blank after a word always stays), taken in one piece.
    std::int32_t run = i++;
    while (i < length && (!is_space(text[i]) || (text[i] == ' ' && text[i - 1] != ' '))) ++i;
    piece.append(text + run, static_cast<std::size_t>(i - run));
    lastSpace = text[i - 1] == ' ';
    cellStart = false;
  }
  if (!piece.empty()) appendRaw(piece);
}

bool HtmlLoader::spaceBeforePoint() const {
  DocNode* node = pointNode();
  std::uint32_t at = pointStart();
  if (!node || !node->hasText() || at == 0) return false;
  return static_cast<TextNode*>(node)->text().at(at - 1) == ' ';
}

// ---- references ----

void HtmlLoader::characterReference(int character, int isFunctionName, const char* text, int referenceEnd) {
  if (character == 0 || isFunctionName || !htmlRules()) {
    DocumentBuilder::characterReference(character, isFunctionName, text, referenceEnd);
    return;
  }
  int byte = character <= 255 ? character : cp1252_from_unicode(static_cast<std::uint32_t>(character));
  if (byte < 0) {  // a character code page 1252 lacks stays a reference
    DocumentBuilder::characterReference(character, 0, text, referenceEnd);
    return;
  }
  std::string one = referenced_character(static_cast<unsigned char>(byte), utf8Decoding());
  appendText(one.data(), static_cast<std::int32_t>(one.size()));
}

EntityDescription* HtmlLoader::entityReference(EntityDescription* entity, int referenceEnd) {
  if (!entity || entity->parameter || !entity->name) return nullptr;
  if (!htmlRules()) return DocumentBuilder::entityReference(entity, referenceEnd);
  SgmlParser& p = sgml_parser();
  if (int code = html_latin1_char_code(entity->name)) {
    std::string one = referenced_character(static_cast<unsigned char>(code), utf8Decoding());
    p.pushOwnedInputSource(one, true, false);
    return nullptr;
  }
  if (EntityTable::refIsSet(generalEntities()->refByName(entity->name)))
    return DocumentBuilder::entityReference(entity, referenceEnd);
  std::string kept = p.delimiter(Delim::ERO) + entity->name;
  if (referenceEnd == ';') kept += p.delimiter(Delim::REFC);
  appendText(kept.data(), static_cast<std::int32_t>(kept.size()));
  return nullptr;
}

// ---- server-script blocks ----

// A block starts with "<%"; its "<" may also come from "&lt", which the
// loader feeds back as input, while '%' is never fed back.  So only input
// with a '%' right after a '<' or close after an "&lt" (its reference end,
// ';' or a line end, between them) needs a look before each token; one
// pass for the rare '%' tells.
bool HtmlLoader::watchesTokens() {
  std::optional<std::string_view> input = wholeInput();
  if (!input) return true;
  constexpr std::size_t kReach = 6;  // "&lt" + "\r\n" fits, with room to spare
  for (std::size_t at = input->find('%'); at != std::string_view::npos; at = input->find('%', at + 1)) {
    if (at > 0 && (*input)[at - 1] == '<') return true;
    std::size_t from = at > kReach ? at - kReach : 0;
    if (input->substr(from, at - from).find("&lt") != std::string_view::npos) return true;
  }
  return false;
}

int HtmlLoader::prescanMarkup() {
  if (!htmlRules()) return 0;
  SgmlParser& p = sgml_parser();
  // Looked at, not read: read and pushed back, the characters would stand
  // before the input and slow every token after them.
  int after = 0;
  if (!p.peekAfterString("<", after) || after != '%') return 0;
  p.nextChar();
  auto block = std::make_unique<std::string>("<");
  block->reserve(4101);
  for (;;) {
    int ch = p.nextChar();
    if (ch < 0) break;
    block->push_back(static_cast<char>(ch));
    if (ch == '>' && block->size() >= 4 && (*block)[block->size() - 2] == '%') break;
  }
  scriptBlock_ = std::move(block);
  p.pushBackString(p.delimiter(Delim::PIO) + p.delimiter(Delim::PIC));
  return 14;
}

void HtmlLoader::processingInstruction(const char* text) {
  if (!scriptBlock_) {
    DocumentBuilder::processingInstruction(text);
    return;
  }
  std::unique_ptr<std::string> block = std::move(scriptBlock_);
  addProcessingInstruction(block->c_str(), "ASP");
}

// ---- comments and non-SGML regions ----

void HtmlLoader::comment() {
  if (!htmlRules()) return DocumentBuilder::comment();
  commentMade_ = false;
  if (region_) return;
  SgmlParser& p = sgml_parser();
  regionOffset_ = p.inputOffset() - p.lineFeedCount();
}

void HtmlLoader::commentText(const char* text) {
  if (!htmlRules()) return DocumentBuilder::commentText(text);
  std::string marked = std::string("<!--") + (text ? text : "");
  if (region_) {
    appendRaw(marked);
    regionState_ = region_pattern_matches(*region_->end, text) ? 2 : 1;
    return;
  }
  for (const NonSgmlRegion& entry : non_sgml_comment_table()) {
    if (!region_pattern_matches(*entry.start, text)) continue;
    ProcessingInstructionNode* node = new ProcessingInstructionNode();
    if (!checkNewNode(node)) return;
    node->setName(entry.tag.c_str());
    addNode(node, AddMode::Container);
    commentMade_ = true;
    region_ = &entry;
    regionState_ = 0;
    appendRaw(marked);
    if (region_pattern_matches(*entry.end, text)) regionState_ = 2;
    return;
  }
  if (!commentMade_) DocumentBuilder::comment();  // one node for all comments of a declaration
  commentMade_ = true;
  DocumentBuilder::commentText(text);
}

// The end of a comment declaration closes the node it made: the comment, or
// the region's when the region ends here.
void HtmlLoader::closeCurrentElement() {
  if (!htmlRules()) return DocumentBuilder::closeCurrentElement();
  if (!region_) {
    if (!commentMade_) DocumentBuilder::comment();
    commentMade_ = false;
    DocumentBuilder::closeCurrentElement();
    return;
  }
  appendRaw("-->");
  if (regionState_ == 2) {
    region_ = nullptr;
    leaveNode(pointNode());
    return;
  }
  copyRegionUntilNextComment();
}

// The raw text between the comments of a region, as read.
void HtmlLoader::copyRegionUntilNextComment() {
  SgmlParser& p = sgml_parser();
  std::string text;
  for (;;) {
    int c = p.nextChar();
    if (c < 0) {
      appendRaw(text);
      std::string detail = "Found comment matching '" + region_->startPattern +
                           "' which starts non-HTML.  Did not find comment matching '" + region_->endPattern +
                           "' which ends non-HTML.";
      p.sgmlError(sgml_err::kUnexpectedEndOfFile, detail);
      return;
    }
    text.push_back(static_cast<char>(c));
    if (text.size() >= 4 && text.compare(text.size() - 4, 4, "<!--") == 0) {
      text.resize(text.size() - 4);
      appendRaw(text);
      p.pushBackString("<!--");
      regionState_ = 1;
      return;
    }
  }
}
