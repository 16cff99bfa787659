/*
 * Searches for a piece of structure given by example, typed as markup or taken from a selection.
 * The example becomes a small template document, in which compileTemplate gives each node a record
 * of patterns for its own text, the text after it and its attributes. matchAt then walks the
 * template and the searched document side by side, with leading_ and trailing_ handling the texts
 * at the two open edges of the match. The patterns remember their last match, which
 * expandReplacement relies on, so it runs matchAt again before substituting.
 */
#include "document/search/structured_search_walker.h"

#include <algorithm>
#include <vector>

#include "document/build/attribute_pattern_list.h"
#include "document/build/document_builder_attributes.h"
#include "document/editing/markup_fragment.h"
#include "document/model/document.h"
#include "document/search/pattern_search_walker.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/reg_exp.h"
#include "libnvlocal/text_tokenizer.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

// A text pattern and the copy of the text it last ran on (its groups point
// into that copy).
struct StructuredSearchWalker::Pattern {
  std::unique_ptr<RegExp> regexp;
  std::string tried;
  bool matched = false;
};

struct StructuredSearchWalker::Record {
  // This and the next one are null where the example has no text, and any text is then accepted
  // there.
  std::unique_ptr<Pattern> own;
  std::unique_ptr<Pattern> following;
  std::unique_ptr<AttributePatternList> attributes;
};

namespace {

const DocNode* next_real_sibling(const DocNode* node) {
  node = node->next();
  while (node && is_affix_node(node)) node = node->next();
  return node;
}

const DocNode* first_real_child(const DocNode* node) {
  const DocNode* child = node->firstChild();
  while (child && is_affix_node(child)) child = child->next();
  return child;
}

// The node's own text: from its start (after a prefix affix) up to its
// first other child.
void own_text_range(const DocNode* node, uint32_t& from, uint32_t& to) {
  uint32_t hi = 0;
  search_range_of(node, from, hi);
  const DocNode* child = node->childAtOrAfter(from);
  // A suffix affix is a child too, so the text ends before it and hi is not needed.
  to = child ? child->index() : node->length();
}

// The text after the node in its parent up to the next sibling.
void following_text_range(const DocNode* node, uint32_t& from, uint32_t& to) {
  const DocNode* parent = node->parent();
  from = to = 0;
  if (!parent || !parent->hasText()) return;
  from = node->index() + 1;
  to = node->next() ? node->next()->index() : parent->length();
}

std::string raw_text(const DocNode* node, uint32_t from, uint32_t to) {
  if (!node->hasText() || from >= to) return std::string();
  return std::string(static_cast<const TextNode*>(node)->text().data() + from, to - from);
}

const char* entity_name(const DocNode* reference) {
  const DocNode* top = reference->root();
  if (!top || top->nodeKind() != NodeKind::Root) return nullptr;
  const Document* owner = static_cast<const DocRootNode*>(top)->owner();
  if (!owner) return nullptr;
  // The id is looked up in the table of the document owning this reference, which differs between
  // the template and the searched document. Matching therefore compares names, not ids.
  return owner->entities().nameAt(static_cast<const EntityRefNode*>(reference)->entityId());
}

}  // namespace

