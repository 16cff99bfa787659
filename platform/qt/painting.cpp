/*
 * Hands out device contexts that draw on a window's kept picture, and looks after the update area
 * that decides what is painted. Painting takes the pending area from the window record, clips the
 * DC to it and lifts or drops that clip when the DC is given back. DCs without a window draw on
 * one shared overlay image, which a child widget shows over a top-level window. Handles lent out
 * are listed in the window record or in the desktop state, so they can be retargeted when the
 * image changes and released when the window goes.
 */
#include "platform/qt/painting.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "platform/qt/dc_target.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/regions.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace detail {
namespace {

// The desktop overlay: a picture over the active top-level window's
// widget, black where nothing is drawn, shown by combining its pixels with
// what lies below by exclusive or, so that black changes nothing and an
// outline drawn twice by XOR leaves no trace.
class OverlayWidget : public QWidget {
 public:
  OverlayWidget(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(0, 0, *image_);
  }

 private:
  // Points at Desktop::overlay itself, not at a copy, so later drawing is seen at the next paint;
  // the image object must outlive the widget.
  const QImage* image_;
};

struct Desktop {
  QImage overlay;
  HWND over;  // the top-level window the overlay lies on
  QPoint origin;  // the overlay's top-left corner on the screen
  // Qt's child of the top-level widget: it goes with that widget too.
  QPointer<OverlayWidget> widget;
  // The overlay's cache key when a repaint was last asked for. QImage changes the key when its
  // pixels are modified, which is how sync_overlay notices new drawing.
  qint64 shown_key = 0;
  std::vector<HDC> dcs;
};

Desktop& desktop() {
  static Desktop d;
  return d;
}

QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// QRect's right and bottom are the last pixels inside, RECT's are one past them: a QRect at 2, 3
// of size 10 x 5 has right 11 and becomes 2, 3, 12, 8.
RECT rect_of(const QRect& r) {
  return r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

int region_kind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool has_own_dc(const Window& w) { return w.cls && (w.cls->style & CS_OWNDC); }

// The window's DC: its private one, or a fresh one it keeps until released.
HDC window_dc(Window& w) {
  if (has_own_dc(w)) {
    if (!w.own_dc) w.own_dc = create_image_dc(&w.picture);
    return w.own_dc;
  }
  HDC dc = create_image_dc(&w.picture);
  w.dcs.push_back(dc);
  return dc;
}

// The private DC only loses its base clip and keeps the rest of its state. A DC not on the
// window's list is ignored, so giving one back twice does not release it twice.
void give_back(Window& w, HDC dc) {
  if (dc == w.own_dc) {
    set_dc_base_clip(dc, QRegion());
    return;
  }
  auto it = std::find(w.dcs.begin(), w.dcs.end(), dc);
  if (it == w.dcs.end()) return;
  w.dcs.erase(it);
  release_image_dc(dc);
}

// A base clip that lets nothing through (an empty region would lift it).
QRegion nothing() { return QRegion(-2, -2, 1, 1); }

// Puts the overlay on the active top-level window (or the topmost shown
// one), sized to its widget; the picture starts afresh when either changed.
void place_overlay() {
  Desktop& d = desktop();
  Window* top = find_window(get_active_window());
  if (!top || !top->widget || !top->widget->isVisible()) {
    top = nullptr;
    for (HWND h : top_levels())
      if (Window* t = find_window(h); t && t->widget && t->widget->isVisible()) {
        top = t;
        break;
      }
  }
  if (!top) return;
  QWidget* host = top->widget;
  QPoint origin = host->mapToGlobal(QPoint(0, 0));
  // Position alone does not count as a change: a host that was only dragged keeps its overlay
  // picture, and just the origin is refreshed.
  bool moved = d.over != top->handle || d.overlay.size() != host->size();
  d.origin = origin;
  if (moved) {
    d.over = top->handle;
    d.overlay = QImage(host->size(), QImage::Format_RGB32);
    d.overlay.fill(Qt::black);
    delete d.widget.data();
    d.widget = new OverlayWidget(host, &d.overlay);
    d.widget->setGeometry(host->rect());
    d.widget->show();
    // DCs already lent out must follow to the new picture, since its size may differ.
    for (HDC dc : d.dcs) set_image_dc_target(dc, &d.overlay);
  }
  if (d.widget) d.widget->raise();
  // Screen coordinates become overlay pixels: with the host at 100, 50 the screen point 130, 70
  // lands on pixel 30, 20.
  for (HDC dc : d.dcs) set_viewport_org_ex(dc, -origin.x(), -origin.y());
}

// With no visible top-level window there may be no overlay; the DC then has no image to draw on.
HDC desktop_dc() {
  Desktop& d = desktop();
  HDC dc = create_image_dc(d.overlay.isNull() ? nullptr : &d.overlay);
  d.dcs.push_back(dc);
  place_overlay();
  if (!d.overlay.isNull()) set_image_dc_target(dc, &d.overlay);
  set_viewport_org_ex(dc, -d.origin.x(), -d.origin.y());
  return dc;
}

}  // namespace

void retarget_window_dcs(Window& w) {
  if (w.own_dc) set_image_dc_target(w.own_dc, &w.picture);
  for (HDC dc : w.dcs) set_image_dc_target(dc, &w.picture);
}

void forget_window_dcs(Window& w) {
  if (w.own_dc) release_image_dc(w.own_dc);
  w.own_dc = HDC();
  for (HDC dc : w.dcs) release_image_dc(dc);
  w.dcs.clear();
  // Clearing the handle makes the next place_overlay build a new overlay, even for a window of the
  // same size.
  if (desktop().over == w.handle) {
    delete desktop().widget.data();
    desktop().over = HWND();
  }
}

void erase_background_now(Window& w) {
  HWND hwnd = w.handle;
  HDC dc = window_dc(w);
  set_dc_base_clip(dc, w.update.isEmpty() ? nothing() : w.update);
  LRESULT erased = send_message(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0);
  // The handler may have destroyed the window, so the record is looked up again and w is not
  // touched after the message.
  Window* still = find_window(hwnd);
  if (!still) return;
  // If the handler did not erase, the flag stays set and begin_paint asks again. The update area
  // stays pending in either case.
  if (erased) still->erase = false;
  give_back(*still, dc);
}

LRESULT erase_with_class_background(HWND hwnd, HDC dc) {
  Window* w = find_window(hwnd);
  if (!w || !w->cls || !w->cls->background) return 0;
  fill_rect(dc, RECT{0, 0, client_width(*w), client_height(*w)}, w->cls->background);
  return 1;
}

const QImage* desktop_overlay() { return desktop().overlay.isNull() ? nullptr : &desktop().overlay; }

void sync_overlay() {
  Desktop& d = desktop();
  // The widget pointer is null once the host window's widget has taken its child with it.
  if (!d.widget || d.overlay.cacheKey() == d.shown_key) return;
  d.shown_key = d.overlay.cacheKey();
  d.widget->update();
}

void raise_overlay() {
  if (desktop().widget) desktop().widget->raise();
}

void forget_desktop_dc() {
  Desktop& d = desktop();
  for (HDC dc : d.dcs) release_image_dc(dc);
  d.dcs.clear();
  delete d.widget.data();
  d.overlay = QImage();
  d.over = HWND();
}

}  // namespace detail

