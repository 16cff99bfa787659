// BulletBox: the bullet of a list item (kind 8), 14 by 10 pixels: a
// filled disc (1), an open circle (2) or an open square (3), from the
// item's TYPE ("DISC", "CIRCLE", "SQUARE", any case) or, without one, the
// bullet the list's nesting gives.
#pragma once

#include <cstdint>

#include "styles/replaced_box.h"

class BulletBox : public ReplacedBox {
 public:
  enum Bullet : int32_t { kDisc = 1, kCircle = 2, kSquare = 3 };

  explicit BulletBox(int32_t defaultBullet = kDisc, uint16_t style_id = kNoStyle)
      : ReplacedBox(kControlKind, style_id), defaultBullet_(defaultBullet), bullet_(defaultBullet) {}
  ObjectBase* clone() override { return new BulletBox(*this); }

  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
  int32_t width() override { return height() + 4; }
  int32_t height() override { return 10; }

  int32_t bullet() const { return bullet_; }

 private:
  int32_t defaultBullet_;
  int32_t bullet_;
};
