// SpellWalkerLink: what the layers below the proofing layer know of a
// document window's spell walker, which that layer makes.  The walker is a
// location in the document that finds the next misspelled word or stop
// word; it keeps a restriction of its own for each mode, which it owns and
// keeps in the root's watch list so that edits keep it valid.
#pragma once

#include "document/tree/doc_location.h"

class SpellWalkerLink : public DocLocation {
 public:
  explicit SpellWalkerLink(DocNode* node = nullptr) : DocLocation(node, 0, 0) {}
  SpellWalkerLink(const SpellWalkerLink& other) = default;
  ~SpellWalkerLink() override = default;

  // Spelling (false) or stop words (true); each mode has its restriction.
  virtual void setStopWordMode(bool on) = 0;
  // The current mode's restriction, or null.
  virtual DocLocation* restriction() const = 0;
  virtual bool isRestricted() const = 0;
  // Takes the other location's node and range, keeping its own flags.
  virtual void copyPosition(const DocLocation& other) = 0;
  // After a replacement changed the text: a restricted walker outside its
  // restriction on the restriction's node grows the restriction to cover
  // both ranges.
  virtual void extendRestriction() = 0;
};
