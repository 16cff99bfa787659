// SpellWalker: the document window's find walker, a view walker on the
// document that the find and spelling searches step from.  It starts at
// the document's start.
#pragma once

#include "document/tree/view_walker.h"

class SpellWalker : public ViewWalker {
 public:
  // A walker the window made itself is the window's to delete; one a
  // search installed stays the search's.
  explicit SpellWalker(CaretView* view, bool ownedByWindow = false)
      : ViewWalker(view, 0), ownedByWindow_(ownedByWindow) {}
  ObjectBase* clone() override { return new SpellWalker(*this); }
  bool ownedByWindow() const { return ownedByWindow_; }

 private:
  bool ownedByWindow_;
};
