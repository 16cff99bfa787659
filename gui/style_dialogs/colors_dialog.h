// ColorsDialog: the foreground and background colour of one style entry
// (registry dialog 49).  Apply issues color-properties (35) with the
// dialog as the typed argument; the command reads the style name and the
// texts of fields 101 and 102, which may hold any colour name the colour
// map knows or a typed colour text such as "#FF8000" (registered when the
// style takes it).
//
// Items: list 104 "Foreground:" and list 105 "Background:" (the colour
// map's names, one row chosen), edit 101 below the first and edit 102
// below the second, Apply, Reset and Cancel.  Choosing a row copies its
// name into the field below the list.  The lists are rebuilt when the
// colour map's count changed since they were filled (and at every
// update), so a colour typed and applied appears among the names.
#pragma once

#include <cstdint>

#include "gui/style_dialogs/shown_style_dialog.h"

class ColorsDialog : public ShownStyleDialog {
 public:
  static constexpr int32_t kForegroundTextId = 101;
  static constexpr int32_t kBackgroundTextId = 102;
  static constexpr int32_t kForegroundListId = 104;
  static constexpr int32_t kBackgroundListId = 105;

  ColorsDialog(win::HWND owner, int32_t number);

  void update(int flag) override;

 protected:
  void fill() override;

 private:
  void itemChanged(int32_t id, int32_t value) override;
  void refillLists(bool force);
  void showColor(int32_t textId, int32_t listId, bool set, int16_t color);

  int colorCount_ = -1;
  bool forceLists_ = false;
};
