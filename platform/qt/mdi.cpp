#include "platform/qt/mdi.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/caption.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/input.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

using detail::CaptionLook;
using detail::caption_command_at;
using detail::draw_caption;

constexpr int kVkF6 = 0x75;
constexpr int kCascadeStep = 20;

constexpr int kIconWidth = 160;

struct Client {
  HMENU window_menu;
  UINT next_id = 0;
  std::vector<HWND> order;  // activation order, the active child first
  HWND active;
  // Minimised children show as caption bars along the bottom of the
  // client, each in its slot (0 at the bottom left, rows going up); a
  // restored child leaves a gap until WM_MDIICONARRANGE closes them.
  std::vector<std::pair<HWND, int>> icons;
  HWND icon_pressed;
  WPARAM icon_command = 0;
  // The last tiling (how, and each child's place), kept while nobody has
  // moved a tiled child since, so that a resized client tiles again.
  WPARAM tiled_how = 0;
  std::vector<std::pair<HWND, RECT>> tiled;
};

std::map<uint32_t, Client>& clients() {
  static std::map<uint32_t, Client> map;
  return map;
}

Client* client_of(HWND client) {
  auto it = clients().find(client.value);
  if (it == clients().end()) return nullptr;
  Client& c = it->second;
  // Children destroyed without WM_MDIDESTROY leave the list here.
  std::erase_if(c.order, [](HWND h) { return !is_window(h); });
  if (c.active && !is_window(c.active)) c.active = HWND();
  // The icons follow the children's state: a minimised child takes the
  // first free slot.
  std::erase_if(c.icons, [](const std::pair<HWND, int>& i) { return !is_window(i.first) || !is_iconic(i.first); });
  for (HWND h : c.order) {
    if (!is_iconic(h) || std::any_of(c.icons.begin(), c.icons.end(), [h](const auto& i) { return i.first == h; }))
      continue;
    int slot = 0;
    while (std::any_of(c.icons.begin(), c.icons.end(), [slot](const auto& i) { return i.second == slot; })) ++slot;
    c.icons.emplace_back(h, slot);
  }
  return &c;
}

// Whether the child had an icon when the client last looked (before
// `client_of` brings the icons up to date).
bool had_icon(HWND client, HWND child) {
  auto it = clients().find(client.value);
  return it != clients().end() &&
         std::any_of(it->second.icons.begin(), it->second.icons.end(), [child](const auto& i) { return i.first == child; });
}

int icon_height() { return get_system_metrics(SM_CYCAPTION) + 2 * get_system_metrics(SM_CXFRAME); }

// An icon slot's rectangle in the client.
QRect icon_rect(HWND client, int slot) {
  RECT r;
  get_client_rect(client, &r);
  int per_row = std::max(1, static_cast<int>(r.right) / kIconWidth);
  int h = icon_height();
  return QRect(slot % per_row * kIconWidth, r.bottom - (slot / per_row + 1) * h, kIconWidth, h);
}

CaptionLook icon_look(HWND child) {
  CaptionLook look;
  std::string text(static_cast<size_t>(get_window_text_length(child)) + 1, '\0');
  get_window_text(child, text.data(), static_cast<int>(text.size()));
  look.title = cp1252_to_qstring(text.c_str());
  look.style = static_cast<DWORD>(get_window_long(child, GWL_STYLE));
  look.minimized = true;
  return look;
}

// The caption bar of an icon within its slot (inside the frame).
QRect icon_bar(const QRect& slot) {
  int frame = get_system_metrics(SM_CXFRAME);
  return slot.adjusted(frame, frame, -frame, -frame);
}

void paint_client(HWND hwnd) {
  PAINTSTRUCT ps;
  begin_paint(hwnd, &ps);
  detail::Window* w = detail::find_window(hwnd);
  Client* c = client_of(hwnd);
  if (w && c && w->widget && !c->icons.empty()) {
    // Drawn straight onto the kept picture, after the erase.
    QPainter p(&w->picture);
    for (const auto& [child, slot] : c->icons) {
      QRect r = icon_rect(hwnd, slot);
      p.fillRect(r, detail::system_colour(COLOR_BTNFACE));
      CaptionLook look = icon_look(child);
      look.active = child == c->active;
      draw_caption(p, w->widget, icon_bar(r), look);
    }
  }
  end_paint(hwnd, &ps);
}

