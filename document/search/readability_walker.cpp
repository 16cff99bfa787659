/*
 * Gathers figures about a document in one of two modes, readability or statistics, chosen by the
 * entry method and kept in readability_. Both modes clear the counters and scan a range; the node
 * and text hooks add to the counters, and the finish step derives ratios from them. Readability
 * leaves out comments, processing instructions, ignored sections and excluded elements, and counts
 * sentences and syllables. Statistics counts nodes by kind instead, along with characters. Words
 * are counted in both.
 */
#include "document/search/readability_walker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "document/editing/document_services.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/node_kinds.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/text_tokenizer.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

namespace {

// The entity a reference stands for: an undefined one stands for the
// document's default entity.
uint16_t effective_entity(const EntityTable& table, uint16_t id) {
  if (table.isUndefined(id) && table.defaultIndex() != EntityTable::kNone) return table.defaultIndex();
  return id;
}

// A null end means the text is NUL-terminated, as entity texts are passed; text runs come with an
// explicit end.
bool at_end(const char* p, const char* end) { return end ? p >= end : *p == '\0'; }

}  // namespace

ReadabilityWalker::ReadabilityWalker(Document* document)
    : DocLocation(document ? document->root() : nullptr), document_(document),
      tokenizer_(std::make_unique<TextTokenizer>()) {}

ReadabilityWalker::~ReadabilityWalker() = default;

bool ReadabilityWalker::run(bool selection, const uint16_t* exclusions, uint32_t count) {
  readability_ = true;
  count = std::min(count, kMaxExclusions);
  // A null list gives an empty range here whatever the count says, so nothing is excluded.
  exclusions_.assign(exclusions, exclusions ? exclusions + count : exclusions);
  // With `selection` true the range already set in this location is walked as it stands.
  if (!selection && document_) selectContent(document_->root());
  return walk();
}

bool ReadabilityWalker::runStatistics() {
  readability_ = false;
  exclusions_.clear();
  if (document_) selectContent(document_->root());
  return walk();
}

bool ReadabilityWalker::walk() {
  reset();
  if (!node()) return true;
  // An empty range is no walk at all: the finish still runs, on zeros.
  if (isCaret()) {
    onScanEnd(true);
    return true;
  }
  scanText(true, false, true, true);
  // The scan's own result is not used: failed_ tells a syllable count that failed from a walk that
  // ran through.
  return !failed_;
}

void ReadabilityWalker::reset() {
  failed_ = false;
  seen_.reset();
  characters_ = syllables_ = words_ = sentences_ = lines_ = 0;
  markedSections_ = comments_ = processingInstructions_ = characterReferences_ = 0;
  elements_ = elementCharacters_ = parameterEntities_ = 0;
  externalEntities_ = externalDataEntities_ = internalEntities_ = entitiesDefined_ = elementTypesUsed_ = 0;
  syllablesPerWord_ = wordsPerSentence_ = readingGrade_ = 0;
  charactersPerElement_ = elementTypesUsedPercent_ = 0;
}

bool ReadabilityWalker::onScanStart() { return true; }

bool ReadabilityWalker::isExcluded(int element) const {
  // The sign test keeps an id of -1 from being cast to 65535 and compared with the list as if it
  // were a real element.
  return element >= 0 && std::find(exclusions_.begin(), exclusions_.end(), static_cast<uint16_t>(element)) !=
                             exclusions_.end();
}

int ReadabilityWalker::onEnterNode(DocNode* node) {
  const NodeKind kind = node->nodeKind();
  if (!readability_) {
    // Counting comes before the answer is chosen, so in this mode ignored sections and comments
    // are counted and also entered.
    countStatistics(node);
  } else {
    if (kind == NodeKind::Comment || kind == NodeKind::ProcessingInstruction) return walk_answer::kPass;
    if (kind == NodeKind::MarkedSection &&
        ms_status_has(static_cast<MarkedSectionNode*>(node)->effectiveStatus(), ms_status::kIgnore))
      return walk_answer::kPass;
    if (node->isElement() && isExcluded(node->elementId())) return walk_answer::kPass;
  }
  if (kind == NodeKind::EntityRef && document_) {
    const EntityTable& table = document_->entities();
    uint16_t id = effective_entity(table, static_cast<EntityRefNode*>(node)->entityId());
    if (table.isInternal(id)) {
      // The entity's text goes straight to countText(), so it adds words, and in a readability run
      // sentences and syllables, but no characters.
      const char* text = table.text(id);
      if (text && !countText(text, nullptr)) return walk_answer::kStop;
    }
    return walk_answer::kPass;
  }
  return walk_answer::kDescend;
}

void ReadabilityWalker::countStatistics(DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::EntityRef: {
      if (!document_) break;
      const EntityTable& table = document_->entities();
      int kind = table.kind(effective_entity(table, static_cast<EntityRefNode*>(node)->entityId()));
      // Each reference counts once, under the first kind that fits, and repeated references to one
      // entity count again.
      if (EntityTable::isInternalKind(kind)) ++internalEntities_;
      else if (EntityTable::isExternalDataKind(kind)) ++externalDataEntities_;
      else if (EntityTable::isExternalKind(kind)) ++externalEntities_;
      break;
    }
    case NodeKind::CharRef: ++characterReferences_; break;
    case NodeKind::Comment: ++comments_; break;
    case NodeKind::ProcessingInstruction: ++processingInstructions_; break;
    case NodeKind::MarkedSection:
      ++markedSections_;
      parameterEntities_ += static_cast<int32_t>(static_cast<MarkedSectionNode*>(node)->parameterCount());
      break;
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::TablePart: {
      ++elements_;
      int id = node->elementId();
      // An element whose id falls outside the table still counts in elements_, but not as a type
      // used. The bit makes the second and later elements of a type leave elementTypesUsed_ alone.
      if (id >= 0 && id < kSeenTableSize && !seen_.test(static_cast<size_t>(id))) {
        seen_.set(static_cast<size_t>(id));
        ++elementTypesUsed_;
      }
      break;
    }
    default: break;
  }
}

