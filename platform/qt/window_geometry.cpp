/*
 * Keeps each window's rectangle in its record and derives the rest from it: the client area by
 * taking off the style's frame, the screen position by walking up the parents, and the Qt widget's
 * geometry in place_widget. Changes go through change_rect or change_menu_height into apply_rect,
 * which stores the rectangle, resizes the picture, moves the widget and only then sends WM_MOVE
 * and WM_SIZE. Moves made by the desktop enter at qt_geometry_changed and take the same path. A
 * window procedure may destroy its window, so handles are looked up again after messages.
 */
#include "platform/qt/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/qt_events.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_manager.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace detail {

namespace {

// A tool window's small caption (the metrics have no entry for it).
constexpr int kToolCaption = 15;

// Only the first matching frame style counts, while the edge styles add to it. With a sizing frame
// of 4, a caption of 18 and no menu the result is {4, 22, 4, 4}.
RECT insets_of(DWORD style, DWORD ex_style, int menu_height) {
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = get_system_metrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
    frame = get_system_metrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = get_system_metrics(SM_CXBORDER);
  if (ex_style & WS_EX_CLIENTEDGE) frame += get_system_metrics(SM_CXEDGE);
  if (ex_style & WS_EX_STATICEDGE) frame += get_system_metrics(SM_CXBORDER);
  int top = frame + menu_height;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain border alone must not count as a caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    top += (ex_style & WS_EX_TOOLWINDOW) ? kToolCaption : get_system_metrics(SM_CYCAPTION);
  return {frame, top, frame, frame};
}

QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The widget rectangle of a window in its Qt parent's (or the screen's)
// coordinates.
QRect widget_rect(const Window& w) {
  // A child's widget covers its whole window rectangle, frame included. The rectangle is in the
  // parent's client coordinates, so the parent widget's client offset is added.
  if (is_child_style(w)) {
    Window* parent = find_window(w.parent);
    QPoint offset = parent && parent->widget ? parent->widget->client_offset() : QPoint();
    return qrect(w.rect).translated(offset);
  }
  POINT origin = client_origin_on_screen(w);
  // A top-level widget leaves out the frame but includes the menu bar and the layer's own caption.
  // A 200 by 100 client area at (50, 80) under a menu of 20 gives a widget at (50, 60), sized 200
  // by 120.
  const int above = w.menu_height + own_caption_height(w);
  return QRect(origin.x, origin.y - above, client_width(w), client_height(w) + above);
}


bool shown_offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

bool titles_drawn_by_desktop() { return shown_offscreen() || window_manager_runs(); }

}  // namespace

int own_caption_height(const Window& w) {
  if (w.desktop || is_child_style(w) || w.menu_height > 0 || (w.style & WS_CAPTION) != WS_CAPTION) return 0;
  if (titles_drawn_by_desktop()) return 0;
  return (w.ex_style & WS_EX_TOOLWINDOW) ? kToolCaption : get_system_metrics(SM_CYCAPTION);
}

RECT frame_insets(const Window& w) {
  if (w.desktop) return {0, 0, 0, 0};
  return insets_of(w.style, w.ex_style, is_child_style(w) ? 0 : w.menu_height);
}

