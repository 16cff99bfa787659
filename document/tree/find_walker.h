// FindWalker: the base of the walkers a document window keeps in its find
// slot (the search walkers, the spelling walker): a location in the
// document that a search steps from.
//
// The window deletes the walker in its slot only when the walker is marked
// as owned by itself (the one the window makes when a document is
// attached); any other walker belongs to whoever installed it and is handed
// back when replaced.  Walkers are deleted through the virtual destructor.
#pragma once

#include <string>

#include "document/tree/doc_location.h"

class FindWalker : public DocLocation {
 public:
  explicit FindWalker(DocNode* node = nullptr, bool ownedByItself = false)
      : DocLocation(node, 0, 0), ownedByItself_(ownedByItself) {}
  FindWalker(const FindWalker& other) = default;
  ~FindWalker() override = default;

  ObjectBase* clone() override { return new FindWalker(*this); }
  bool ownedByItself() const { return ownedByItself_; }
  void setOwnedByItself(bool on) { ownedByItself_ = on; }

  // Whether the walker searches toward the document's end.
  virtual bool searchesForward() const { return true; }
  // The replacement text for the walker's current match: true with the new
  // text in `out`, false when the text stays as it is.
  virtual bool replacementFor(const char* /*text*/, std::string& /*out*/) { return false; }

 private:
  bool ownedByItself_;
};
