// proof find: every match of a forward search without wrap over a document,
// one line each: the node's path, start and end offsets in the node, and the
// text matched (code page 1252; the caller converts).
#pragma once

#include <string>
#include <vector>

class Document;

struct ProofFindOptions {
  std::string kind = "text";  // text, regexp, sgml, *old-style-text*, *old-style-regexp*
  bool caseSensitive = false;
  bool wholeWords = false;
  bool patterns = true;  // the old-style and sgml kinds
  std::string findIn;
};

// Reads "case,words,nopatterns,find-in=TEXT" (any order, the find-in text
// running to the end); false on an unknown word.
bool parse_proof_find_options(const std::string& text, ProofFindOptions& options);

// The listing; false (with the walker's error in `error`) when the find
// text or the Find In text was refused.
bool list_matches(Document& document, const std::string& text, const ProofFindOptions& options,
                  std::string& listing, std::string& error);