// The icon under a client point, and the button there.
HWND icon_at(HWND hwnd, LPARAM lparam, WPARAM* command) {
  Client* c = client_of(hwnd);
  detail::Window* w = detail::find_window(hwnd);
  if (!c || !w || !w->widget) return HWND();
  QPoint at(get_x_lparam(lparam), get_y_lparam(lparam));
  for (const auto& [child, slot] : c->icons) {
    QRect r = icon_rect(hwnd, slot);
    if (!r.contains(at)) continue;
    *command = caption_command_at(icon_bar(r), icon_look(child), at);
    return child;
  }
  return HWND();
}

// While the active child is maximised its caption lies outside the client,
// so its minimise, restore and close buttons show at the right end of the
// frame's menu bar (when the frame has one).
void show_maximized_buttons(HWND client) {
  Client* c = client_of(client);
  detail::Window* frame = detail::find_window(get_parent(client));
  if (!c || !frame || !frame->widget) return;
  auto* bar = frame->widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (!bar) return;
  bool wanted = c->active && is_zoomed(c->active);
  QWidget* corner = bar->cornerWidget(Qt::TopRightCorner);
  if (!wanted) {
    if (corner) {
      // The bar lets go of it but it stays its child until deleted: hidden
      // now, or it shows at the bar's left end meanwhile.
      bar->setCornerWidget(nullptr, Qt::TopRightCorner);
      corner->hide();
      corner->deleteLater();
    }
    return;
  }
  if (corner) return;
  corner = new QWidget(bar);
  auto* row = new QHBoxLayout(corner);
  row->setContentsMargins(0, 0, 2, 0);
  row->setSpacing(0);
  struct Button {
    QStyle::StandardPixmap picture;
    WPARAM command;
  };
  for (const Button& b : {Button{QStyle::SP_TitleBarMinButton, SC_MINIMIZE},
                          Button{QStyle::SP_TitleBarNormalButton, SC_RESTORE},
                          Button{QStyle::SP_TitleBarCloseButton, SC_CLOSE}}) {
    auto* button = new QToolButton(corner);
    button->setIcon(bar->style()->standardIcon(b.picture, nullptr, bar));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    WPARAM command = b.command;
    // The command goes to the child active when the button is clicked.
    QObject::connect(button, &QToolButton::clicked, button, [client, command] {
      if (Client* now = client_of(client); now && now->active) post_message(now->active, WM_SYSCOMMAND, command, 0);
    });
    row->addWidget(button);
  }
  bar->setCornerWidget(corner, Qt::TopRightCorner);
  corner->show();
}

// While the active child is maximised its caption is hidden, so the
// frame's title names it too: "Frame - [child]".  The frame keeps its own
// text; only the title shown changes.
void show_frame_title(HWND client) {
  Client* c = client_of(client);
  detail::Window* frame = detail::find_window(get_parent(client));
  if (!c || !frame || !frame->widget || !frame->widget->isWindow()) return;
  std::string title = frame->text;
  if (c->active && is_zoomed(c->active)) {
    if (detail::Window* child = detail::find_window(c->active)) title += " - [" + child->text + "]";
  }
  frame->widget->setWindowTitle(cp1252_to_qstring(title));
}

// What the frame shows of a maximised active child: its buttons in the
// menu bar, its name in the title.
void show_maximized_state(HWND client) {
  show_maximized_buttons(client);
  show_frame_title(client);
}

// The caption of each child shows whether it is the active one.
void show_caption_active(HWND child, bool active) {
  detail::Window* w = detail::find_window(child);
  if (!w || !w->widget) return;
  w->widget->setProperty(detail::kCaptionActiveProperty, active);
  w->widget->update();
}

void client_size(HWND client, int* width, int* height) {
  RECT r;
  get_client_rect(client, &r);
  *width = r.right;
  *height = r.bottom;
}

