// The image map editor's keyboard: the key-down and character tables, the
// keyboard drag, select all, copy, cut and paste, and the event loop's
// pre-translation that hands the editor its keys before the accelerators.
#include "features/imagemaps/image_map_editor.h"

#include <algorithm>

#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window_geometry.h"

namespace {

// A control character is its letter's place in the alphabet: V is the 22nd letter, so Ctrl+V
// arrives as 22.
constexpr int kCtrlA = 1;
constexpr int kCtrlC = 3;
constexpr int kCtrlV = 22;
constexpr int kCtrlX = 24;
constexpr int kPasteOffset = 5;

}  // namespace

bool ImageMapEditor::shiftDown() const { return win::get_key_state(win::VK_SHIFT) < 0; }

// True means the key is used up, false leaves it to the caller. preTranslateMessage repeats the
// conditions for Delete and Return, so a change to either belongs in both places.
bool ImageMapEditor::onKey(int vk) {
  const win::RECT& r = imageRect_;
  switch (vk) {
    case win::VK_TAB:
    case win::VK_NEXT:
    case win::VK_SELECT:
      stepSelection(shiftDown());
      return true;
    case win::VK_PRIOR:
      stepSelection(true);
      return true;
    case win::VK_DELETE:
    case win::VK_CLEAR:
    case win::VK_SUBTRACT:
      // With nothing selected Delete is passed on, while Clear and the keypad's minus are
      // swallowed without effect.
      if (selection_.empty()) return vk != win::VK_DELETE;
      deleteSelection();
      return true;
    case win::VK_RETURN:
      // Nothing selected with the select tool: the document's frame has it.
      if (selection_.empty() && tool_ == 's') return false;
      keyReturn(shiftDown());
      return true;
    case win::VK_ESCAPE:
      keyEscape();
      return true;
    case win::VK_SPACE:
      editSelectedProperties();
      return true;
    case win::VK_END:
      // The rectangle's right and bottom edges lie just outside the picture: with left 0 and right
      // 100 the last column is 99. Shift swaps the vertical end, so End goes to the bottom right
      // corner and Shift+End to the top right.
      pointerTo(r.right - 1, shiftDown() ? r.top : r.bottom - 1);
      return true;
    case win::VK_HOME:
      pointerTo(r.left, shiftDown() ? r.bottom - 1 : r.top);
      return true;
    case win::VK_LEFT:
      pointerBy(-1, 0);
      return true;
    case win::VK_UP:
      pointerBy(0, -1);
      return true;
    case win::VK_RIGHT:
      pointerBy(1, 0);
      return true;
    case win::VK_DOWN:
      pointerBy(0, 1);
      return true;
    case win::VK_INSERT:
    case win::VK_ADD:
      paste();
      return true;
    case 'A':
    case win::VK_NUMPAD0 + 1:
      selectAll();
      return true;
    default:
      return false;
  }
}

// Case matters: capitals choose a tool and small letters nudge the pointer by one pixel, so 'R'
// asks for the rectangle tool and 'r' steps right. requestTool takes the small letter, hence the
// conversion.
bool ImageMapEditor::onChar(int c) {
  const win::RECT& r = imageRect_;
  switch (c) {
    case kCtrlA:
      selectAll();
      return true;
    case kCtrlC:
      copySelection();
      return true;
    case kCtrlV:
      paste();
      return true;
    case kCtrlX:
      cutSelection();
      return true;
    case '1':
      pointerTo(r.left, r.top);
      return true;
    case '2':
      pointerTo(r.right - 1, r.top);
      return true;
    case '3':
      pointerTo(r.left, r.bottom - 1);
      return true;
    case '4':
      pointerTo(r.right - 1, r.bottom - 1);
      return true;
    case 'C':
    case 'H':
    case 'P':
    case 'R':
    case 'S':
      requestTool(static_cast<char>(c - 'A' + 'a'));
      return true;
    case 'd':
      pointerBy(0, 1);
      return true;
    case 'l':
      pointerBy(-1, 0);
      return true;
    case 'r':
      pointerBy(1, 0);
      return true;
    case 'u':
      pointerBy(0, -1);
      return true;
    default:
      return false;
  }
}

