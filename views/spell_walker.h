// SpellWalker: the document window's find walker, a view walker on the
// document that the find and spelling searches step from.  It starts at
// the document's start.
#pragma once

#include "document/view_walker.h"

class SpellWalker : public ViewWalker {
 public:
  explicit SpellWalker(CaretView* view) : ViewWalker(view, 0) {}
  ObjectBase* clone() override { return new SpellWalker(*this); }
};