RECT client_rect_in_parent(const Window& w) {
  RECT in = frame_insets(w);
  RECT c{w.rect.left + in.left, w.rect.top + in.top, w.rect.right - in.right, w.rect.bottom - in.bottom};
  // A window smaller than its frame gets an empty client area, not a negative one: a width of 5
  // with 4 on each side gives left 4 and right 1, and right becomes 4.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

int client_width(const Window& w) {
  RECT c = client_rect_in_parent(w);
  return c.right - c.left;
}

int client_height(const Window& w) {
  RECT c = client_rect_in_parent(w);
  return c.bottom - c.top;
}

POINT client_origin_on_screen(const Window& w) {
  RECT c = client_rect_in_parent(w);
  POINT p{c.left, c.top};
  // A top-level rectangle is already in screen coordinates, which ends the recursion up the
  // parents.
  if (!is_child_style(w)) return p;
  if (Window* parent = find_window(w.parent)) {
    POINT o = client_origin_on_screen(*parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

RECT work_area() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  // QRect's right() and bottom() name the last pixel inside, while a RECT ends one past it: 800
  // pixels from 0 give right() 799 and a RECT right of 800.
  return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void place_widget(Window& w) {
  if (!w.widget) return;
  QRect r = widget_rect(w);
  if (w.widget->isWindow() && !(w.style & WS_THICKFRAME)) {
    // A top-level window without a sizing border cannot be sized by the
    // user: the desktop learns so from its fixed size, and its window
    // manager then draws no sizing handle or grips under it.
    if (w.widget->minimumSize() != r.size() || w.widget->maximumSize() != r.size()) w.widget->setFixedSize(r.size());
  } else {
    // Lifts the maximum that an earlier setFixedSize left behind when the window has since gained
    // a sizing border; Qt would otherwise clamp the new geometry to it.
    if (w.widget->isWindow() && w.widget->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
      w.widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The minimum tracking size limits the user's sizing only; the layer's
    // own sizes always go through.
    QSize minimum = w.widget->minimumSize();
    // Only the dimension in the way is lowered: a minimum of 100 by 30 against a wanted 80 by 50
    // becomes 80 by 30.
    if (r.width() < minimum.width() || r.height() < minimum.height())
      w.widget->setMinimumSize(minimum.boundedTo(r.size()));
  }
  if (w.widget->geometry() != r) w.widget->setGeometry(r);
}

void restack_widgets(HWND parent) {
  const std::vector<HWND>* list = &top_levels();
  if (Window* p = find_window(parent)) list = &p->children;
  // The list runs top first and raise() puts a widget above its siblings, so raising from the
  // bottom up ends with the first entry on top.
  for (auto it = list->rbegin(); it != list->rend(); ++it)
    if (Window* w = find_window(*it); w && w->widget && !w->widget->isWindow()) w->widget->raise();
  raise_overlay();
}

void lift_owned_windows(HWND owner) {
  std::vector<HWND>& list = top_levels();
  std::vector<HWND> owned;
  for (HWND h : list)
    if (Window* w = find_window(h); w && w->owner == owner) owned.push_back(h);
  if (owned.empty()) return;
  // The handles were collected beforehand because erasing while walking the list would invalidate
  // its iterators. With B owned by A, the list A, X, B becomes B, A, X.
  for (HWND h : owned) std::erase(list, h);
  list.insert(list.begin(), owned.begin(), owned.end());
  // Bottom first, so that the first of them ends on top.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    // (A window manager keeps them there, and would take the raising for
    // a request to activate them, away from the owner just clicked.)
    if (Window* w = find_window(*it); w && w->widget && !window_manager_runs()) w->widget->raise();
    // Windows owned by this one must in turn stand above it, so each level of ownership is lifted
    // after the one below.
    lift_owned_windows(*it);
  }
}

void ask_min_max_info(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return;
  RECT in = frame_insets(*w);
  RECT work = work_area();
  MINMAXINFO mmi;
  // The default maximised size puts the frame outside the work area, so that the client area fills
  // it: 1000 by 700 with insets {4, 22, 4, 4} gives 1008 by 726 at (-4, -22).
  mmi.ptMaxSize = {work.right - work.left + in.left + in.right, work.bottom - work.top + in.top + in.bottom};
  mmi.ptMaxPosition = {-in.left, -in.top};
  mmi.ptMinTrackSize = {get_system_metrics(SM_CXMINTRACK), get_system_metrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {mmi.ptMaxSize.x, mmi.ptMaxSize.y};
  send_message(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  w = find_window(hwnd);
  if (!w) return;
  w->min_track = mmi.ptMinTrackSize;
  // The tracking size counts the frame, which the widget lacks, so the insets come off; the menu
  // bar is part of the widget, so its height goes back on. A minimum height of 60 with insets of
  // 42 (20 of it menu) and 4 leaves 34.
  if (w->widget && w->widget->isWindow() && (w->style & WS_THICKFRAME))
    w->widget->setMinimumSize(std::max(0, mmi.ptMinTrackSize.x - in.left - in.right),
                              std::max(0, mmi.ptMinTrackSize.y - in.top - in.bottom + w->menu_height));
  // Raising the minimum can make Qt enlarge the widget, so it is put back to the stored rectangle.
  place_widget(*w);
}

namespace {
void apply_rect(HWND hwnd, const RECT& rect, const RECT& old_client, bool redraw, bool state_changed);
}  // namespace

void change_rect(HWND hwnd, const RECT& rect, bool redraw, bool state_changed) {
  Window* w = find_window(hwnd);
  if (!w) return;
  apply_rect(hwnd, rect, client_rect_in_parent(*w), redraw, state_changed);
}

// A menu bar given or taken: the window keeps its rectangle and the
// client area below the bar changes.
void change_menu_height(HWND hwnd, int height) {
  Window* w = find_window(hwnd);
  if (!w || w->menu_height == height) return;
  // Measured before the new height is stored. Afterwards apply_rect would find no difference, and
  // would neither resize the picture nor send WM_SIZE.
  RECT old_client = client_rect_in_parent(*w);
  w->menu_height = height;
  apply_rect(hwnd, w->rect, old_client, true, false);
}

namespace {
// Takes the old client area from the caller because a menu change is already in the record by now.
// The window must exist: both callers have just found it.
void apply_rect(HWND hwnd, const RECT& rect, const RECT& old_client, bool redraw, bool state_changed) {
  Window* w = find_window(hwnd);
  RECT old_rect = w->rect;
  w->rect = rect;
  if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
  if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
  // maximize() and minimize() set their flag first, so the rectangles they bring about do not
  // overwrite the one to return to.
  if (!w->iconic && !w->zoomed) w->restored = w->rect;
  RECT client = client_rect_in_parent(*w);
  int width = client.right - client.left, height = client.bottom - client.top;
  bool sized = width != old_client.right - old_client.left || height != old_client.bottom - old_client.top;
  bool moved = client.left != old_client.left || client.top != old_client.top;
  if (sized) resize_picture(*w, width, height, redraw);
  place_widget(*w);
  if (redraw && is_child_style(*w) && (w->style & WS_VISIBLE)) {
    // Both rectangles are in the parent's client coordinates, as the parent's update region needs.
    // A child 100 wide that moves right by 30 uncovers a strip 30 wide on its left.
    QRegion uncovered = QRegion(qrect(old_rect)).subtracted(QRegion(qrect(w->rect)));
    if (Window* parent = find_window(w->parent); parent && !uncovered.isEmpty())
      invalidate_region(*parent, uncovered, true);
  }
  if (moved) send_message(hwnd, WM_MOVE, 0, make_lparam(client.left, client.top));
  w = find_window(hwnd);
  if ((sized || state_changed) && w)
    send_message(hwnd, WM_SIZE, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, make_lparam(width, height));
}
}  // namespace

void qt_geometry_changed(HWND hwnd) {
  Window* w = find_window(hwnd);
  // Offscreen nothing but the layer moves windows; elsewhere the desktop
  // may, and only a geometry that differs from the one the layer asked
  // for is news.
  if (!w || !w->widget || shown_offscreen() || w->iconic) return;
  QRect g = w->widget->geometry();
  // A geometry equal to the computed one is the echo of place_widget's own setGeometry; stopping
  // here keeps it from coming round as a new change.
  if (g == widget_rect(*w)) return;
  // A window not shown yet is where the layer put it: what Qt says of its
  // native window, made early because a window it owns was shown first,
  // is stale.
  if (!w->widget->isVisible()) {
    place_widget(*w);
    return;
  }
  RECT in = frame_insets(*w);
  // Undoes widget_rect: the widget at (50, 60), 200 by 120 with a menu of 20, gives the client
  // area {50, 80, 250, 180}. Insets of {4, 42, 4, 4} then make the window rectangle {46, 38, 254,
  // 184}.
  RECT client{g.left(), g.top() + w->menu_height + own_caption_height(*w), g.right() + 1, g.bottom() + 1};
  change_rect(hwnd, {client.left - in.left, client.top - in.top, client.right + in.right, client.bottom + in.bottom},
              true);
}

}  // namespace detail

using namespace detail;

bool get_window_rect(HWND hwnd, RECT* rect) {
  Window* w = find_window(hwnd);
  if (!w || !rect) return false;
  *rect = w->rect;
  // A child's stored rectangle is relative to its parent's client area, so that area's screen
  // origin is added to all four sides.
  if (is_child_style(*w)) {
    POINT o{0, 0};
    if (Window* parent = find_window(w->parent)) o = client_origin_on_screen(*parent);
    rect->left += o.x;
    rect->right += o.x;
    rect->top += o.y;
    rect->bottom += o.y;
  }
  return true;
}

bool get_client_rect(HWND hwnd, RECT* rect) {
  Window* w = find_window(hwnd);
  if (!w || !rect) return false;
  *rect = {0, 0, client_width(*w), client_height(*w)};
  return true;
}

namespace {

void restack(Window& w, HWND insert_after) {
  std::vector<HWND>* list = &top_levels();
  if (is_child_style(w)) list = &find_window(w.parent)->children;
  // Taken out before the position is sought, so that the position refers to the list without it.
  // Moving C behind A in A, B, C searches A, B and gives A, C, B.
  std::erase(*list, w.handle);
  auto at = list->begin();
  if (insert_after == HWND_BOTTOM) {
    at = list->end();
  } else if (insert_after != HWND_TOP && insert_after.value < 0x7FFFFFF0u) {
    auto it = std::find(list->begin(), list->end(), insert_after);
    // The window goes directly below insert_after; one that is not in this list, such as a window
    // with another parent, puts it on top.
    at = it == list->end() ? list->begin() : it + 1;
  }
  list->insert(at, w.handle);
  if (is_child_style(w))
    restack_widgets(w.parent);
  else if (w.widget && at == list->begin()) {
    w.widget->raise();
    lift_owned_windows(w.handle);
  }
}

}  // namespace

// The order matters: hiding comes before the move and showing after it, so the window is not seen
// at a place it is leaving or has yet to leave. A window destroyed on the way still answers true.
bool set_window_pos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop) return false;
  if (!(flags & SWP_NOZORDER)) restack(*w, insert_after);
  if (flags & SWP_HIDEWINDOW) hide_without_message(hwnd);
  w = find_window(hwnd);
  if (!w) return true;
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    // The far edges are set first, as they need the old left and top for the width and height:
    // left 10 and right 110 moved to x 30 give right 130.
    r.right = x + (r.right - r.left);
    r.bottom = y + (r.bottom - r.top);
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, cx);
    r.bottom = r.top + std::max(0, cy);
  }
  // An unchanged rectangle skips the whole path, so no message is sent and nothing is invalidated.
  if (!(r == w->rect)) change_rect(hwnd, r, !(flags & SWP_NOREDRAW));
  if (flags & SWP_SHOWWINDOW) show_without_message(hwnd);
  w = find_window(hwnd);
  if (w && !is_child_style(*w) && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE)) activate_window(hwnd, WA_ACTIVE);
  return true;
}