using namespace detail;

HDC begin_paint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = find_window(hwnd);
  if (!w || !ps || w->desktop) return HDC();
  // Area and flag are taken and cleared before WM_ERASEBKGND is sent, so whatever the handler
  // invalidates stays pending for the next paint instead of being wiped.
  QRegion area = w->update;
  bool erase = w->erase;
  w->update = QRegion();
  w->erase = false;
  HDC dc = window_dc(*w);
  set_dc_base_clip(dc, area.isEmpty() ? nothing() : area);
  ps->hdc = dc;
  ps->rcPaint = rect_of(area.boundingRect());
  ps->fErase = 0;
  if (erase) ps->fErase = send_message(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0) == 0;
  return dc;
}

bool end_paint(HWND hwnd, const PAINTSTRUCT* ps) {
  Window* w = find_window(hwnd);
  if (!w || !ps) return false;
  give_back(*w, ps->hdc);
  return true;
}

HDC get_dc(HWND hwnd) {
  if (!hwnd) return desktop_dc();
  Window* w = find_window(hwnd);
  if (!w) return HDC();
  if (w->desktop) return desktop_dc();
  return window_dc(*w);
}

HDC get_window_dc(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop) return get_dc(HWND());
  // Window coordinates: the frame's top-left corner is 0, 0; only the
  // client area is kept, so the frame itself is clipped away.
  HDC dc = create_image_dc(&w->picture);
  w->dcs.push_back(dc);
  RECT in = frame_insets(*w);
  set_viewport_org_ex(dc, -in.left, -in.top);
  return dc;
}