// Restores a minimised child unless it refuses through WM_QUERYOPEN.
bool restore_child(HWND child) {
  if (is_iconic(child) && send_message(child, WM_QUERYOPEN, 0, 0) == 0) return false;
  show_window(child, SW_RESTORE);
  return true;
}

void activate(HWND client, HWND child) {
  Client* c = client_of(client);
  if (!c || !is_window(child) || get_parent(child) != client) return;
  HWND old = c->active;
  auto it = std::find(c->order.begin(), c->order.end(), child);
  if (it != c->order.end()) c->order.erase(it);
  c->order.insert(c->order.begin(), child);
  if (old == child) return;
  bool was_maximized = old && is_zoomed(old);
  c->active = child;
  show_caption_active(old, false);
  show_caption_active(child, true);
  if (!c->icons.empty()) invalidate_rect(client, nullptr, true);
  if (old) send_message(old, WM_MDIACTIVATE, old.value, static_cast<LPARAM>(child.value));
  if (was_maximized && is_window(old)) show_window(old, SW_SHOWNOACTIVATE);
  if (!is_window(child)) return;
  bring_window_to_top(child);
  if (was_maximized) show_window(child, SW_MAXIMIZE);
  send_message(child, WM_MDIACTIVATE, old.value, static_cast<LPARAM>(child.value));
  if (is_window(child) && !is_iconic(child)) set_focus(child);
  show_maximized_state(client);
}

// After the active child went away: the next in activation order.
void activate_next_after_loss(HWND client) {
  Client* c = client_of(client);
  if (!c || (c->active && is_window(c->active))) return;
  c->active = HWND();
  if (!c->order.empty()) activate(client, c->order.front());
}

