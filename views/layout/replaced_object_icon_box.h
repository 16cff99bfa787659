// ObjectIconBox: the box of an APPLET, EMBED or OBJECT element (kind 8):
// a frame around the program's 32 x 32 icon of the element's kind
// ("APPLETICON", "EMBEDICON", "OBJECTICON", data/bitmaps), at least the
// element's WIDTH and HEIGHT.  When the icon cannot be had the frame is
// drawn empty, at the size the attributes give.
#pragma once

#include <cstdint>
#include <string>

#include "styles/replaced_box.h"

class ObjectIconBox : public ReplacedBox {
 public:
  explicit ObjectIconBox(uint16_t style_id = kNoStyle) : ReplacedBox(kControlKind, style_id) {}
  ObjectIconBox(const ObjectIconBox& other);
  ~ObjectIconBox() override;
  ObjectBase* clone() override { return new ObjectIconBox(*this); }

  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
  int32_t width() override;
  int32_t height() override;

  // The name of the icon chosen by the element ("" before reading).
  const std::string& iconName() const { return iconName_; }
  win::HBITMAP icon() const { return icon_; }

 private:
  void loadIcon();

  std::string iconName_;
  win::HBITMAP icon_;
  int32_t iconWidth_ = 0;
  int32_t iconHeight_ = 0;
  int32_t widthAttribute_ = 0;
  int32_t heightAttribute_ = 0;
};
