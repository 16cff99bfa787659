#include "views/layout/replaced_rule_box.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "styles/format_stack.h"
#include "views/window/view_window.h"

void RuleBox::readAttributes(DocNode* node, const EditableRules& rules) {
  ReplacedBox::readAttributes(node, rules);
  node_ = node;
  // Without a usable SIZE the fallback -1 stands; a SIZE of 0 answers it
  // too, but starts with the digit 0 after any blanks.
  const char* size = attribute(node, rules, "SIZE");
  int32_t n = sizeNumber(size, -1);
  if (n < 0 && size) {
    const char* digits = size + std::strspn(size, " \t\r\n+");
    if (*digits == '0') n = 1;
  }
  height_ = n < 0 ? 4 : clampSize(int64_t{n} + 2);

  fixedWidth_ = 0;
  percent_ = 100;
  const char* width = attribute(node, rules, "WIDTH");
  int32_t w = sizeNumber(width, 0);
  if (w > 1) {
    if (std::strchr(width, '%'))
      percent_ = w;
    else
      fixedWidth_ = clampSize(int64_t{w} + 4);
  }
  const char* shade = attribute(node, rules, "NOSHADE");
  noShade_ = shade && strcasecmp(shade, "NOSHADE") == 0;
}

int32_t RuleBox::width() {
  if (fixedWidth_) return fixedWidth_;
  if (formats_ && node_ && formats_->current()->node() == node_) {
    const FormatState* format = formats_->current();
    int64_t column = int64_t{format->rightEdge()} - format->leftEdge();
    keptWidth_ = clampSize(std::max<int64_t>(column * percent_ / 100, 10));
  }
  return keptWidth_;
}

void RuleBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  int x = position.x + 2;
  int y = position.y - 1;
  int length = width() - 4;
  int thickness = height_ - 2;
  if (length <= 0 || thickness <= 0) return;
  if (noShade_) {
    view.paintRect({x, y, x + length, y + thickness});
    return;
  }
  int right = x + length - 1;
  int bottom = y + thickness - 1;
  // Roles: 3 shadow above and left; below and right the button face on a
  // white page, where the highlight would not show, else the highlight.
  int light = view.fillColor() == win::rgb(255, 255, 255) ? 2 : 0;
  view.drawRoleLine(x, y, right + 1, y, 3);
  if (thickness < 2) return;
  view.drawRoleLine(x, y, x, bottom + 1, 3);
  view.drawRoleLine(x + 1, bottom, right + 1, bottom, light);
  view.drawRoleLine(right, y + 1, right, bottom, light);
}
