/*
 * Splits a Find text into an optional leading tag or entity reference and a remaining expression,
 * then searches with both. setPattern() parses the head, puts an element into the find-in chain or
 * remembers an entity's id, and compiles the rest. matchAt() looks for the reference when an id is
 * held and otherwise leaves the work to the base class. Errors come from the tag first, then from
 * the base class.
 */
#include "document/search/old_style_search_walker.h"

#include <string>

#include "document/editing/tag_string_parser.h"
#include "document/tree/doc_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/reg_exp.h"

OldStyleSearchWalker::OldStyleSearchWalker(Document* document, bool patternMatching)
    : PatternSearchWalker(document) {
  setPatternMatching(patternMatching);
}

OldStyleSearchWalker::~OldStyleSearchWalker() = default;

const char* OldStyleSearchWalker::errorMessage() const {
  return tagError_ ? tagError_ : PatternSearchWalker::errorMessage();
}

long OldStyleSearchWalker::errorOffset() const {
  if (tagError_) return tagErrorOffset_;
  const long offset = PatternSearchWalker::errorOffset();
  // A pattern error counts from the Find text's start, the tag included.
  return offset >= 0 && regexp().errorMessage() ? offset + static_cast<long>(tagLength_) : offset;
}

bool OldStyleSearchWalker::setPattern(const char* text) {
  if (tagInChain_) {
    // The tag of an earlier Find text leaves the chain: back to the Find In
    // text alone.
    const std::string findIn = findInText() ? findInText() : "";
    setFindInText(findIn.c_str());
    tagInChain_ = false;
  }
  tagError_ = nullptr;
  tagErrorOffset_ = -1;
  tagLength_ = 0;
  entityId_ = -1;
  tag_ = std::make_unique<TagStringParser>(document());
  tag_->optionA = isPatternMatching() ? 1 : 0;
  tag_->optionB = caseSensitive() ? 1 : 0;
  // A negative result is an error, 0 means no leading tag, and a positive one is the number of
  // characters the tag takes up.
  const int read = tag_->parse(text, false, true);
  if (read < 0) {
    tagError_ = tag_->errorMessage();
    tagErrorOffset_ = tag_->errorOffset();
    return false;
  }
  tagLength_ = static_cast<size_t>(read);
  if (read > 0) {
    TagStringItem* item = tag_->newestItem();
    if (item->isEntity()) {
      if (item->entityDefined()) entityId_ = item->entity().localIndex;
    } else {
      // The element becomes the innermost condition of the find-in chain.
      const std::string tag(text, tagLength_);
      // Set before the parse, so that even a tag the chain refuses is cleared by the next
      // setPattern().
      tagInChain_ = true;
      if (ensureFindInChain().parse(tag.c_str(), false, false) < 0) {
        tagError_ = findInChain()->errorMessage();
        tagErrorOffset_ = findInChain()->errorOffset();
        return false;
      }
    }
  }
  const char* rest = text + tagLength_;
  // For "<P>abc" the length is 3 and "abc" is compiled. For "<P>" alone nothing is compiled and
  // the result is still true, while an empty Find text gives false.
  setTemplateOnly(tagLength_ > 0 && !*rest && entityId_ < 0);
  if (!*rest) return tagLength_ > 0;
  return compile(rest);
}

bool OldStyleSearchWalker::matchAt() {
  if (entityId_ < 0) return PatternSearchWalker::matchAt();
  DocNode* n = node();
  if (!n) return false;
  // Only the first child at or after the range start is tested; another kind of child there fails
  // this try. A reference fills one position, so a child at index 7 gives the match 7 to 8.
  DocNode* child = n->childAtOrAfter(start());
  if (!child || child->index() >= end() || child->nodeKind() != NodeKind::EntityRef) return false;
  if (static_cast<const EntityRefNode*>(child)->entityId() != static_cast<uint16_t>(entityId_)) return false;
  set(child->index(), child->index() + 1, n);
  return true;
}

std::string OldStyleSearchWalker::expandReplacement(const char* text) {
  const std::string replacement = text ? text : "";
  if (!isPatternMatching()) return replacement;
  // The matched text, copied; the expression's groups are taken from it.
  rematchCurrent();
  std::string result = expand_match_references(replacement.c_str(), triedText());
  if (hasFindTag() && entityId_ < 0 && findInChain())
    if (TagStringItem* item = findInChain()->newestItem()) result = item->substitute(result);
  // The groups come from the match made by rematchCurrent() above, so no other match may run in
  // between.
  return regexp().substitute(result.c_str(), true);
}
