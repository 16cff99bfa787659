// TypingRunCursor: while a typing run is open, the document window's link
// to the main view, which it tells of every character typed or erased and
// of the end of the run, so that only the changed line is laid out again.
#pragma once

#include <cstdint>

class DocLocation;
class DocNode;
class ViewWindow;

class TypingRunCursor {
 public:
  explicit TypingRunCursor(ViewWindow* view) : view_(view) {
    for (signed char& a : answers_) a = -1;
  }

  // The run opened at the place (its marks went in).
  void textChanged(DocNode* node, uint32_t offset);
  void charTyped(DocNode* node, uint32_t offset);
  // The character erased at the offset.
  void charErased(DocNode* node, uint32_t offset, int character);
  // The run closed; `range` covers the text it typed, its marks stood
  // right after it.
  void runEnded(const DocLocation& range);
  ViewWindow* view() const { return view_; }

  // What the rules answered for a character typed in this run (-1: not
  // asked yet).  Text typed in the run does not change the answer for
  // the next character, so each character is asked about once per run.
  int typingAnswer(unsigned char character) const { return answers_[character]; }
  void setTypingAnswer(unsigned char character, bool allowed) { answers_[character] = allowed ? 1 : 0; }

 private:
  ViewWindow* view_;
  signed char answers_[256];
};
