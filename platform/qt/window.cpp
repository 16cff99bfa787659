/*
 * Keeps the tree of windows: every record lives in one handle table, and parents, children and
 * owners name each other by handle. Creation fills a record, links it into its stack, gives it a
 * picture and a widget, and only then sends the creation messages; destruction marks the subtree,
 * sends its messages and drops the records, children before parents. Any message sent may run a
 * window procedure that destroys windows, so a handle is looked up again after sending before its
 * record is used. The remaining calls read or change single records: styles, extra slots,
 * properties and the procedure.
 */
#include "platform/qt/window.h"

#include <strings.h>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/input.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/message_queue.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/timers.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace detail {

// Built on first use by the lambda, so the reserved entry is in place before any caller can add a
// window.
HandleTable<Window, HWND>& window_table() {
  static HandleTable<Window, HWND> table = [] {
    HandleTable<Window, HWND> t;
    // Slot 1 is never a window: handle 1 is HWND_BOTTOM.
    t.add(nullptr);
    return t;
  }();
  return table;
}

// Use the pointer only until the next message is sent: a handler may destroy the window, and the
// record goes with it.
Window* find_window(HWND hwnd) {
  if (!hwnd) return nullptr;
  return window_table().get(hwnd);
}

// Ordered from the top of the stack down. Child windows are listed in their parent's record
// instead, and the desktop record is in no list.
std::vector<HWND>& top_levels() {
  static std::vector<HWND> list;
  return list;
}

Window& desktop_window_record() {
  static HWND handle;
  if (Window* w = find_window(handle)) return *w;
  auto w = std::make_unique<Window>();
  w->desktop = true;
  w->style = WS_VISIBLE | WS_CLIPCHILDREN;
  QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 800, 600);
  // QRect's right() and bottom() are the last pixels inside, while RECT's edges lie outside: a
  // screen 1920 wide at 0 has right() 1919 and needs 1920 here.
  w->rect = {screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
  Window* raw = w.get();
  handle = window_table().add(std::move(w));
  raw->handle = handle;
  return *raw;
}

// Counts windows under destruction too, since their records stay in the table, still pointing at
// the class, until forget() removes them.
bool class_in_use(const WindowClass* cls) {
  bool used = false;
  window_table().forEach([&](HWND, const Window& w) { used = used || w.cls == cls; });
  return used;
}

bool is_child_style(const Window& w) { return (w.style & WS_CHILD) != 0; }

Window* top_level_of(Window* w) {
  while (w && is_child_style(*w)) w = find_window(w->parent);
  return w;
}

// A window counts as within itself. The walk follows parents and not owners, so an owned pop-up is
// not within its owner.
bool is_within(HWND inner, HWND outer) {
  for (Window* w = find_window(inner); w; w = is_child_style(*w) ? find_window(w->parent) : nullptr)
    if (w->handle == outer) return true;
  return false;
}

// A minimised window still counts as visible itself, but nothing inside it does; hence the test
// that p is not w.
bool really_visible(const Window& w) {
  for (const Window* p = &w; p; p = is_child_style(*p) ? find_window(p->parent) : nullptr)
    if (!(p->style & WS_VISIBLE) || (p != &w && p->iconic)) return false;
  return true;
}

bool really_enabled(const Window& w) {
  for (const Window* p = &w; p; p = is_child_style(*p) ? find_window(p->parent) : nullptr)
    if (p->style & WS_DISABLED) return false;
  return true;
}