void ImageMapEditor::stepSelection(bool backward) {
  if (areas_.empty()) return;
  // A step from several selected areas only clears the selection; the step after that starts
  // afresh at the first area of the map.
  if (selection_.size() > 1) {
    selection_.clear();
    return;
  }
  // Map order runs from the list's last entry to its first.
  auto count = static_cast<ptrdiff_t>(areas_.size());
  ptrdiff_t next = count - 1;
  if (selection_.size() == 1) {
    auto at = std::find_if(areas_.begin(), areas_.end(),
                           [this](const auto& a) { return a.get() == selection_.areas().front(); });
    ptrdiff_t index = at - areas_.begin();
    // Forward in map order is downward in the list. With three areas, stepping forward from index
    // 0 gives (0 - 1 + 3) % 3 = 2, the map's first area again; adding count keeps the remainder
    // from going negative.
    next = ((backward ? index + 1 : index - 1) + count) % count;
  }
  selection_.clear();
  selection_.add(areas_[static_cast<size_t>(next)].get());
  areas_[static_cast<size_t>(next)]->invalidateBounds();
}

void ImageMapEditor::deleteSelection() {
  if (selection_.empty()) return;
  // The pointers are copied out and the selection emptied before anything is destroyed, so the
  // selection never holds a pointer to a dead area.
  std::vector<ImageMapArea*> doomed = selection_.areas();
  selection_.clear();
  for (ImageMapArea* area : doomed) destroyArea(area);
  invalidateImage();
  commit();
}

void ImageMapEditor::copySelection() {
  // Copying nothing keeps the earlier clipboard instead of emptying it.
  if (selection_.empty()) return;
  clipboard_.clear();
  for (const ImageMapArea* area : selection_.areas()) clipboard_.push_back(area->copy());
}

void ImageMapEditor::cutSelection() {
  if (areas_.empty() || selection_.empty()) return;
  copySelection();
  std::vector<ImageMapArea*> cut = selection_.areas();
  selection_.clear();
  for (ImageMapArea* area : cut) destroyArea(area);
  invalidateImage();
  commit();
}

void ImageMapEditor::selectAll() {
  // The selection draws on the list alone, so equal counts mean that everything is selected
  // already, or that there is nothing to select.
  if (selection_.size() == areas_.size()) return;
  selection_ = AreaTool();
  for (const auto& area : areas_) selection_.add(area.get());
  invalidateImage();
}

void ImageMapEditor::paste() {
  selection_.clear();
  invalidateImage();
  for (const auto& held : clipboard_) {
    // The clipboard's own copy stays unmoved for later pastes. Pasting twice therefore puts both
    // sets at the same place, 5 pixels right of the copied position, not 5 and then 10.
    std::unique_ptr<ImageMapArea> area = held->copy();
    area->rehome(*this);
    area->moveBy(kPasteOffset, 0);
    // The pointer stays good after the push below, because moving a unique_ptr does not move the
    // area it owns.
    selection_.add(area.get());
    areas_.push_back(std::move(area));
  }
  if (clipboard_.empty()) return;
  invalidateImage();
  commit();
}

// A single selected area is edited wherever the pointer is. Among several, the pointer must be
// over exactly one of them; otherwise nothing happens.
void ImageMapEditor::editSelectedProperties() {
  ImageMapArea* area = nullptr;
  if (selection_.size() == 1) {
    area = selection_.areas().front();
  } else {
    win::POINT p = pointer();
    for (ImageMapArea* selected : selection_.areas()) {
      if (!selected->contains(p.x, p.y)) continue;
      if (area) return;  // more than one under the pointer
      area = selected;
    }
  }
  if (area && area->editProperties() == 1) commit();
}

win::POINT ImageMapEditor::pointer() const {
  win::POINT p{};
  win::get_cursor_pos(&p);
  win::screen_to_client(window_, &p);
  return p;
}

void ImageMapEditor::pointerTo(int x, int y) {
  win::POINT p{x, y};
  win::client_to_screen(window_, &p);
  win::set_cursor_pos(p.x, p.y);
}

// Moves the real mouse pointer and, during a keyboard drag, the selection with it. Each step
// commits on its own: three presses of an arrow key make three commits.
void ImageMapEditor::pointerBy(int dx, int dy) {
  win::POINT p = pointer();
  p.x += dx;
  p.y += dy;
  pointerTo(p.x, p.y);
  if (!keyDrag_) return;
  selection_.move(p.x, p.y, true, imageRect_);
  commit();
}

