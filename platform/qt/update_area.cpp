/*
 * Tracks which part of each window's client picture must be repainted and produces WM_PAINT from
 * it. Invalidating adds to a window's update region and validating subtracts from it; no paint
 * message is queued, since take_paint_message derives one from the regions when asked.
 * update_window instead sends WM_PAINT at once down a window's tree. Drawing changes the kept
 * picture, and sync_shown_pictures later has the widgets show the pictures that changed.
 */
#include "platform/qt/update_area.h"

#include <cstring>

#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace detail {
namespace {

QRect client_qrect(const Window& w) { return QRect(0, 0, w.picture.width(), w.picture.height()); }

QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

bool needs_paint(const Window& w) {
  // A window that fails one of the other tests keeps its update region and is painted once they
  // hold.
  return !w.update.isEmpty() && w.in_paint == 0 && !w.iconic && really_visible(w);
}

Window* first_to_paint(const std::vector<HWND>& list, HWND filter) {
  for (HWND h : list) {
    Window* w = find_window(h);
    if (!w) continue;
    if (needs_paint(*w) && (!filter || is_within(h, filter))) return w;
    // The search goes down even when this window is outside the filter, because the filter may
    // name a window further below. Parents come before their children.
    if (Window* c = first_to_paint(w->children, filter)) return c;
  }
  return nullptr;
}

void update_tree(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return;
  if (needs_paint(*w)) send_message(hwnd, WM_PAINT, 0, 0);
  // The paint handler may have destroyed the window, so the old pointer cannot be used. The child
  // list is copied below because their handlers may change it.
  w = find_window(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) update_tree(child);
}

}  // namespace

void init_picture(Window& w) {
  w.picture = QImage(client_width(w), client_height(w), QImage::Format_RGB32);
  w.picture.fill(Qt::white);
  // A new window starts wholly invalid with an erase due, so its first paint covers everything.
  w.update = QRegion(client_qrect(w));
  w.erase = true;
}

void resize_picture(Window& w, int width, int height, bool redraw) {
  QImage old = w.picture;
  QImage fresh(width, height, QImage::Format_RGB32);
  // Each byte of the new picture is written once: the old picture's part
  // is copied, only the rest is painted white (0xFF bytes in RGB32).  A
  // window as large as the screen is resized while the program starts.
  int rows = std::min(old.height(), height);
  // Four bytes per pixel: growing from 100 to 120 pixels copies 400 bytes of a row and whitens the
  // other 80.
  int bytes = std::max(0, std::min(old.width(), width)) * 4;
  const auto line = static_cast<size_t>(fresh.bytesPerLine());
  // An image with an empty size is null and has no rows to write to.
  for (int y = 0; y < (fresh.isNull() ? 0 : height); ++y) {
    uchar* to = fresh.scanLine(y);
    size_t kept = y < rows ? static_cast<size_t>(bytes) : 0;
    if (kept) std::memcpy(to, old.constScanLine(y), kept);
    std::memset(to + kept, 0xFF, line - kept);
  }
  w.picture = fresh;
  retarget_window_dcs(w);
  QRect all = client_qrect(w);
  // Done even without `redraw`, so that no part of the region lies outside the new size.
  w.update = w.update.intersected(all);
  if (!redraw) return;
  UINT style = w.cls ? w.cls->style : 0;
  // Going from 100 x 50 to 120 x 50 invalidates only the strip from x = 100, or the whole area
  // when the class has CS_HREDRAW. Shrinking without these styles invalidates nothing.
  bool whole = ((style & CS_HREDRAW) && width != old.width()) || ((style & CS_VREDRAW) && height != old.height());
  QRegion gained = whole ? QRegion(all) : QRegion(all).subtracted(QRegion(0, 0, old.width(), old.height()));
  if (!gained.isEmpty()) invalidate_region(w, gained, true);
}

void invalidate_region(Window& w, const QRegion& region, bool erase) {
  QRegion r = region.intersected(client_qrect(w));
  if (r.isEmpty()) return;
  w.update += r;
  // The flag is only ever set here; a later call without `erase` does not cancel an erase already
  // due. It falls when validate_region empties the region.
  if (erase) w.erase = true;
}

void validate_region(Window& w, const QRegion& region) {
  w.update -= region;
  if (w.update.isEmpty()) w.erase = false;
}

// Nothing is taken out of the region here, so the same window is answered again until its region
// is validated or it can no longer be painted.
bool take_paint_message(MSG* msg, HWND filter, UINT min, UINT max) {
  if ((min || max) && (WM_PAINT < min || WM_PAINT > max)) return false;
  Window* w = first_to_paint(top_levels(), filter);
  if (!w) return false;
  *msg = MSG{};
  msg->hwnd = w->handle;
  msg->message = WM_PAINT;
  return true;
}

bool paint_pending() { return first_to_paint(top_levels(), HWND()) != nullptr; }

void sync_shown_pictures() {
  window_table().forEach([](HWND, Window& w) {
    // QImage gives a changed image a new cache key, so comparing keys finds altered pictures
    // without comparing pixels.
    if (!w.widget || w.picture.cacheKey() == w.shown_key) return;
    w.shown_key = w.picture.cacheKey();
    w.widget->update();
  });
  sync_overlay();
}

void move_pixels(Window& w, const QRect& area, int dx, int dy) {
  QRect a = area.intersected(client_qrect(w));
  // Only pixels whose source and target both lie in the area are moved. For x from 0 to 99 and dx
  // = -10 the target is 0 to 89, read from 10 to 99; columns 90 to 99 keep their old pixels, and
  // the update region is left alone.
  QRect target = a.translated(dx, dy).intersected(a);
  if (target.isEmpty()) return;
  QRect source = target.translated(-dx, -dy);
  int bytes = target.width() * 4;
  auto copy_row = [&](int y) {
    // In a purely sideways move source and target overlap within one row, which memmove allows and
    // memcpy does not.
    std::memmove(w.picture.scanLine(target.top() + y) + target.left() * 4,
                 w.picture.constScanLine(source.top() + y) + source.left() * 4, static_cast<size_t>(bytes));
  };
  // Rows in the order that never reads a row already written.
  if (dy > 0)
    for (int y = target.height() - 1; y >= 0; --y) copy_row(y);
  else
    for (int y = 0; y < target.height(); ++y) copy_row(y);
}

}  // namespace detail

using namespace detail;

bool invalidate_rect(HWND hwnd, const RECT* rect, bool erase) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop) return false;
  invalidate_region(*w, rect ? QRegion(qrect(*rect)) : QRegion(client_qrect(*w)), erase);
  return true;
}

bool validate_rect(HWND hwnd, const RECT* rect) {
  Window* w = find_window(hwnd);
  if (!w) return false;
  validate_region(*w, rect ? QRegion(qrect(*rect)) : QRegion(client_qrect(*w)));
  return true;
}

bool get_update_rect(HWND hwnd, RECT* rect, bool erase) {
  Window* w = find_window(hwnd);
  if (!w) return false;
  QRect b = w->update.boundingRect();
  // QRect's right() and bottom() are inclusive while a RECT's edges are exclusive, hence + 1.
  if (rect) *rect = b.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  // The rectangle and the answer describe the region as it was before this erase.
  if (erase && !w->update.isEmpty() && w->erase) erase_background_now(*w);
  return !b.isEmpty();
}

bool update_window(HWND hwnd) {
  // The answer says only that the window existed at the start, not that something was painted.
  if (!find_window(hwnd)) return false;
  update_tree(hwnd);
  return true;
}

}  // namespace win
