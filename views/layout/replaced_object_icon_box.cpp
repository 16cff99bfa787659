/*
 * Shows an icon in place of an embedded object. Reading the attributes picks the icon by element
 * name, loads it and keeps the requested size. Width and height then take the larger of icon and
 * attribute, and drawing centres the icon in that frame.
 */
#include "views/layout/replaced_object_icon_box.h"

#include <strings.h>

#include <algorithm>

#include "gui/toolkit/item_measures.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/named_bitmaps.h"
#include "views/window/view_window.h"

// The name is copied but not the bitmap handle: the destructor deletes the handle, so a shared one
// would be deleted twice.
ObjectIconBox::ObjectIconBox(const ObjectIconBox& other)
    : ReplacedBox(other),
      iconName_(other.iconName_),
      widthAttribute_(other.widthAttribute_),
      heightAttribute_(other.heightAttribute_) {
  loadIcon();
}

ObjectIconBox::~ObjectIconBox() {
  if (icon_) win::delete_object(icon_);
}

void ObjectIconBox::loadIcon() {
  if (icon_) win::delete_object(icon_);
  icon_ = iconName_.empty() ? win::HBITMAP() : win::load_bitmap(0, iconName_.c_str());
  iconWidth_ = icon_ ? clampSize(bitmap_width(icon_)) : 0;
  iconHeight_ = icon_ ? clampSize(bitmap_height(icon_)) : 0;
}

void ObjectIconBox::readAttributes(DocNode* node, const EditableRules& rules) {
  ReplacedBox::readAttributes(node, rules);
  const char* element = elementName(node, rules);
  if (element && strcasecmp(element, "APPLET") == 0)
    iconName_ = "APPLETICON";
  else if (element && strcasecmp(element, "EMBED") == 0)
    iconName_ = "EMBEDICON";
  else
    iconName_ = "OBJECTICON";
  loadIcon();
  heightAttribute_ = sizeNumber(attribute(node, rules, "HEIGHT"), 0);
  widthAttribute_ = sizeNumber(attribute(node, rules, "WIDTH"), 0);
}

// A 32-pixel icon with WIDTH 100 gives 108; adding in 64 bits keeps a huge attribute from
// overflowing before the clamp.
int32_t ObjectIconBox::width() { return clampSize(int64_t{std::max(iconWidth_, widthAttribute_)} + 8); }
int32_t ObjectIconBox::height() { return clampSize(int64_t{std::max(iconHeight_, heightAttribute_)} + 5); }

void ObjectIconBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  int x = position.x;
  int y = position.y;
  int w = width();
  int h = height();
  view.frameRect({x + 1, y, x + w, y + h});
  // Half the spare space goes before the icon: 40 - 32 leaves 4 at the left.
  if (icon_ && view.dc()) draw_bitmap_at(view.dc(), icon_, x + (w - iconWidth_) / 2, y + (h - iconHeight_) / 2);
}
