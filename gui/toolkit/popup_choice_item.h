// PopupChoiceItem: a choice without a label that makes its own sorted
// drop-down combo box window (used outside dialog templates, in toolbars),
// 21 pixels high with a 220-pixel dropped list.  It acts only when a
// choice ends with OK (notification 9).
#pragma once

#include "gui/toolkit/choice_item.h"

constexpr int kPopupChoiceHeight = 21;
constexpr int kPopupChoiceDropHeight = 220;

class PopupChoiceItem : public ChoiceItem {
 public:
  PopupChoiceItem(const win::POINT* position, const win::SIZE* size, int32_t id, DialogBase* dialog,
                  bool closesDialog, int16_t command, CommandContext* context);
  ~PopupChoiceItem() override;

  // Its window is its own, never a template's.
  bool appendTemplate(TemplateBuffer&, Rect16&, int&) override { return true; }
  void activate(int32_t value, int32_t extra) override;
  void createWindow() override;
};
