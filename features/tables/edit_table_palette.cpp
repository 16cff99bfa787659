/*
 * Builds a palette of picture buttons from one constant table and works out each button's place
 * from buttons placed before it. The constructor adds a command button for each row, gives it
 * pictures and a size, and then calls layout, which depends on those sizes. Only after that does
 * the palette enter itself in the file's single pointer, which the destructor clears again.
 */
#include "features/tables/edit_table_palette.h"

#include <algorithm>
#include <map>
#include <string>

#include "app/windows/main_frame.h"
#include "app/windows/single_palette.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/item_measures.h"
#include "h/command_numbers.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/window.h"

namespace {

// One line per button: id, label, command, picture, below (offset), right
// of (offset: fixed + halves of w, the Extend Cell Left width, and of v,
// the button's own width).
constexpr EditTableButton kButtons[] = {
    {114, "Extend Cell Up", cmd::kExtendCellUp, "ExtUp", 0, 5, 0, 15, 1, 0},
    {112, "Extend Cell Left", cmd::kExtendCellLeft, "ExtLeft", 114, -1, 0, 10, 0, 0},
    {111, "Extend Cell Right", cmd::kExtendCellRight, "ExtRight", 114, -1, 112, 10, 0, 0},
    {113, "Extend Cell Down", cmd::kExtendCellDown, "ExtDown", 112, -1, 0, 15, 1, 0},
    {110, "Contract Cell From Top", cmd::kContractCellFromTop, "ConTop", 0, 5, 114, 30, 2, 0},
    {108, "Contract Cell From Left", cmd::kContractCellFromLeft, "ConLeft", 110, -1, 111, 20, 0, 0},
    {107, "Contract Cell From Right", cmd::kContractCellFromRight, "ConRight", 110, -1, 108, 10, 0, 0},
    {109, "Contract Cell From Bottom", cmd::kContractCellFromBottom, "ConBot", 108, -1, 114, 30, 2, 0},
    {101, "Insert Row Above", cmd::kInsertRowAbove, "insrowa", 113, 10, 0, 7, 0, 0},
    {102, "Insert Row Below", cmd::kInsertRowBelow, "insrowb", 113, 10, 101, 3, 0, 0},
    {103, "Delete Row", cmd::kDeleteRow, "delrow", 113, 10, 102, 3, 0, 0},
    {104, "Insert Column Left", cmd::kInsertColumnLeft, "inscoll", 113, 10, 111, 17, 0, 0},
    {105, "Insert Column Right", cmd::kInsertColumnRight, "inscolr", 113, 10, 104, 3, 0, 0},
    {106, "Delete Column", cmd::kDeleteColumn, "delcol", 113, 10, 105, 3, 0, 0},
    {115, "Move Row Up", cmd::kMoveRowUp, "moverowu", 101, 5, 0, 7, 0, 1},
    {116, "Move Row Down", cmd::kMoveRowDown, "moverowd", 101, 5, 115, 3, 0, 0},
    {117, "Move Column Left", cmd::kMoveColumnLeft, "movecoll", 101, 5, 111, 17, 0, 1},
    {118, "Move Column Right", cmd::kMoveColumnRight, "movecolr", 101, 5, 117, 3, 0, 0},
};

// Must match the id of the Extend Cell Left row above, whose width is the unit for the
// halfExtendLeft offsets.
constexpr int32_t kExtendLeftId = 112;
// Room after the last buttons.
constexpr int kMargin = 7;

// Refers to the palette without owning it; the constructor sets it and the destructor clears it.
EditTablePalette* the_palette = nullptr;

}  // namespace

std::span<const EditTableButton> edit_table_buttons() { return kButtons; }

EditTablePalette::EditTablePalette(win::HWND mainWindow, ToolbarWindow* frame)
    : FloatingPalette("Edit Table", "", mainWindow, frame) {
  for (const EditTableButton& b : kButtons) {
    ButtonItem* button = addCommandButton(b.id, b.label, b.label, b.command, nullptr);
    win::HBITMAP face = loadBitmap(b.picture);
    // A button without a picture keeps its label and command and is still placed by layout, but
    // takes no size from a bitmap.
    if (!face) continue;
    button->setFaceBitmap(face);
    button->setBitmapFace(true);
    button->DialogItem::setDisabledBitmap(addDisabledBitmap(face));
    const std::string pressed = std::string(b.picture) + "_in";
    // For ExtUp this asks for ExtUp_in. When that picture is missing, the button simply gets no
    // pressed one.
    if (win::HBITMAP in = win::load_bitmap(win::kInstance, pressed.c_str())) button->setPressedBitmap(in);
    win::SIZE size{bitmap_width(face), bitmap_height(face)};
    button->DialogItem::setSize(&size);
  }
  layout(false, 0);
  the_palette = this;
}

EditTablePalette::~EditTablePalette() {
  // The test keeps a palette that is no longer the registered one from clearing another's entry.
  if (the_palette == this) the_palette = nullptr;
}

void EditTablePalette::layout(bool, int) {
  std::map<int32_t, DialogItem*> placed;
  DialogItem* extendLeft = itemById(kExtendLeftId);
  const int w = extendLeft ? extendLeft->width() : 0;
  int right = 0, bottom = 0;
  for (const EditTableButton& b : kButtons) {
    DialogItem* item = itemById(b.id);
    if (!item) continue;
    // An anchor that was skipped for want of an item comes out of the map as null, and the button
    // is then measured from the edge.
    DialogItem* above = b.below ? placed[b.below] : nullptr;
    DialogItem* before = b.rightOf ? placed[b.rightOf] : nullptr;
    // With Extend Cell Up at top 5 and 20 high, Extend Cell Left has the offset -1 and gets its
    // top at 25 + 5 = 30.
    const int dy = b.verticalOffset < 0 ? kItemSpacing : b.verticalOffset;
    // Each product is formed before it is halved, which keeps whole multiples exact: for w = 25 a
    // factor of 1 adds 12 and a factor of 2 adds 25.
    const int dx = b.fixed + b.halfExtendLeft * w / 2 + b.halfOwn * item->width() / 2;
    win::POINT at{(before ? before->left() + before->width() : 0) + dx, (above ? above->top() + above->height() : 0) + dy};
    item->WindowBase::setPosition(&at);
    placed[b.id] = item;
    // Tracks the farthest edges over all placed buttons, from which the palette's size follows.
    right = std::max(right, at.x + item->width());
    bottom = std::max(bottom, at.y + item->height());
  }
  win::SIZE size{right + kMargin, bottom + kMargin};
  WindowBase::setSize(&size);
}

EditTablePalette* edit_table_palette() { return the_palette; }

void showEditTablePalette(bool show) { show_single_palette(the_palette, show); }
