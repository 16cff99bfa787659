// The document's typing run (see document.h).
#include <cassert>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/text_node.h"

// Opens a run with two adjacent markers; a non-null runFirst_ means a run is open. The second
// marker goes in first: at offset 5 it lands at 5, and the first marker, inserted at 5 too, pushes
// it to 6.
uint32_t Document::beginTypingRun(DocNode* node, uint32_t offset) {
  assert(!runFirst_ && node && node->hasText() && offset <= node->length());
  auto* second = new TypingNode();
  DocLocation at(node, offset, offset);
  insertNodeAt(at, second);
  auto* first = new TypingNode();
  DocLocation before(node, offset, offset);
  insertNodeAt(before, first);
  runFirst_ = first;
  runSecond_ = second;
  runStart_ = offset;
  runCount_ = 0;
  return second->index() - first->index();
}

DocNode* Document::runNode() const { return runFirst_ ? runFirst_->parent() : nullptr; }

// Answers 0 both with no run and for a run at the node's start; runNode tells them apart.
uint32_t Document::runPosition() const { return runFirst_ ? runFirst_->index() : 0; }

// Inserting at the first marker's index pushes the marker along, so the next character lands
// behind this one.
uint32_t Document::typeInRun(char character) {
  assert(runFirst_ && character != '\0');
  const char text[2] = {character, '\0'};
  DocLocation at(runFirst_->parent(), runFirst_->index(), runFirst_->index());
  insertTextAt(at, text);
  ++runCount_;
  setValidated(false);
  return 0;
}

// Answers the erased character, or -1 if none could be erased. passedStart turns false just when
// the character stood there before the run.
int Document::backspaceInRun(bool& passedStart) {
  assert(runFirst_);
  passedStart = true;
  DocNode* node = runFirst_->parent();
  uint32_t at = runFirst_->index();
  if (at == 0) return -1;
  char erased = static_cast<TextNode*>(node)->text().data()[at - 1];
  if (erased == '\0') return -1;  // a child stands there, not text
  DocLocation range(node, at - 1, at);
  deleteAt(range);
  if (runCount_ > 0) {
    --runCount_;
  } else {
    // A character from before the run: the run now begins where it stood.
    passedStart = false;
    // With a run begun at 5 and nothing left typed, erasing index 4 makes runStart_ 4.
    --runStart_;
  }
  setValidated(false);
  // The cast keeps characters from 0x80 up from coming out negative and being taken for -1.
  return static_cast<unsigned char>(erased);
}

uint32_t Document::endTypingRun() {
  if (!runFirst_) return 0;
  DocNode* node = runFirst_->parent();
  uint32_t count = runCount_;
  // Both markers go at once: they are adjacent.
  DocLocation markers(node, runFirst_->index(), runSecond_->index() + 1);
  // The range above needs both pointers, so they are cleared only after it is built.
  runFirst_ = runSecond_ = nullptr;
  runOwner_ = nullptr;
  deleteAt(markers);
  runCount_ = 0;
  return count;
}