namespace {

// Sends WM_PARENTNOTIFY up the chain of parents, as far as a window that
// asks not to tell its parent.
void notify_parents(HWND child, UINT event) {
  HWND h = child;
  for (;;) {
    Window* w = find_window(h);
    if (!w || !is_child_style(*w) || (w->ex_style & WS_EX_NOPARENTNOTIFY)) return;
    HWND parent = w->parent;
    // Looked up on every turn, since an ancestor's handler may have destroyed the child; its id
    // then goes out as 0.
    Window* c = find_window(child);
    intptr_t id = c ? c->id : 0;
    // The event is the low word and the child's id the high word: WM_CREATE (1) from child 5 gives
    // 0x00050001.
    send_message(parent, WM_PARENTNOTIFY, makelong(static_cast<WORD>(event), static_cast<WORD>(id)),
                 static_cast<LPARAM>(child.value));
    h = parent;
  }
}

// Where a top-level window goes when the caller leaves it to the layer.
void default_placement(int& x, int& y, int& cx, int& cy, bool top_level) {
  QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                  : QRect(0, 0, 800, 600);
  static int cascade = 0;
  // x alone decides for both coordinates: when it asks for the default, the y passed in is
  // replaced too.
  if (x == CW_USEDEFAULT) {
    if (top_level) {
      // Eight steps of 20 pixels, offsets 0 to 140; the ninth window starts again at the corner.
      x = screen.left() + 20 * (cascade % 8);
      y = screen.top() + 20 * (cascade % 8);
      ++cascade;
    } else {
      x = y = 0;
    }
  }
  // The width likewise decides for the height. A free area of 1920 by 1080 gives a top-level
  // window 1440 by 810; a child gets an empty size.
  if (cx == CW_USEDEFAULT) {
    cx = top_level ? screen.width() * 3 / 4 : 0;
    cy = top_level ? screen.height() * 3 / 4 : 0;
  }
}

Qt::WindowFlags qt_flags_of(DWORD style, DWORD ex_style, bool owned) {
  Qt::WindowFlags flags = Qt::Window;
  if (ex_style & WS_EX_TOOLWINDOW) {
    flags = Qt::Tool;
  } else if (owned) {
    // The desktop keeps a transient window above the window it names, so an
    // owned window asks to be one; a plain window would sink behind its
    // owner at the owner's next click. Its title bar keeps only the buttons
    // the style asks for.
    flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  }
  // WS_CAPTION is made of two bits, so the whole mask is compared; a pop-up with just the border
  // bit still gets no frame.
  if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
  if (ex_style & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  // The desktop would otherwise hand its keyboard focus to the window on a
  // click, before the window's procedure could answer WM_MOUSEACTIVATE.
  if (ex_style & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  return flags;
}

// The widget, the picture and the first placement of a new window.
void attach_widget(Window& w) {
  // The parent's record is used without a test, so the caller must have checked that it exists, as
  // create_window does.
  if (is_child_style(w)) {
    Window* parent = find_window(w.parent);
    w.widget = new WindowWidget(w.handle, parent->widget, Qt::Widget);
  } else {
    Window* owner = find_window(w.owner);
    QWidget* qt_parent = owner ? owner->widget.data() : nullptr;
    w.widget = new WindowWidget(w.handle, qt_parent, qt_flags_of(w.style, w.ex_style, owner != nullptr));
    if (w.ex_style & WS_EX_NOACTIVATE) w.widget->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  w.widget->hide();
  place_widget(w);
  restack_widgets(w.parent);
}

// The WS_CHILD bit and the parent must be settled before this call, as they choose the list; a
// child's parent must exist.
void link(Window& w) {
  if (is_child_style(w))
    find_window(w.parent)->children.push_back(w.handle);  // children: bottom of the stack
  else
    top_levels().insert(top_levels().begin(), w.handle);  // top-level windows: on top
}

// Picks the list by the same style bit as link(), so that bit must not change while the window is
// linked; set_window_long preserves it for this reason among others.
void unlink(Window& w) {
  std::vector<HWND>* list = &top_levels();
  if (is_child_style(w)) {
    Window* parent = find_window(w.parent);
    list = parent ? &parent->children : nullptr;
  }
  if (list) std::erase(*list, w.handle);
}

// WM_DESTROY to the window and then to its children, parents first.
void send_destroy(HWND hwnd) {
  send_message(hwnd, WM_DESTROY, 0, 0);
  Window* w = find_window(hwnd);
  if (!w) return;
  // A copy, because handlers may add or destroy children while the loop runs.
  std::vector<HWND> children = w->children;
  for (HWND child : children) send_destroy(child);
}

// Everything the layer keeps for the window goes with its handle.
void forget(HWND hwnd) {
  // The record is removed last: unlink() and the widget steps still read it. Calling this for a
  // window already gone does nothing.
  Window* w = find_window(hwnd);
  if (!w) return;
  forget_window_timers(hwnd);
  forget_window_messages(hwnd);
  forget_window_dcs(*w);
  forget_window_input(hwnd);
  forget_window_state(hwnd);
  unlink(*w);
  if (w->widget) {
    w->widget->forget();
    delete_widget_later(w->widget);
  }
  window_table().remove(hwnd);
}

// WM_NCDESTROY to the children and then to the window, children first.
void send_nc_destroy(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return;
  // A copy is needed here in any case: each child's forget() erases it from this window's own
  // list.
  std::vector<HWND> children = w->children;
  for (HWND child : children) send_nc_destroy(child);
  send_message(hwnd, WM_NCDESTROY, 0, 0);
  forget(hwnd);
}

// The mark makes destroy_window refuse the window and its children, so a handler that destroys one
// of them during WM_DESTROY does not start a second round.
void mark_destroying(Window& w) {
  w.destroying = true;
  for (HWND child : w.children)
    if (Window* c = find_window(child)) mark_destroying(*c);
}

}  // namespace
}  // namespace detail

using namespace detail;

// Whatever can be refused without a message is checked before a record exists. Once messages have
// gone out, a refusal has to take the window down again, and a handler may have done so already.
HWND create_window(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu, uintptr_t instance, void* param) {
  ensure_standard_controls();  // "BUTTON" and the other standard classes exist from the first window on
  const WindowClass* cls = find_class(class_name);
  if (!cls) return HWND();
  Window* parent_window = find_window(parent);
  if (parent && !parent_window) return HWND();
  bool child = (style & WS_CHILD) != 0;
  if (child && (!parent_window || parent_window->desktop)) return HWND();
  if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows always have a caption
  // Must come before the clamping below: CW_USEDEFAULT is negative as an int and would be turned
  // into 0.
  default_placement(x, y, width, height, !child);
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  auto record = std::make_unique<Window>();
  Window* w = record.get();
  w->cls = cls;
  w->proc = cls->proc;
  // The window starts hidden and in its normal state; the three bits stay in the parameter
  // `style`, which show_window's command is chosen from at the end.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->ex_style = ex_style;
  if (child) {
    w->parent = parent;
    w->id = static_cast<intptr_t>(menu.value);
  } else {
    // The owner is raised to a top-level window: naming a button as parent makes the dialog that
    // holds it the owner.
    if (parent_window && !parent_window->desktop) w->owner = top_level_of(parent_window)->handle;
    w->id = static_cast<intptr_t>(menu.value);
    // A menu given at creation is the window's bar from the start.
    if (is_menu(menu)) w->menu_height = menu_bar_height();
  }
  // Rounds up to whole slots: 6 extra bytes give (6 + 3) / 4 = 2 slots, at offsets 0 and 4.
  w->words.assign((cls->window_extra + 3) / 4, 0);
  w->rect = {x, y, x + width, y + height};
  w->restored = w->rect;
  // The table owns the record from here on. Its handle must be set before link() and
  // attach_widget(), which pass it on.
  HWND hwnd = window_table().add(std::move(record));
  w->handle = hwnd;
  link(*w);
  init_picture(*w);
  attach_widget(*w);
  if (w->menu_height) attach_menu_bar(*w);

  // Lives on the stack, so handlers must copy what they want to keep. Position and size are the
  // resolved ones, and the style still has its visible, minimised and maximised bits.
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cy = height;
  cs.cx = width;
  cs.y = y;
  cs.x = x;
  cs.style = style;
  cs.lpszName = title;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  LPARAM lp = reinterpret_cast<LPARAM>(&cs);

  if (!child) ask_min_max_info(hwnd);
  if (!find_window(hwnd)) return HWND();
  // A window refused here has never seen WM_CREATE, so it gets WM_NCDESTROY without WM_DESTROY.
  // Marking it first keeps its handlers from starting destroy_window.
  if (!send_message(hwnd, WM_NCCREATE, 0, lp)) {
    if (find_window(hwnd)) {
      mark_destroying(*find_window(hwnd));
      send_nc_destroy(hwnd);
    }
    return HWND();
  }
  if (!find_window(hwnd)) return HWND();
  // A refusal here goes through the full destruction; if the handler has already destroyed the
  // window, that call just answers false.
  if (send_message(hwnd, WM_CREATE, 0, lp) == -1) {
    destroy_window(hwnd);
    return HWND();
  }
  w = find_window(hwnd);
  if (!w) return HWND();
  // Taken from the record and not from the arguments, as handlers may have moved or sized the
  // window by now.
  RECT client = client_rect_in_parent(*w);
  send_message(hwnd, WM_SIZE, SIZE_RESTORED, make_lparam(client.right - client.left, client.bottom - client.top));
  send_message(hwnd, WM_MOVE, 0, make_lparam(client.left, client.top));
  if (child) notify_parents(hwnd, WM_CREATE);
  if (!find_window(hwnd)) return HWND();
  if (style & WS_VISIBLE) {
    // Maximised wins when both state bits are given.
    int show = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    show_window(hwnd, show);
  }
  return find_window(hwnd) ? hwnd : HWND();
}

// Answers false for a stale handle, the desktop or a window already being destroyed, and true also
// when a handler finishes the window on the way.
bool destroy_window(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop || w->destroying) return false;
  mark_destroying(*w);
  // Pop-ups the window owns go first.
  std::vector<HWND> owned;
  // Collected first, because each destroy_window below removes entries from the top-level list.
  for (HWND top : top_levels())
    if (Window* o = find_window(top); o && o->owner == hwnd) owned.push_back(top);
  for (HWND o : owned) destroy_window(o);
  if (!find_window(hwnd)) return true;
  // Sent while the window is still linked, since notify_parents climbs from its record.
  if (is_child_style(*find_window(hwnd))) notify_parents(hwnd, WM_DESTROY);
  leave_window_state(hwnd);
  release_capture_within(hwnd);
  if (!find_window(hwnd)) return true;
  send_destroy(hwnd);
  send_nc_destroy(hwnd);
  return true;
}

bool is_window(HWND hwnd) { return find_window(hwnd) != nullptr; }

uint64_t native_window_id(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->widget ? static_cast<uint64_t>(w->widget->winId()) : 0;
}

HWND get_parent(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return HWND();
  if (is_child_style(*w)) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : HWND();  // an owned overlapped window has no parent
}

HWND set_parent(HWND hwnd, HWND new_parent) {
  Window* w = find_window(hwnd);
  Window* p = find_window(new_parent);
  // A new parent inside the window's own subtree, or the window itself, would close a ring that
  // the upward walks never leave.
  if (!w || w->desktop || (new_parent && !p) || (p && is_within(new_parent, hwnd))) return HWND();
  HWND old = is_child_style(*w) ? w->parent : HWND();
  // A top-level window gets no handle as answer; a child given no parent or the desktop stays
  // where it is and its present parent is answered.
  if (!is_child_style(*w) || !p || p->desktop) return old;  // only child windows move between parents
  // Unlink with the old parent and link with the new one: both find their list through w->parent.
  // The window lands at the bottom of the new stack.
  unlink(*w);
  w->parent = new_parent;
  link(*w);
  w->widget->setParent(p->widget);
  place_widget(*w);
  // QWidget::setParent hides the widget, so a visible window has to be shown again.
  if (w->style & WS_VISIBLE) w->widget->show();
  restack_widgets(new_parent);
  return old;
}

bool is_child(HWND parent, HWND hwnd) { return hwnd != parent && is_within(hwnd, parent); }

HWND get_window(HWND hwnd, UINT command) {
  Window* w = find_window(hwnd);
  if (!w) return HWND();
  if (command == GW_CHILD) return w->children.empty() ? HWND() : w->children.front();
  if (command == GW_OWNER) return is_child_style(*w) ? HWND() : w->owner;
  const std::vector<HWND>* list = &top_levels();
  if (is_child_style(*w)) list = &find_window(w->parent)->children;
  // Lists run from top to bottom: for children A, B, C, the next of A is B and the previous of A
  // is none. The desktop is in no list and answers none.
  auto it = std::find(list->begin(), list->end(), hwnd);
  if (it == list->end()) return HWND();
  switch (command) {
    case GW_HWNDFIRST:
      return list->front();
    case GW_HWNDLAST:
      return list->back();
    case GW_HWNDNEXT:
      return it + 1 == list->end() ? HWND() : *(it + 1);
    case GW_HWNDPREV:
      return it == list->begin() ? HWND() : *(it - 1);
    default:
      return HWND();
  }
}

HWND get_desktop_window() { return desktop_window_record().handle; }

// Searches direct children only; when ids repeat, the one highest in the stack is found.
HWND get_dlg_item(HWND dialog, int id) {
  Window* w = find_window(dialog);
  if (!w) return HWND();
  for (HWND child : w->children)
    if (Window* c = find_window(child); c && static_cast<int>(c->id) == id) return child;
  return HWND();
}

int get_dlg_ctrl_id(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && is_child_style(*w) ? static_cast<int>(w->id) : 0;
}

// Searches from the top of the stack, so the highest match wins. The title must match exactly, the
// class name without regard to case.
HWND find_window(const char* class_name, const char* title) {
  for (HWND top : top_levels()) {
    Window* w = detail::find_window(top);
    if (!w) continue;
    if (class_name && strcasecmp(w->cls->name.c_str(), class_name) != 0) continue;
    if (title && w->text != title) continue;
    return top;
  }
  return HWND();
}

int get_class_name(HWND hwnd, char* buffer, int size) {
  Window* w = detail::find_window(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // The desktop record has no class to ask, so its name is supplied here; binding to a const
  // reference keeps the temporary string alive.
  const std::string& name = w->desktop ? std::string("#32769") : w->cls->name;
  // Leaves room for the final zero: "BUTTON" into 4 bytes gives "BUT" and answers 3.
  int n = std::min<int>(static_cast<int>(name.size()), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return n;
}

namespace {

// The slot of a byte offset into the extra bytes, or null.
intptr_t* word_slot(Window& w, int index) {
  // Offset 4 is slot 1; 6 is refused as not a multiple of 4, and with two slots so is 8.
  if (index < 0 || index % 4 != 0) return nullptr;
  size_t slot = static_cast<size_t>(index / 4);
  return slot < w.words.size() ? &w.words[slot] : nullptr;
}

}  // namespace

intptr_t get_window_long(HWND hwnd, int index) {
  Window* w = detail::find_window(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<intptr_t>(w->proc);
    case GWL_HINSTANCE:
      return static_cast<intptr_t>(kInstance);
    case GWL_HWNDPARENT:
      return static_cast<intptr_t>(get_parent(hwnd).value);
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      // The record's style never holds the minimised and maximised bits after creation; they are
      // added from its flags.
      return static_cast<intptr_t>(w->style | (w->iconic ? WS_MINIMIZE : 0) | (w->zoomed ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE:
      return static_cast<intptr_t>(w->ex_style);
    case GWL_USERDATA:
      return w->user_data;
    default:
      break;
  }
  intptr_t* slot = word_slot(*w, index);
  return slot ? *slot : 0;
}

// GWL_HINSTANCE and GWL_HWNDPARENT have no case here; being negative they find no slot either, so
// nothing changes and 0 is answered. A 0 can also be the true previous value.
intptr_t set_window_long(HWND hwnd, int index, intptr_t value) {
  Window* w = detail::find_window(hwnd);
  if (!w || w->desktop) return 0;
  intptr_t old = get_window_long(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_ID:
      w->id = value;
      return old;
    case GWL_STYLE:
      // Visibility, the minimised and maximised states and the kind of
      // window change only through their own calls.
      w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_CHILD | WS_POPUP)) |
                 (w->style & (WS_VISIBLE | WS_CHILD | WS_POPUP));
      return old;
    case GWL_EXSTYLE:
      w->ex_style = static_cast<DWORD>(value);
      return old;
    case GWL_USERDATA:
      w->user_data = value;
      return old;
    default:
      break;
  }
  intptr_t* slot = word_slot(*w, index);
  if (!slot) return 0;
  *slot = value;
  return old;
}

namespace {

// The pointer leads into the vector and holds only until a property is added or removed.
std::pair<std::string, void*>* find_prop(Window& w, const char* name) {
  for (auto& p : w.props)
    if (strcasecmp(p.first.c_str(), name) == 0) return &p;
  return nullptr;
}

}  // namespace

// Stores the bare pointer: replacing or removing a property, or destroying the window, does not
// free what it points to. A stored null reads back like a missing property.
bool set_prop(HWND hwnd, const char* name, void* value) {
  Window* w = detail::find_window(hwnd);
  if (!w || !name) return false;
  if (auto* p = find_prop(*w, name))
    p->second = value;
  else
    w->props.emplace_back(name, value);
  return true;
}

void* get_prop(HWND hwnd, const char* name) {
  Window* w = detail::find_window(hwnd);
  if (!w || !name) return nullptr;
  auto* p = find_prop(*w, name);
  return p ? p->second : nullptr;
}

void* remove_prop(HWND hwnd, const char* name) {
  Window* w = detail::find_window(hwnd);
  if (!w || !name) return nullptr;
  auto* p = find_prop(*w, name);
  if (!p) return nullptr;
  void* value = p->second;
  // Turns the element's address into its index, and that into the iterator erase() needs.
  w->props.erase(w->props.begin() + (p - w->props.data()));
  return value;
}

// A null procedure is refused, so a null answer means nothing changed. A subclass keeps the answer
// and passes unhandled messages to it through call_window_proc.
WNDPROC set_window_proc(HWND hwnd, WNDPROC proc) {
  Window* w = detail::find_window(hwnd);
  if (!w || w->desktop || !proc) return nullptr;
  WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}

WNDPROC get_window_proc(HWND hwnd) {
  Window* w = detail::find_window(hwnd);
  return w ? w->proc : nullptr;
}

LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!proc) return 0;
  return proc(hwnd, message, wparam, lparam);
}

}  // namespace win