// Return stands in for the mouse button. With the polygon tool it is a press and Shift+Return a
// double click; with the circle and rectangle tools the first Return presses and the next
// releases; otherwise it picks the selection up and puts it down.
void ImageMapEditor::keyReturn(bool shift) {
  win::POINT p = pointer();
  unsigned keys = shift ? static_cast<unsigned>(win::MK_SHIFT) : 0u;
  if (tool_ == 'p') {
    if (shift) onDoubleClick(p.x, p.y, keys);
    else onPress(p.x, p.y, keys);
    return;
  }
  if (tool_ == 'c' || tool_ == 'r') {
    if (current_ && current_->isCreating()) onRelease(p.x, p.y);
    else onPress(p.x, p.y, keys);
    return;
  }
  // The second Return drops the selection. No commit is needed here, since pointerBy made one for
  // each step.
  if (keyDrag_) {
    keyDrag_ = 0;
    setStandardCursor(win::IDC_ARROW);
    selection_.release();
    return;
  }
  bool onSelected = std::any_of(selection_.areas().begin(), selection_.areas().end(),
                                [&p](const ImageMapArea* a) { return a->contains(p.x, p.y) || a->handleAt(p.x, p.y); });
  if (!onSelected) {
    onPress(p.x, p.y, keys);
    // No button release will follow a press made by key, so the capture and the button flag that
    // onPress set are undone here.
    win::release_capture();
    buttonDown_ = false;
    return;
  }
  // Either letter makes keyDrag_ non-zero, which is what pointerBy and onMove test; 't' means that
  // the press grabbed a handle.
  keyDrag_ = selection_.press(p.x, p.y) ? 't' : 'd';
  if (keyDrag_ == 't') selection_.areas().front()->setHandleCursor(selection_.grabbedHandle());
}

void ImageMapEditor::keyEscape() {
  if (current_) {
    // The bounds are marked for repainting while the area still exists, and current_ is cleared
    // before drawing_ frees what it points to.
    current_->invalidateBounds();
    current_ = nullptr;
    drawing_.reset();
  }
  bool dragging = keyDrag_ != 0;
  if (dragging) {
    keyDrag_ = 0;
    selection_.release();
  }
  selection_.clear();
  requestTool('s');
  // Escape ends a keyboard drag where it stands; the areas are not put back.
  if (dragging) commit();
}

// Messages taken here are dispatched at once and reported as done, so the event loop does not
// offer them to the accelerators.
bool ImageMapEditor::preTranslateMessage(win::MSG* msg) {
  if (!msg || msg->hwnd != window_ || !shown()) return false;
  bool take = false;
  if (msg->message == win::WM_KEYDOWN) {
    switch (static_cast<int>(msg->wParam)) {
      case win::VK_TAB:
      case win::VK_CLEAR:
      case win::VK_SELECT:
      case 'A':
      case win::VK_NUMPAD0 + 1:
      case win::VK_ADD:
      case win::VK_ESCAPE:
      case win::VK_INSERT:
      case win::VK_SUBTRACT:
        take = true;
        break;
      case win::VK_RETURN:
        take = !(selection_.empty() && tool_ == 's');
        break;
      case win::VK_SPACE:
        // Ctrl+Space is left to the rest of the program.
        take = win::get_key_state(win::VK_CONTROL) >= 0;
        break;
      case win::VK_DELETE:
        take = !selection_.empty();
        break;
      case 'C':
      case 'V':
      case 'X':
        // Their characters (3, 22, 24) are the editor's: the key must not
        // reach the accelerators, which would copy, paste or cut the page.
        take = win::get_key_state(win::VK_CONTROL) < 0;
        break;
      default:
        break;
    }
  } else if (msg->message == win::WM_CHAR) {
    // The literal is split because a hex escape runs on through any hex digits: unsplit, \x18
    // would swallow the 1234 after it.
    static constexpr std::string_view kChars("\x01\x03\x16\x18" "1234CHPRSdlru");
    // The cast keeps only the low byte, so character 0x143 would pass for 'C' (0x43) without the
    // test against 0x80.
    take = kChars.find(static_cast<char>(msg->wParam)) != std::string_view::npos && msg->wParam < 0x80;
  }
  if (!take) return false;
  // Translation produces the WM_CHAR that follows a key-down; without it Ctrl+C taken here would
  // never reach onChar as character 3.
  win::translate_message(msg);
  win::dispatch_message(msg);
  return true;
}