// Anchors the texts between tags, so that they must fill the whole stretch: "a<b>x</b>c" becomes
// "a$<b>^x$</b>^c". The outer ends stay open, so the match may begin and end in the middle of a
// text. "<b></b>" stays as it is and accepts any content text.
std::string convert_typed_example(const std::string& text, bool patternMatching) {
  std::string out;
  size_t caretAt = 0;  // the output's size right after an anchor put after a tag
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < n) {
      const char next = text[i + 1];
      if (next == '<' || next == '>') {
        out.push_back(next);
        ++i;
      } else if (patternMatching) {
        out.push_back(c);
        out.push_back(next);
        ++i;
      } else {
        // One literal backslash, for "\\" and for a backslash before any
        // other character.
        out += "\\\\";
        // Before any other character only the backslash is consumed, and the next round handles
        // that character itself: a typed "\$" gives two backslashes followed by "\$".
        if (next == '\\') ++i;
      }
      continue;
    }
    if (c == '<') {
      if (caretAt == out.size() && caretAt > 0) {
        // Nothing between two tags: no anchors, since an anchor pair there
        // would be parsed as text where the element may allow none.
        out.pop_back();
      } else if (i > 0 && !(patternMatching && !out.empty() && out.back() == '$')) {
        out.push_back('$');
      }
      const size_t close = text.find('>', i);
      if (close == std::string::npos) {
        out.append(text, i, std::string::npos);
        break;
      }
      out.append(text, i, close - i + 1);
      i = close;
      if (close + 1 < n && !(patternMatching && text[close + 1] == '^')) {
        out.push_back('^');
        caretAt = out.size();
      }
      continue;
    }
    // Escaped so that a typed character is not mistaken for an anchor written by this function.
    if (!patternMatching && (c == '$' || c == '^')) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string convert_selected_text(const std::string& text, bool patternMatching) {
  if (patternMatching) return text;
  std::string out;
  for (char c : text) {
    if (c == '$' || c == '^' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

StructuredSearchWalker::StructuredSearchWalker(Document* document) : SearchWalker(document) {}

StructuredSearchWalker::~StructuredSearchWalker() { dropTemplate(); }

// The records are keyed by template nodes, and leading_ and trailing_ point into the records, so
// all of them have to go together with the template.
void StructuredSearchWalker::dropTemplate() {
  records_.clear();
  leading_ = trailing_ = nullptr;
  failedText_.reset();
  failedAttributes_.reset();
  compiled_ = false;
  template_.reset();
}

const char* StructuredSearchWalker::errorMessage() const {
  if (failedText_ && failedText_->errorMessage()) return failedText_->errorMessage();
  if (failedAttributes_ && failedAttributes_->errorMessage()) return failedAttributes_->errorMessage();
  return SearchWalker::errorMessage();
}

bool StructuredSearchWalker::setPattern(const char* text) {
  dropTemplate();
  Document* searched = document();
  if (!searched || !text) return false;
  if (searched->rules()) {
    const std::string example = convert_typed_example(text, patternMatching_);
    template_.reset(parse_html_fragment_document(example.c_str(), *searched));
    if (!template_) return false;
  } else {
    // Without rules there are no tags to parse: the text goes unconverted into the root and
    // becomes the leading pattern alone.
    template_ = std::make_unique<Document>();
    CountedString string(text);
    static_cast<TextNode*>(template_->root())->setText(string);
  }
  return compileTemplate();
}

bool StructuredSearchWalker::useSelectionAsTemplate(const DocLocation& selection) {
  dropTemplate();
  Document* searched = document();
  if (!searched || !selection.node() || selection.isCaret()) return false;
  DocLocation range(selection);
  template_.reset(searched->copyRange(range, nullptr, nullptr));
  if (!template_ || !template_->root()) {
    template_.reset();
    return false;
  }
  anchorSelectedTexts(template_->root(), true);
  return compileTemplate();
}

// Children before their parents, each text segment becomes a pattern; the
// segments are rewritten from the last so that earlier offsets stay.
void StructuredSearchWalker::anchorSelectedTexts(DocNode* node, bool isRoot) {
  for (DocNode* child = node->firstChild(); child; child = child->next()) anchorSelectedTexts(child, false);
  if (!node->hasText()) return;
  auto* textNode = static_cast<TextNode*>(node);
  std::vector<std::pair<uint32_t, uint32_t>> segments;
  uint32_t from = 0;
  for (const DocNode* child = node->firstChild(); child; child = child->next()) {
    segments.emplace_back(from, child->index());
    from = child->index() + 1;
  }
  segments.emplace_back(from, node->length());
  const size_t count = segments.size();
  for (size_t k = count; k-- > 0;) {
    const auto [first, last] = segments[k];
    const std::string text = raw_text(node, first, last);
    std::string pattern = convert_selected_text(text, patternMatching_);
    bool caret = true;
    bool dollar = true;
    if (isRoot) {
      const bool childFollows = k + 1 < count;
      const bool childBefore = k > 0;
      // The selection's outer edges stay open, since it may begin or end within a text: "ab",
      // child, "cd" gives "ab$" and "^cd". An empty outer segment gets no anchor and so sets no
      // condition, while an empty one between two children becomes "^$" and demands that nothing
      // stands there. Below the root both anchors are put in every case.
      caret = childBefore && (childFollows || !text.empty());
      dollar = childFollows && (childBefore || !text.empty());
      if (count == 1) caret = dollar = false;
    }
    if (caret) pattern.insert(pattern.begin(), '^');
    if (dollar) pattern.push_back('$');
    if (pattern == text) continue;
    CountedString replacement(pattern.c_str());
    textNode->replaceText(first, last, replacement);
  }
}

bool StructuredSearchWalker::compileText(const std::string& text, std::unique_ptr<Pattern>& out) {
  out.reset();
  if (text.empty()) return true;
  auto regexp = std::make_unique<RegExp>(nullptr);
  regexp->ignore_case = !caseSensitive();
  regexp->pattern_syntax = patternMatching_;
  // The anchors and escapes the conversion wrote keep their meaning in a
  // literal text of a structured document.
  regexp->literal_anchors = document() && document()->rules() != nullptr;
  if (regexp->setPattern(text.c_str(), 1) == 0) {
    // Kept after the failure because errorMessage reads the message from it.
    failedText_ = std::move(regexp);
    return false;
  }
  out = std::make_unique<Pattern>();
  out->regexp = std::move(regexp);
  return true;
}

bool StructuredSearchWalker::compileTemplate() {
  records_.clear();
  leading_ = trailing_ = nullptr;
  compiled_ = false;
  DocNode* root = template_->root();
  const EditableRules* rules = template_->elementRules();
  for (DocNode* n = root; n; n = n->nextInTree()) {
    auto record = std::make_unique<Record>();
    if (n->nodeKind() == NodeKind::Element && rules) {
      const auto* element = static_cast<const ElementNode*>(n);
      if (element->attributeCount() > 0) {
        BuilderAttributeRules attributeRules(*rules);
        auto list = std::make_unique<AttributePatternList>(document(), n->elementId());
        list->setCaseSensitive(caseSensitive());
        for (uint32_t i = 0; i < element->attributeCount(); ++i) {
          if (!list->addPattern(element->attributeIndexAt(i, attributeRules), element->valueAt(i), patternMatching_)) {
            failedAttributes_ = std::move(list);
            return false;
          }
        }
        record->attributes = std::move(list);
      }
    }
    uint32_t from = 0;
    uint32_t to = 0;
    if (n->hasText()) {
      // Own text stops at the first child, and what stands between children belongs to the child
      // before it. In "a<b>x</b>c" the root owns "a", the element owns "x" and has "c" as its
      // following text, so no stretch is compiled twice.
      own_text_range(n, from, to);
      if (!compileText(raw_text(n, from, to), record->own)) return false;
    }
    following_text_range(n, from, to);
    if (n->parent() && !compileText(raw_text(n->parent(), from, to), record->following)) return false;
    records_[n] = std::move(record);
  }
  leading_ = records_[root]->own.get();
  if (DocNode* last = root->lastChild()) trailing_ = records_[last]->following.get();
  // Only the two edge texts can begin or end a match within a text, so only they get the
  // whole-word tokenizer. It is taken at compile time, whereas the case setting of the text
  // patterns is read again at each match.
  for (Pattern* p : {leading_, trailing_})
    if (p) p->regexp->words = words();
  compiled_ = true;
  return true;
}

StructuredSearchWalker::Record* StructuredSearchWalker::recordOf(const DocNode* node) {
  auto found = records_.find(node);
  return found == records_.end() ? nullptr : found->second.get();
}

bool StructuredSearchWalker::textMatches(Pattern* pattern, const DocNode* node, uint32_t from, uint32_t to,
                                         bool endIsEnd, long* start, long* end) {
  if (!pattern) return true;
  pattern->tried = raw_text(node, from, to);
  long s = 0;
  long e = 0;
  pattern->regexp->ignore_case = !caseSensitive();
  // The true says that the text begins at a segment start, which holds because own and following
  // texts begin at the node's start, after its prefix, or right after a child.
  pattern->matched = pattern->regexp->match(pattern->tried.c_str(), &s, &e, true, endIsEnd);
  if (start) *start = s;
  if (end) *end = e;
  return pattern->matched;
}

bool StructuredSearchWalker::sequencesMatch(const DocNode* pattern, const DocNode* node) {
  const DocNode* d = first_real_child(node);
  for (const DocNode* t = pattern->firstChild(); t; t = t->next()) {
    if (!d || !nodesMatch(t, d, true)) return false;
    d = next_real_sibling(d);
  }
  // Both sequences have to run out together: three children in the example do not match an element
  // with four. Affixes in the searched document are not counted.
  return d == nullptr;
}

bool StructuredSearchWalker::nodesMatch(const DocNode* pattern, const DocNode* node, bool checkFollowing) {
  Record* record = recordOf(pattern);
  if (!record) return false;
  const int kind = pattern->kind();
  bool ownText = false;
  if (pattern->isElement()) {
    if (!node->isElement() || node->elementId() != pattern->elementId()) return false;
    if (record->attributes) {
      // The cast to ElementNode below is made for these two node kinds alone; another node with
      // the right element id fails when the example asks for attributes.
      if (node->nodeKind() != NodeKind::Element && node->nodeKind() != NodeKind::TablePart) return false;
      if (!record->attributes->matchesAll(*static_cast<const ElementNode*>(node))) return false;
    }
    if (!sequencesMatch(pattern, node)) return false;
    ownText = true;
  } else if (kind == 11) {
    if (node->nodeKind() != NodeKind::MarkedSection || !sequencesMatch(pattern, node)) return false;
    ownText = true;
  } else if (kind == 7 || kind == 8) {
    if (node->kind() != kind) return false;
    ownText = true;
  } else if (kind == 4) {
    if (node->nodeKind() != NodeKind::EntityRef) return false;
    const char* a = entity_name(pattern);
    const char* b = entity_name(node);
    if (!a || !b || std::string(a) != b) return false;
  } else if (kind == 5) {
    if (node->nodeKind() != NodeKind::CharRef) return false;
    if (static_cast<const CharRefNode*>(pattern)->code() != static_cast<const CharRefNode*>(node)->code())
      return false;
  } else {
    return false;
  }
  uint32_t from = 0;
  uint32_t to = 0;
  if (ownText && record->own) {
    if (!node->hasText()) return false;
    own_text_range(node, from, to);
    if (!textMatches(record->own.get(), node, from, to, true)) return false;
  }
  // Off for the last top-level node of the example, because the match may end within the text
  // after it; matchAt tests that text through trailing_.
  if (checkFollowing && record->following) {
    following_text_range(node, from, to);
    if (!textMatches(record->following.get(), node->parent(), from, to, true)) return false;
  }
  return true;
}

bool StructuredSearchWalker::matchAt() {
  DocNode* n = node();
  if (!n || !template_) return false;
  const uint32_t pos = start();
  const uint32_t rangeEnd = std::min(end(), n->length());
  if (pos > rangeEnd) return false;
  const DocNode* first = n->childAtOrAfter(pos);
  while (first && is_affix_node(first)) first = first->next();
  if (first && first->index() >= rangeEnd) first = nullptr;
  const DocNode* top = template_->root()->firstChild();
  const DocNode* d = first;
  const DocNode* last = nullptr;
  for (const DocNode* t = top; t; t = t->next()) {
    if (!d || d->index() >= rangeEnd) return false;
    if (!nodesMatch(t, d, t->next() != nullptr)) return false;
    last = d;
    d = next_real_sibling(d);
  }
  uint32_t matchStart = pos;
  uint32_t matchEnd = pos;
  // The leading text may use only what lies before the first child. With pos 2, a child at 6 and a
  // range end of 9 the pattern sees 2 to 6.
  const uint32_t textEnd = first ? first->index() : rangeEnd;
  if (leading_) {
    if (!n->hasText()) return false;
    leading_->tried = raw_text(n, pos, textEnd);
    long s = 0;
    long e = 0;
    leading_->regexp->ignore_case = !caseSensitive();
    // A search can resume in the middle of a text, where "^" must not hold, so the start is
    // checked here instead of being taken for granted.
    leading_->matched = leading_->regexp->match(leading_->tried.c_str(), &s, &e, isSegmentStart(n, pos),
                                               top != nullptr || first == nullptr);
    if (!leading_->matched) return false;
    // The leading text has to touch the first child: with pos 2 and the child at 6, e must be 4.
    if (top && pos + static_cast<uint32_t>(e) != textEnd) return false;
    matchStart = pos + static_cast<uint32_t>(s);
    matchEnd = top ? last->index() + 1 : pos + static_cast<uint32_t>(e);
  } else if (top) {
    // Text before the first child is skipped, not matched: from pos 0 with the child at 5 the
    // match starts at 5.
    matchStart = first->index();
    matchEnd = last->index() + 1;
  } else {
    return false;  // an empty example finds nothing
  }
  if (trailing_ && last) {
    uint32_t from = 0;
    uint32_t to = 0;
    following_text_range(last, from, to);
    long s = 0;
    long e = 0;
    if (!textMatches(trailing_, n, from, to, last->next() == nullptr, &s, &e)) return false;
    // Extends the match into the text after the last node: with that node at 5 the text begins at
    // 6, and an e of 2 ends the match at 8.
    if (n->hasText()) matchEnd = from + static_cast<uint32_t>(e);
  }
  // The trailing text is read up to the next sibling, even past the searched range, so a match
  // reaching beyond the range is refused only here.
  if (matchEnd > rangeEnd || matchStart < pos) return false;
  set(matchStart, matchEnd, n);
  return true;
}

std::string StructuredSearchWalker::substituteThrough(const std::string& text) {
  std::string result = text;
  auto substitute = [&result](Pattern* p) {
    // Works on the result of the substitutions before it, so the order of the walk matters; a
    // pattern that did not match changes nothing.
    if (p && p->matched) result = p->regexp->substitute(result.c_str(), false);
  };
  DocNode* root = template_->root();
  substitute(leading_);
  // Document order: entering a node its attribute list and own text, leaving
  // it its following text.
  for (const DocNode* child = root->firstChild(); child;) {
    Record* record = recordOf(child);
    if (record && record->attributes) result = record->attributes->substituteAll(result);
    if (record) substitute(record->own.get());
    if (child->firstChild()) {
      child = child->firstChild();
      continue;
    }
    // Leave nodes until one has a next sibling.
    while (child && child != root) {
      // Reached once a node's content is done. For the last top-level node this is the trailing
      // pattern, which therefore needs no step of its own after the loop.
      if (Record* r = recordOf(child)) substitute(r->following.get());
      if (child->next()) {
        child = child->next();
        break;
      }
      child = child->parent();
    }
    if (child == root) break;
  }
  return result;
}

std::string StructuredSearchWalker::expandReplacement(const char* text) {
  const std::string replacement = text ? text : "";
  // Without pattern matching the replacement is literal, and "&" and backslashes in it stay as
  // typed.
  if (!patternMatching_ || !template_ || !node()) return replacement;
  // The patterns run once more over this match, so that their last matches
  // are its parts.
  DocNode* n = node();
  // Saved because matchAt reads the range as the stretch to search and overwrites it on success.
  const uint32_t s = start();
  const uint32_t e = end();
  matchAt();
  set(s, e, n);
  std::string markup;
  {
    MemoryStream stream(128);
    // The match is written out as markup, so "&" in the replacement brings back its tags as well
    // as its text.
    DocLocation range(n, s, e);
    DocWriter writer(range);
    writer.writeTo(stream);
    markup.assign(stream.data(), stream.length());
  }
  std::string result = substituteThrough(expand_match_references(replacement.c_str(), markup));
  std::vector<char> buffer(result.begin(), result.end());
  buffer.push_back('\0');
  // Has to come last: the doubled backslashes of the matched markup must survive the substitutions
  // and become single ones only now. It works in place on a NUL-terminated text, hence the copy
  // into a buffer.
  unescape_pattern_text(buffer.data());
  return buffer.data();
}