bool ReadabilityWalker::onTextRun(const char* text, uint32_t length) {
  if (!readability_) {
    characters_ += static_cast<int32_t>(length);
    // Only text directly inside an element counts here; text whose node is a marked section goes
    // into characters_ alone.
    if (node() && node()->isElement()) elementCharacters_ += static_cast<int32_t>(length);
  }
  return countText(text, text + length);
}

bool ReadabilityWalker::countText(const char* text, const char* end) {
  const TextTokenizer& t = *tokenizer_;
  if (readability_) {
    // Each search resumes one character past the last mark, which keeps the loop moving. Text
    // without an end mark adds no sentence.
    for (const char* p = text; !at_end(p, end);) {
      const char* mark = t.sentenceEnd(p, end);
      if (!mark) break;
      ++sentences_;
      p = mark + 1;
    }
  }
  auto count_word = [&](const char* word) {
    ++words_;
    if (!readability_) return true;
    int syllables = countSyllables(word, end);
    if (syllables < 0) {
      failed_ = true;
      // A false result travels up through onTextRun() or becomes kStop in onEnterNode(), and
      // walk() then reports the failure.
      return false;
    }
    syllables_ += syllables;
    return true;
  };
  // A word that begins at the very first character is counted here, and the loop below adds the
  // starts that follow.
  if (!at_end(text, end) && t.isWordCharAt(text, text, end) && !count_word(text)) return false;
  for (const char* p = t.nextWordStart(text, end); p; p = t.nextWordStart(p, end))
    if (!count_word(p)) return false;
  return true;
}

int ReadabilityWalker::countSyllables(const char* word, const char* end) {
  const char* q = word;
  while (!at_end(q, end) && tokenizer_->isWordCharAt(word, q, end)) ++q;
  // A copy of its own: the document's text is never cut.
  const std::string copy(word, static_cast<size_t>(q - word));
  if (copy.empty()) return 0;
  if (SyllableBreaks breaks = document_services().proofing.syllableBreaks) {
    int found = breaks(copy.c_str());
    if (found < 0) return -1;
    // The service reports breaks between syllables, so 2 breaks make 3 syllables. An answer of 0
    // falls through to the estimate below, as when no service is installed.
    if (found > 0) return 1 + found;
  }
  // One syllable for every four bytes, rounded up: 4 bytes give 1, 5 give 2 and 9 give 3.
  return static_cast<int>((copy.size() + 3) / 4);
}

void ReadabilityWalker::onScanEnd(bool) {
  if (readability_) finishReadability();
  else finishStatistics();
}

void ReadabilityWalker::finishReadability() {
  // The ratios keep the zeros from reset() when there is nothing to divide by; with words but no
  // sentences only syllablesPerWord_ is set.
  if (words_ <= 0) return;
  syllablesPerWord_ = static_cast<double>(syllables_) / words_;
  if (sentences_ <= 0) return;
  wordsPerSentence_ = static_cast<double>(words_) / sentences_;
  // The Flesch-Kincaid grade level. With 100 words, 150 syllables and 5 sentences it is 11.8 * 1.5
  // + 0.39 * 20 - 15.59 = 9.91.
  readingGrade_ = 11.8 * syllablesPerWord_ + 0.39 * wordsPerSentence_ - 15.59;
}

void ReadabilityWalker::finishStatistics() {
  const EditableRules* rules = document_ ? document_->elementRules() : nullptr;
  if (!rules) return;
  if (elements_ > 0) {
    charactersPerElement_ = static_cast<double>(elementCharacters_) / elements_;
    // 30 types used out of 120 declared give 25 percent.
    if (rules->elementCount() > 0)
      elementTypesUsedPercent_ = static_cast<double>(elementTypesUsed_) / rules->elementCount() * 100;
  }
  const EntityTable& table = document_->entities();
  // These are counted from the table, so an entity that is declared but not referenced counts too.
  for (uint16_t i = table.first(); table.isValidIndex(i); i = table.next(i))
    if (table.isLocal(i) && !table.isUndefined(i) && !table.isDefaultEntity(i)) ++entitiesDefined_;
}

std::string readability_ratio_text(double value) {
  char buffer[64];
  // The number is padded to 11 places, so the leading spaces are cut next, and then a final ".0":
  // 12.34 gives "12.3" and 9.96, rounded to "10.0", gives "10".
  std::snprintf(buffer, sizeof buffer, "%11.1f", value);
  std::string text(buffer);
  text.erase(0, text.find_first_not_of(' '));
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::string element_usage_text(int32_t used, double percent) {
  if (used <= 0) return "0";
  // 30 types at 25.0 percent read "30 (25%)".
  return std::to_string(used) + " (" + readability_ratio_text(percent) + "%)";
}
