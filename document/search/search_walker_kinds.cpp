/*
 * Makes the walker that an exactly spelled, lower-case kind name stands for and hands its
 * ownership to the caller.
 */
#include "document/search/search_walker_kinds.h"

#include "document/search/old_style_search_walker.h"
#include "document/search/pattern_search_walker.h"
#include "document/search/structured_search_walker.h"
#include "document/search/text_search_walker.h"

std::unique_ptr<SearchWalker> make_search_walker_of_kind(std::string_view kind, Document* document,
                                                         bool patternMatching) {
  if (kind == "text") return std::make_unique<TextSearchWalker>(document);
  if (kind == "regexp") {
    auto walker = std::make_unique<PatternSearchWalker>(document);
    // Pattern matching is passed on for this kind and sgml alone. The text kind ignores the
    // argument, and so do the two old-style kinds, whose own constructor flag is fixed by the
    // name.
    walker->setPatternMatching(patternMatching);
    return walker;
  }
  if (kind == "sgml") {
    auto walker = std::make_unique<StructuredSearchWalker>(document);
    walker->setPatternMatching(patternMatching);
    return walker;
  }
  if (kind == "*old-style-text*") return std::make_unique<OldStyleSearchWalker>(document, false);
  if (kind == "*old-style-regexp*") return std::make_unique<OldStyleSearchWalker>(document, true);
  return nullptr;
}