int release_dc(HWND hwnd, HDC dc) {
  // The desktop's list is searched first, whatever window is named.
  Desktop& d = desktop();
  if (auto it = std::find(d.dcs.begin(), d.dcs.end(), dc); it != d.dcs.end()) {
    d.dcs.erase(it);
    release_image_dc(dc);
    return 1;
  }
  Window* w = find_window(hwnd);
  if (!w) return 0;
  if (dc == w->own_dc) return 1;
  // give_back reports nothing about an unknown DC, so it is checked here to answer 0.
  if (std::find(w->dcs.begin(), w->dcs.end(), dc) == w->dcs.end()) return 0;
  give_back(*w, dc);
  return 1;
}

bool invalidate_rgn(HWND hwnd, HRGN region, bool erase) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop) return false;
  invalidate_region(*w, region ? region_of(region) : QRegion(0, 0, client_width(*w), client_height(*w)), erase);
  return true;
}

bool validate_rgn(HWND hwnd, HRGN region) {
  Window* w = find_window(hwnd);
  if (!w) return false;
  validate_region(*w, region ? region_of(region) : QRegion(0, 0, client_width(*w), client_height(*w)));
  return true;
}

int scroll_window_ex(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update_region,
                     RECT* update_rect, UINT flags) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop) return RGN_ERROR;
  QRect client(0, 0, client_width(*w), client_height(*w));
  // Nothing outside the client area moves, even when the caller's rectangles reach beyond it.
  QRect area = (scroll ? qrect(*scroll) : client).intersected(clip ? qrect(*clip) : client).intersected(client);
  move_pixels(*w, area, dx, dy);
  // The update area inside moves with the pixels.
  QRegion inside = w->update.intersected(area);
  // Scrolling by dy = -10 turns pending rows 20 to 29 into 10 to 19; what would leave the area is
  // cut off, and pending parts outside it stay put.
  w->update = w->update.subtracted(area) + inside.translated(dx, dy).intersected(area);
  // In an area 100 x 50 scrolled by dy = -10, rows 40 to 49 receive no moved pixels. They are
  // reported to the caller even without SW_INVALIDATE.
  QRegion uncovered = QRegion(area).subtracted(QRegion(area.translated(dx, dy)));
  if (flags & SW_INVALIDATE) invalidate_region(*w, uncovered, (flags & SW_ERASE) != 0);
  if (flags & SW_SCROLLCHILDREN) {
    // Works on a copy and looks each child up again, so the loop does not rely on the list staying
    // unchanged while windows are moved.
    std::vector<HWND> children = w->children;
    for (HWND child : children)
      if (Window* c = find_window(child))
        set_window_pos(child, HWND(), c->rect.left + dx, c->rect.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (update_region) {
    // A region minus itself is empty, which clears the caller's region before the uncovered pieces
    // are added.
    combine_rgn(update_region, update_region, update_region, RGN_DIFF);
    for (const QRect& r : uncovered) {
      HRGN piece = create_rect_rgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
      combine_rgn(update_region, update_region, piece, RGN_OR);
      delete_object(piece);
    }
  }
  if (update_rect) *update_rect = rect_of(uncovered.boundingRect());
  // Scrolling along one axis leaves one strip, SIMPLEREGION; a diagonal scroll leaves an L of
  // several rectangles, COMPLEXREGION; no movement leaves NULLREGION.
  return region_kind(uncovered);
}

}  // namespace win