bool move_window(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  return set_window_pos(hwnd, HWND_TOP, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The zeros are ignored because of the flags. SWP_NOACTIVATE is left out, so a visible top-level
// window is also activated.
bool bring_window_to_top(HWND hwnd) { return set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

int map_window_points(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Window* w = find_window(from);
    if (!w) return 0;
    a = client_origin_on_screen(*w);
  }
  if (to) {
    Window* w = find_window(to);
    if (!w) return 0;
    b = client_origin_on_screen(*w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  // Null points skip the loop, yet the offset is still answered. A stale handle has already
  // answered 0 with the points untouched.
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Each offset is cut to 16 bits: origins (100, 50) and (105, 40) give dx -5 and dy 10, packed as
  // 0x000AFFFB.
  return static_cast<int>(makelong(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

bool screen_to_client(HWND hwnd, POINT* point) {
  Window* w = find_window(hwnd);
  if (!w || !point) return false;
  POINT o = client_origin_on_screen(*w);
  point->x -= o.x;
  point->y -= o.y;
  return true;
}

bool client_to_screen(HWND hwnd, POINT* point) {
  Window* w = find_window(hwnd);
  if (!w || !point) return false;
  POINT o = client_origin_on_screen(*w);
  point->x += o.x;
  point->y += o.y;
  return true;
}

namespace {

// The right and bottom edges lie outside, so a point on the border between two adjoining windows
// belongs to just one of them.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

HWND child_window_from_point(HWND parent, POINT point) {
  Window* w = find_window(parent);
  if (!w) return HWND();
  if (!contains({0, 0, client_width(*w), client_height(*w)}, point)) return HWND();
  // The list is in stacking order, so the first hit is the topmost child; child rectangles are
  // already in the coordinates of the point.
  for (HWND child : w->children)
    if (Window* c = find_window(child); c && contains(c->rect, point)) return child;
  return parent;
}

HWND window_from_point(POINT p) {
  HWND found;
  for (HWND top : top_levels()) {
    Window* w = find_window(top);
    if (!w || !(w->style & WS_VISIBLE) || w->iconic) continue;
    RECT r;
    get_window_rect(top, &r);
    if (!contains(r, p)) continue;
    found = top;
    break;
  }
  // Down through the visible children under the point.
  for (Window* w = find_window(found); w;) {
    // Converted afresh from the screen point at each level, because the children's rectangles are
    // relative to the window now being searched.
    POINT local = p;
    screen_to_client(w->handle, &local);
    Window* next = nullptr;
    for (HWND child : w->children) {
      Window* c = find_window(child);
      // A disabled child is passed over: its parent takes the pointer
      // (a click on a disabled toolbar button reaches the toolbar).
      if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && !(c->ex_style & WS_EX_TRANSPARENT) &&
          contains(c->rect, local)) {
        next = c;
        break;
      }
    }
    if (!next) break;
    found = next->handle;
    w = next;
  }
  return found;
}

bool adjust_window_rect_ex(RECT* rect, DWORD style, bool menu, DWORD ex_style) {
  if (!rect) return false;
  // An overlapped window has neither bit set and is given a caption even when the style does not
  // ask for one.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
  RECT in = insets_of(style, ex_style, 0);
  rect->left -= in.left;
  rect->top -= in.top + (menu ? get_system_metrics(SM_CYMENU) : 0);
  rect->right += in.right;
  rect->bottom += in.bottom;
  return true;
}

bool get_window_placement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = find_window(hwnd);
  if (!w || !placement) return false;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  placement->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                       : w->iconic             ? SW_SHOWMINIMIZED
                       : w->zoomed             ? SW_SHOWMAXIMIZED
                                               : SW_SHOWNORMAL;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  // Reports the kept rectangle, not the current one, so a maximised window answers with the place
  // it will return to.
  placement->rcNormalPosition = w->restored;
  return true;
}

bool set_window_placement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = find_window(hwnd);
  if (!w || !placement) return false;
  // A minimised or maximised window only has the new rectangle noted; restore() applies it later.
  // Otherwise it takes effect at once, before the show command.
  if (w->iconic || w->zoomed) {
    w->restored = placement->rcNormalPosition;
  } else {
    change_rect(hwnd, placement->rcNormalPosition, true);
  }
  if (find_window(hwnd)) show_window(hwnd, static_cast<int>(placement->showCmd));
  return true;
}

}  // namespace win