HWND create_child(HWND client, const MDICREATESTRUCT* mcs) {
  Client* c = client_of(client);
  if (!c || !mcs) return HWND();
  int width, height;
  client_size(client, &width, &height);
  int slot = static_cast<int>(c->order.size());
  int x = mcs->x == CW_USEDEFAULT ? (slot * kCascadeStep) % std::max(1, height / 2) : mcs->x;
  int y = mcs->y == CW_USEDEFAULT ? (slot * kCascadeStep) % std::max(1, height / 2) : mcs->y;
  int cx = mcs->cx == CW_USEDEFAULT ? width * 3 / 4 : mcs->cx;
  int cy = mcs->cy == CW_USEDEFAULT ? height * 3 / 4 : mcs->cy;
  bool maximize = (mcs->style & WS_MAXIMIZE) || (c->active && is_zoomed(c->active));
  DWORD style = (mcs->style & ~(WS_MAXIMIZE | WS_MINIMIZE | WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION |
                WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  UINT id = c->next_id++;
  MDICREATESTRUCT copy = *mcs;
  HWND child = create_window(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy, client,
                             HMENU(id), kInstance, &copy);
  if (!child) return HWND();
  c = client_of(client);
  if (!c) return child;
  c->order.push_back(child);
  show_window(child, SW_SHOWNA);
  activate(client, child);
  if (maximize && is_window(child) && !is_zoomed(child)) show_window(child, SW_MAXIMIZE);
  return child;
}

// Each maximised child sized so that its client area is the client's
// (its frame and caption lie outside).  An empty client (a frame laid out
// anew passes through it) leaves them as they are.
void fit_maximized_children(HWND client, Client& c) {
  int width, height;
  client_size(client, &width, &height);
  if (width <= 0 || height <= 0) return;
  std::vector<HWND> children = c.order;
  for (HWND child : children) {
    if (!is_window(child) || !is_zoomed(child)) continue;
    RECT r{0, 0, width, height};
    adjust_window_rect_ex(&r, static_cast<DWORD>(get_window_long(child, GWL_STYLE)), false,
                          static_cast<DWORD>(get_window_long(child, GWL_EXSTYLE)));
    set_window_pos(child, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

RECT rect_in_client(HWND client, HWND child) {
  RECT r;
  get_window_rect(child, &r);
  map_window_points(HWND(), client, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A restored child that the resized client would leave out of reach (its
// left edge past the client's right end, or its caption below the bottom)
// moves back in with its size kept, as far as it fits: no document window
// is lost from view when the frame shrinks.
void keep_children_in_reach(HWND client, Client& c) {
  int width, height;
  client_size(client, &width, &height);
  if (width <= 0 || height <= 0) return;
  constexpr int kReach = 32;
  std::vector<HWND> children = c.order;
  for (HWND child : children) {
    if (!is_window(child) || !is_window_visible(child) || is_zoomed(child) || is_iconic(child)) continue;
    RECT r = rect_in_client(client, child);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    int x = r.left > width - kReach ? std::max(0, width - w) : r.left;
    int y = r.top > height - kReach ? std::max(0, height - h) : r.top;
    if (x != r.left || y != r.top) set_window_pos(child, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The children that take part in an arrangement, bottom of the order
// first so that the active child ends on top.
std::vector<HWND> arranged(Client& c) {
  std::vector<HWND> list;
  for (auto it = c.order.rbegin(); it != c.order.rend(); ++it)
    if (is_window_visible(*it) && !is_iconic(*it)) list.push_back(*it);
  for (HWND h : list)
    if (is_zoomed(h)) show_window(h, SW_SHOWNOACTIVATE);
  return list;
}

void cascade(HWND client, Client& c) {
  std::vector<HWND> list = arranged(c);
  int width, height;
  client_size(client, &width, &height);
  int n = static_cast<int>(list.size());
  int cx = std::max(100, width - kCascadeStep * (n - 1));
  int cy = std::max(60, height - kCascadeStep * (n - 1));
  for (int i = 0; i < n; ++i) {
    move_window(list[static_cast<size_t>(i)], i * kCascadeStep, i * kCascadeStep, cx, cy, true);
    bring_window_to_top(list[static_cast<size_t>(i)]);
  }
}

// Horizontal: each child as wide as the client, one under another;
// vertical: side by side.  The active child takes the first place.
void tile(HWND client, Client& c, WPARAM how) {
  std::vector<HWND> list = arranged(c);
  std::reverse(list.begin(), list.end());
  c.tiled.clear();
  if (list.empty()) return;
  int width, height;
  client_size(client, &width, &height);
  int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    HWND h = list[static_cast<size_t>(i)];
    if (how & MDITILE_HORIZONTAL)
      move_window(h, 0, height * i / n, width, height * (i + 1) / n - height * i / n, true);
    else
      move_window(h, width * i / n, 0, width * (i + 1) / n - width * i / n, height, true);
  }
  c.tiled_how = how;
  for (HWND h : list)
    if (is_window(h)) c.tiled.emplace_back(h, rect_in_client(client, h));
}

// Whether the children still stand as the last tiling left them: the same
// children shown, none moved, sized, minimised or maximised since.
bool still_tiled(HWND client, Client& c) {
  size_t shown = 0;
  for (HWND h : c.order)
    if (is_window_visible(h) && !is_iconic(h)) ++shown;
  if (c.tiled.empty() || shown != c.tiled.size()) return false;
  return std::all_of(c.tiled.begin(), c.tiled.end(), [client](const std::pair<HWND, RECT>& t) {
    return is_window(t.first) && is_window_visible(t.first) && !is_iconic(t.first) && !is_zoomed(t.first) &&
           rect_in_client(client, t.first) == t.second;
  });
}

LRESULT client_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
      Client c;
      if (cs && cs->lpCreateParams) {
        const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        c.window_menu = ccs->hWindowMenu;
        c.next_id = ccs->idFirstChild;
      }
      clients()[hwnd.value] = c;
      return 0;
    }
    case WM_NCDESTROY:
      clients().erase(hwnd.value);
      break;
    case WM_MDICREATE:
      return static_cast<LRESULT>(create_child(hwnd, reinterpret_cast<const MDICREATESTRUCT*>(lparam)).value);
    case WM_MDIDESTROY: {
      HWND child(static_cast<uint32_t>(wparam));
      if (get_parent(child) != hwnd) return 0;
      // The going child is no longer the active one: the focus it hands
      // to the client stays there until the next child is activated.
      if (Client* c = client_of(hwnd); c && c->active == child) c->active = HWND();
      destroy_window(child);
      activate_next_after_loss(hwnd);
      show_maximized_state(hwnd);
      return 0;
    }
    case WM_MDIACTIVATE:
      activate(hwnd, HWND(static_cast<uint32_t>(wparam)));
      return 0;
    case WM_MDIGETACTIVE: {
      Client* c = client_of(hwnd);
      HWND active = c ? c->active : HWND();
      if (lparam) *reinterpret_cast<BOOL*>(lparam) = active && is_zoomed(active) ? TRUE : FALSE;
      return static_cast<LRESULT>(active.value);
    }
    case WM_MDIMAXIMIZE: {
      HWND child(static_cast<uint32_t>(wparam));
      if (get_parent(child) != hwnd) return 0;
      if (is_iconic(child) && send_message(child, WM_QUERYOPEN, 0, 0) == 0) return 0;
      show_window(child, SW_MAXIMIZE);
      activate(hwnd, child);
      return 0;
    }
    case WM_MDIRESTORE: {
      HWND child(static_cast<uint32_t>(wparam));
      if (get_parent(child) == hwnd) restore_child(child);
      return 0;
    }
    case WM_MDINEXT: {
      Client* c = client_of(hwnd);
      if (!c || c->order.size() < 2) return 0;
      HWND next = lparam == 0 ? c->order[1] : c->order.back();
      if (lparam == 0) {
        HWND current = c->order.front();
        c->order.erase(c->order.begin());
        c->order.push_back(current);
      }
      // The page stepped to is the one typed into: a minimised one opens
      // (an icon cannot take the keys, which would stay with the page left).
      restore_child(next);
      activate(hwnd, next);
      return 0;
    }
    case WM_SIZE:
      // A maximised child follows the client: its client area keeps
      // filling the client's, however the frame is resized.
      // Tiled children are tiled again to the new size; others that it
      // would leave out of reach move back in.
      if (Client* c = client_of(hwnd)) {
        fit_maximized_children(hwnd, *c);
        if (still_tiled(hwnd, *c))
          tile(hwnd, *c, c->tiled_how);
        else
          keep_children_in_reach(hwnd, *c);
      }
      break;
    case WM_MDICASCADE:
      if (Client* c = client_of(hwnd)) cascade(hwnd, *c);
      return TRUE;
    case WM_MDITILE:
      if (Client* c = client_of(hwnd)) tile(hwnd, *c, wparam);
      return TRUE;
    case WM_MDIICONARRANGE:
      // The icons close up in their slots' order.
      if (Client* c = client_of(hwnd)) {
        std::sort(c->icons.begin(), c->icons.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (size_t i = 0; i < c->icons.size(); ++i) c->icons[i].second = static_cast<int>(i);
        invalidate_rect(hwnd, nullptr, true);
      }
      return 0;
    case WM_PAINT:
      paint_client(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK: {
      // A double click on an icon away from its buttons restores the
      // child, as on the caption of a child that is not minimised.
      WPARAM command = 0;
      if (HWND child = icon_at(hwnd, lparam, &command); child && !command) {
        send_message(child, WM_SYSCOMMAND, SC_RESTORE, 0);
        return 0;
      }
      [[fallthrough]];
    }
    case WM_LBUTTONDOWN: {
      // An icon: its button's command goes to the child on release; a
      // press elsewhere on it activates the child.
      Client* c = client_of(hwnd);
      if (!c) return 0;
      WPARAM command = 0;
      HWND child = icon_at(hwnd, lparam, &command);
      c->icon_pressed = child;
      c->icon_command = command;
      if (child && !command) activate(hwnd, child);
      return 0;
    }
    case WM_LBUTTONUP: {
      Client* c = client_of(hwnd);
      if (!c || !c->icon_pressed) return 0;
      WPARAM command = 0;
      HWND child = icon_at(hwnd, lparam, &command);
      HWND pressed = c->icon_pressed;
      WPARAM pressed_command = c->icon_command;
      c->icon_pressed = HWND();
      c->icon_command = 0;
      if (child == pressed && command && command == pressed_command)
        send_message(child, WM_SYSCOMMAND, command, 0);
      return 0;
    }
    case WM_MDISETMENU: {
      // Sets the frame's menu (and the window menu, kept but not filled:
      // the program keeps its own window list); answers the old menu.
      HWND frame = get_parent(hwnd);
      HMENU old = get_menu(frame);
      if (Client* c = client_of(hwnd); c && lparam) c->window_menu = HMENU(static_cast<uint32_t>(lparam));
      if (wparam) set_menu(frame, HMENU(static_cast<uint32_t>(wparam)));
      return static_cast<LRESULT>(old.value);
    }
    case WM_MDIREFRESHMENU:
      return static_cast<LRESULT>(get_menu(get_parent(hwnd)).value);
    case WM_SETFOCUS:
      if (Client* c = client_of(hwnd); c && c->active && !is_iconic(c->active)) set_focus(c->active);
      return 0;
    default:
      break;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

}  // namespace

namespace detail {
void register_mdi_client_class() {
  WNDCLASS wc;
  wc.style = CS_DBLCLKS;  // for the icons
  wc.lpfnWndProc = client_proc;
  wc.hInstance = kInstance;
  wc.hbrBackground = HBRUSH(static_cast<uint32_t>(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "MDICLIENT";
  register_class(wc);
}

void child_activate_on_press(HWND hwnd) {
  for (Window* w = find_window(hwnd); w && is_child_style(*w); w = find_window(w->parent)) {
    if (!(w->ex_style & WS_EX_MDICHILD)) continue;
    HWND child = w->handle;
    if (Client* c = client_of(w->parent); c && c->active != child) send_message(child, WM_CHILDACTIVATE, 0, 0);
    return;
  }
}
}  // namespace detail

LRESULT def_frame_proc(HWND hwnd, HWND client, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      if (client && wparam != SIZE_MINIMIZED) move_window(client, 0, 0, loword(lparam), hiword(lparam), true);
      return 0;
    case WM_SETFOCUS:
      if (client) set_focus(client);
      return 0;
    case WM_SETTEXT: {
      LRESULT done = def_window_proc(hwnd, message, wparam, lparam);
      if (client) show_frame_title(client);
      return done;
    }
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

LRESULT def_mdi_child_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND client = get_parent(hwnd);
  switch (message) {
    case WM_SYSCOMMAND:
      switch (wparam & 0xFFF0) {
        case SC_MAXIMIZE:
          send_message(client, WM_MDIMAXIMIZE, hwnd.value, 0);
          return 0;
        case SC_RESTORE:
          send_message(client, WM_MDIRESTORE, hwnd.value, 0);
          return 0;
        case SC_MINIMIZE:
          show_window(hwnd, SW_MINIMIZE);
          return 0;
        case SC_NEXTWINDOW:
          send_message(client, WM_MDINEXT, 0, 0);
          return 0;
        case SC_PREVWINDOW:
          send_message(client, WM_MDINEXT, 0, 1);
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      send_message(client, WM_MDIDESTROY, hwnd.value, 0);
      return 0;
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
      if (Client* c = client_of(client); c && c->active != hwnd) activate(client, hwnd);
      if (message == WM_CHILDACTIVATE) return 0;
      break;
    case WM_SIZE:
      // Minimised or back from an icon: the icons the client draws change.
      // The size steps of a drag change neither them nor the frame's
      // buttons for a maximised child, which only look again.
      if (wparam == SIZE_MINIMIZED || had_icon(client, hwnd)) invalidate_rect(client, nullptr, true);
      show_maximized_state(client);
      break;
    case WM_SETTEXT: {
      LRESULT done = def_window_proc(hwnd, message, wparam, lparam);
      show_frame_title(client);
      return done;
    }
    default:
      break;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

bool translate_mdi_sys_accel(HWND client, const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
  if (get_key_state(VK_CONTROL) >= 0 || get_key_state(VK_MENU) < 0) return false;
  Client* c = client_of(client);
  if (!c || !c->active) return false;
  WPARAM command;
  if (msg->wParam == static_cast<WPARAM>(VK_F4))
    command = SC_CLOSE;
  else if (msg->wParam == static_cast<WPARAM>(kVkF6))
    command = get_key_state(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
  else
    return false;
  send_message(c->active, WM_SYSCOMMAND, command, 0);
  return true;
}

}  // namespace win
