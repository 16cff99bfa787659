/*
 * Reads the search options and lists the matches of a search over a whole document. The parsed
 * options choose and set up a SearchWalker, which then moves through the document from the root,
 * each new match adding one line to the listing.
 */
#include "tools/proof/proof_find.h"

#include <memory>

#include "document/model/document.h"
#include "document/search/search_node_path.h"
#include "document/search/search_walker.h"
#include "document/search/search_walker_kinds.h"
#include "document/tree/doc_root_node.h"

bool parse_proof_find_options(const std::string& text, ProofFindOptions& options) {
  size_t at = 0;
  while (at < text.size()) {
    // The text after "find-in=" runs to the end, commas included: "case,find-in=a,b" turns case on
    // and sets findIn to "a,b".
    if (text.compare(at, 8, "find-in=") == 0) {
      options.findIn = text.substr(at + 8);
      return true;
    }
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string word = text.substr(at, comma - at);
    if (word == "case") options.caseSensitive = true;
    else if (word == "words") options.wholeWords = true;
    else if (word == "nopatterns") options.patterns = false;
    else if (!word.empty()) return false;
    // With no comma left, `comma` is the text's size, so this steps past the end and the loop
    // stops.
    at = comma + 1;
  }
  return true;
}

bool list_matches(Document& document, const std::string& text, const ProofFindOptions& options,
                  std::string& listing, std::string& error) {
  std::unique_ptr<SearchWalker> walker = make_search_walker_of_kind(options.kind, &document, options.patterns);
  if (!walker) {
    error = "unknown kind " + options.kind;
    return false;
  }
  walker->setWrap(false);
  walker->setCaseSensitive(options.caseSensitive);
  walker->setWholeWords(options.wholeWords);
  // The Find In text is set first, and if it is refused the find text is not tried, so the message
  // belongs to the text that failed.
  if (!walker->setFindInText(options.findIn.c_str()) || !walker->setFindText(text.c_str())) {
    const char* message = walker->errorMessage();
    error = message ? message : "the find text was refused";
    if (walker->errorOffset() >= 0) error += " at offset " + std::to_string(walker->errorOffset());
    return false;
  }
  walker->set(0, 0, document.root());
  const DocNode* lastNode = nullptr;
  uint32_t lastStart = 0;
  uint32_t lastEnd = 0;
  // Finding nothing is no error: the listing stays as it was and the answer is true.
  while (walker->findNext()) {
    // An empty match found again at the same place ends the walk.
    if (walker->node() == lastNode && walker->start() == lastStart && walker->end() == lastEnd) break;
    lastNode = walker->node();
    lastStart = walker->start();
    lastEnd = walker->end();
    listing += search_node_path(walker->node(), document) + "\t" + std::to_string(walker->start()) + "\t" +
               std::to_string(walker->end()) + "\t" +
               search_text_of_range(walker->node(), walker->start(), walker->end()) + "\n";
  }
  return true;
}
