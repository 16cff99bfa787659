/*
 * Chooses a list item's bullet while attributes are read and draws that choice later.
 */
#include "views/layout/replaced_bullet_box.h"

#include <strings.h>

#include "views/window/view_window.h"

void BulletBox::readAttributes(DocNode* node, const EditableRules& rules) {
  ReplacedBox::readAttributes(node, rules);
  const char* type = attribute(node, rules, "TYPE");
  // Set before TYPE is looked at, so a missing or unknown value falls back to the default even
  // after an earlier read.
  bullet_ = defaultBullet_;
  if (!type) return;
  if (strcasecmp(type, "DISC") == 0)
    bullet_ = kDisc;
  else if (strcasecmp(type, "CIRCLE") == 0)
    bullet_ = kCircle;
  else if (strcasecmp(type, "SQUARE") == 0)
    bullet_ = kSquare;
}

void BulletBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  int x = position.x + 2;
  int y = position.y - 2;
  // With h 10, square and circle get size 8 and the disc 6.
  int h = height();
  switch (bullet_) {
    case kSquare:
      view.frameRect({x, y, x + h - 2, y + h - 2});
      break;
    case kCircle:
      view.drawCircle(x, y, h - 2, false);
      break;
    // Also draws a disc for a default outside the three known values.
    default:
      view.drawCircle(x, y, h - 4, true);
      break;
  }
}
