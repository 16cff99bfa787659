// TextRunSearch: the search of the caret's word moves for a regular
// expression (".+", or "." to step over one character) in the text a view
// shows, forward or backward from a place.
//
// The search walks the document from the place (DocLocation::scanText):
// forward through each run of text after it, backward through each run
// before it, up to the end or the start of the document.  A run is the
// text of one node between two of its children, cut at the place in the
// run where the search begins.  Hidden nodes, affixes and nodes whose
// text the view does not show are passed over.  In each run the pattern
// is matched (RegExp): forward the first match, backward the last one; the
// first run with a match gives the found range.  With whole words a match
// begins at a word start and ends at a word end of its run
// (word_char_test.h).
#pragma once

#include <cstdint>

#include "commands/caret/word_char_test.h"
#include "document/tree/doc_location.h"
#include "libnvlocal/reg_exp.h"

class CaretView;

class TextRunSearch : public DocLocation {
 public:
  explicit TextRunSearch(const CaretView* view);

  // False when the pattern does not compile.
  bool setPattern(const char* pattern);
  void setBackward(bool on) { backward_ = on; }
  void setWholeWords(bool on) { pattern_.words = on ? &words_ : nullptr; }
  // The place the next search starts from.
  void startAt(DocNode* node, uint32_t offset);
  // True when a match was found; the found range then holds it.
  bool search();

  DocNode* foundNode() const { return foundNode_; }
  uint32_t foundStart() const { return foundStart_; }
  uint32_t foundEnd() const { return foundEnd_; }

 protected:
  bool onTextRun(const char* text, uint32_t length) override;
  int onEnterNode(DocNode* node) override;

 private:
  const CaretView* view_;
  RegExp pattern_;
  WordCharTokenizer words_;
  bool backward_ = false;
  DocNode* foundNode_ = nullptr;
  uint32_t foundStart_ = 0;
  uint32_t foundEnd_ = 0;
};
