// EditTablePalette: the floating palette "Edit Table" of the main window,
// with the extend and contract buttons as two crosses, and below them a
// row of row and column insert and delete buttons and a row of move
// buttons.  Each button shows its named picture (pressed: the name with
// "_in") and issues its command at the head of the command chain.
//
// Placement: each button stands a vertical offset below one anchor (the
// top edge, or another button's bottom; the default offset is the
// palette's item spacing, 5) and a horizontal offset right of another
// (the left edge, or a button's right), in table order, so every anchor
// is placed before it is used (kButtons in edit_table_palette.cpp).
//
// The palette is made on the first request to show it, owned by the main
// frame, exists at most once and forgets itself when it goes.
#pragma once

#include <cstdint>
#include <span>

#include "app/windows/palette_frame.h"

struct EditTableButton {
  int32_t id;
  const char* label;
  int16_t command;
  const char* picture;  // the pressed one adds "_in"
  int32_t below;        // an item id, or 0: the top edge
  int verticalOffset;   // -1: the item spacing
  int32_t rightOf;      // an item id, or 0: the left edge
  // The horizontal offset: fixed, plus a multiple of half the "Extend Cell
  // Left" button's width and of half the button's own.
  int fixed;
  int halfExtendLeft;
  int halfOwn;
};

// The 18 buttons in placement order.
std::span<const EditTableButton> edit_table_buttons();

class EditTablePalette : public FloatingPalette {
 public:
  static constexpr int kItemSpacing = 5;

  EditTablePalette(win::HWND mainWindow, ToolbarWindow* frame);
  ~EditTablePalette() override;

  // The arrangement of kButtons.
  void layout(bool horizontal, int runLength) override;
};

// The palette while it exists, else null.
EditTablePalette* edit_table_palette();
// Shows the palette over the main frame (made on the first request);
// false hides an existing one.
void showEditTablePalette(bool show);
