#include "platform/qt/menus.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/qt/dialog_answers.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/handle_table.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace {

// The flags an entry keeps; the others only say how to find or change it.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_BITMAP | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_HILITE | MF_OWNERDRAW | MF_SEPARATOR | MF_RIGHTJUSTIFY;

struct Entry {
  UINT flags = 0;
  UINT id = 0;
  HMENU sub;
  std::string text;
  HBITMAP unchecked;
  HBITMAP checked;
};

struct Menu {
  bool popup = false;
  std::vector<Entry> entries;
};

HandleTable<Menu, HMENU>& menus() {
  static HandleTable<Menu, HMENU> table;
  return table;
}

Menu* find_menu(HMENU h) { return menus().get(h); }

struct Found {
  Menu* menu = nullptr;
  size_t index = 0;
  Entry* entry() const { return &menu->entries[index]; }
};

// By command: the first entry with the id, depth first, sub-menus before
// later entries of the menu that holds them.
std::optional<Found> find_by_command(Menu* menu, UINT id, int depth) {
  if (depth > 64) return std::nullopt;  // a menu that holds itself
  for (size_t i = 0; i < menu->entries.size(); ++i) {
    Entry& e = menu->entries[i];
    if (e.flags & MF_POPUP) {
      if (Menu* sub = find_menu(e.sub))
        if (auto f = find_by_command(sub, id, depth + 1)) return f;
    } else if (e.id == id && !(e.flags & MF_SEPARATOR)) {
      return Found{menu, i};
    }
  }
  return std::nullopt;
}

std::optional<Found> find_entry(HMENU h, UINT item, UINT flags) {
  Menu* menu = find_menu(h);
  if (!menu) return std::nullopt;
  if (flags & MF_BYPOSITION) {
    if (item >= menu->entries.size()) return std::nullopt;
    return Found{menu, item};
  }
  return find_by_command(menu, item, 0);
}

bool fill_entry(Entry& e, UINT flags, uintptr_t id, const char* text) {
  e.flags = flags & kKeptFlags;
  e.sub = HMENU();
  e.id = 0;
  if (flags & MF_POPUP) {
    HMENU sub(static_cast<uint32_t>(id));
    if (!find_menu(sub)) return false;
    e.sub = sub;
  } else {
    e.id = static_cast<UINT>(id);
  }
  e.text = (flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) || !text ? std::string() : std::string(text);
  return true;
}

void destroy_tree(HMENU h, int depth) {
  std::unique_ptr<Menu> menu = menus().remove(h);
  if (!menu || depth > 64) return;
  for (Entry& e : menu->entries)
    if (e.flags & MF_POPUP) destroy_tree(e.sub, depth + 1);
}

bool take_entry(HMENU h, UINT item, UINT flags, bool destroy_sub) {
  auto f = find_entry(h, item, flags);
  if (!f) return false;
  HMENU sub = f->entry()->flags & MF_POPUP ? f->entry()->sub : HMENU();
  f->menu->entries.erase(f->menu->entries.begin() + static_cast<std::ptrdiff_t>(f->index));
  if (destroy_sub && sub) destroy_tree(sub, 0);
  return true;
}

// --- Showing menus with Qt ---

}  // namespace

HMENU create_menu() { return menus().add(std::make_unique<Menu>()); }

HMENU create_popup_menu() {
  auto menu = std::make_unique<Menu>();
  menu->popup = true;
  return menus().add(std::move(menu));
}

bool destroy_menu(HMENU menu) {
  if (!find_menu(menu)) return false;
  destroy_tree(menu, 0);
  return true;
}

bool is_menu(HMENU menu) { return find_menu(menu) != nullptr; }

bool append_menu(HMENU h, UINT flags, uintptr_t id, const char* text) {
  Menu* menu = find_menu(h);
  if (!menu) return false;
  Entry e;
  if (!fill_entry(e, flags, id, text)) return false;
  menu->entries.push_back(std::move(e));
  return true;
}

bool insert_menu(HMENU h, UINT item, UINT flags, uintptr_t id, const char* text) {
  Menu* menu = find_menu(h);
  if (!menu) return false;
  Entry e;
  if (!fill_entry(e, flags, id, text)) return false;
  if ((flags & MF_BYPOSITION) && item >= menu->entries.size()) {
    menu->entries.push_back(std::move(e));
    return true;
  }
  auto f = find_entry(h, item, flags);
  if (!f) return false;
  f->menu->entries.insert(f->menu->entries.begin() + static_cast<std::ptrdiff_t>(f->index), std::move(e));
  return true;
}

bool modify_menu(HMENU h, UINT item, UINT flags, uintptr_t id, const char* text) {
  auto f = find_entry(h, item, flags);
  if (!f) return false;
  Entry e;
  if (!fill_entry(e, flags, id, text)) return false;
  Entry& old = *f->entry();
  // A sub-menu that the entry no longer names is destroyed with it.
  if ((old.flags & MF_POPUP) && old.sub != e.sub) destroy_tree(old.sub, 0);
  e.unchecked = old.unchecked;
  e.checked = old.checked;
  old = std::move(e);
  return true;
}

bool delete_menu(HMENU menu, UINT item, UINT flags) { return take_entry(menu, item, flags, true); }
bool remove_menu(HMENU menu, UINT item, UINT flags) { return take_entry(menu, item, flags, false); }

int enable_menu_item(HMENU menu, UINT item, UINT flags) {
  auto f = find_entry(menu, item, flags);
  if (!f) return -1;
  Entry& e = *f->entry();
  int old = static_cast<int>(e.flags & (MF_GRAYED | MF_DISABLED));
  e.flags = (e.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD check_menu_item(HMENU menu, UINT item, UINT flags) {
  auto f = find_entry(menu, item, flags);
  if (!f) return 0xFFFFFFFF;
  Entry& e = *f->entry();
  DWORD old = e.flags & MF_CHECKED;
  e.flags = (e.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

UINT get_menu_state(HMENU menu, UINT item, UINT flags) {
  auto f = find_entry(menu, item, flags);
  if (!f) return 0xFFFFFFFF;
  const Entry& e = *f->entry();
  if (e.flags & MF_POPUP) {
    Menu* sub = find_menu(e.sub);
    UINT count = sub ? static_cast<UINT>(std::min<size_t>(sub->entries.size(), 0xFF)) : 0;
    return (count << 8) | (e.flags & 0xFF);
  }
  return e.flags;
}

int get_menu_string(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  auto f = find_entry(menu, item, flags);
  if (!f) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  const std::string& text = f->entry()->text;
  if (!buffer) return static_cast<int>(text.size());
  if (size <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int get_menu_item_count(HMENU h) {
  Menu* menu = find_menu(h);
  return menu ? static_cast<int>(menu->entries.size()) : -1;
}

UINT get_menu_item_id(HMENU h, int position) {
  Menu* menu = find_menu(h);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->entries.size()) return 0xFFFFFFFF;
  const Entry& e = menu->entries[static_cast<size_t>(position)];
  return e.flags & MF_POPUP ? 0xFFFFFFFF : e.id;
}

HMENU get_sub_menu(HMENU h, int position) {
  Menu* menu = find_menu(h);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->entries.size()) return HMENU();
  const Entry& e = menu->entries[static_cast<size_t>(position)];
  return e.flags & MF_POPUP ? e.sub : HMENU();
}

bool set_menu_item_bitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  auto f = find_entry(menu, item, flags);
  if (!f) return false;
  f->entry()->unchecked = unchecked;
  f->entry()->checked = checked;
  return true;
}

namespace {

using Chooser = std::function<void(UINT)>;

// Fills a Qt menu from a pop-up of the model.  Each sub-menu is filled
// when it is about to show, after WM_INITMENUPOPUP has let `owner` set
// its entries; `choose` receives the id of the entry chosen.
void fill_qt_menu(QMenu* qmenu, HMENU h, HWND owner, const Chooser& choose, bool notify) {
  qmenu->clear();
  Menu* menu = find_menu(h);
  if (!menu) return;
  for (size_t i = 0; i < menu->entries.size(); ++i) {
    const Entry& e = menu->entries[i];
    if (e.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    // A tab in the label shows the rest as the key hint; Qt makes no
    // shortcut of it.
    QString label = cp1252_to_qstring(e.text);
    bool enabled = !(e.flags & (MF_GRAYED | MF_DISABLED));
    if (e.flags & MF_POPUP) {
      QMenu* sub = qmenu->addMenu(label);
      sub->setEnabled(enabled);
      HMENU sub_handle = e.sub;
      int position = static_cast<int>(i);
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, sub_handle, owner, choose, notify, position] {
        if (notify)
          send_message(owner, WM_INITMENUPOPUP, sub_handle.value, make_lparam(position, 0));
        fill_qt_menu(sub, sub_handle, owner, choose, notify);
      });
      continue;
    }
    QAction* action = qmenu->addAction(label);
    action->setEnabled(enabled);
    // A picture given for the state stands in place of the check mark.
    HBITMAP picture = e.flags & MF_CHECKED ? e.checked : e.unchecked;
    if (detail::BitmapData* bitmap = detail::bitmap_of(picture)) {
      action->setIcon(QIcon(QPixmap::fromImage(bitmap->image)));
    } else if (e.flags & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    UINT id = e.id;
    QObject::connect(action, &QAction::triggered, action, [choose, id] { choose(id); });
  }
}

// --- The menu bar ---

// The Qt menu bar of a window: a direct child of its widget along the
// top, as wide as the widget.
class MenuBar : public QMenuBar {
 public:
  MenuBar(HWND hwnd, QWidget* parent) : QMenuBar(parent), hwnd_(hwnd) {
    setNativeMenuBar(false);
    parent->installEventFilter(this);
  }
  HWND hwnd() const { return hwnd_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(0, 0, parentWidget()->width(), height());
    return QMenuBar::eventFilter(watched, event);
  }
  // An open menu hands the keys it has no entry for to its bar; what the
  // bar leaves would go on to the window and be typed into the document
  // behind the menu.  While a menu is open its keys stay with the menus.
  bool event(QEvent* event) override {
    bool handled = QMenuBar::event(event);
    bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || !QApplication::activePopupWidget()) return handled;
    event->accept();
    return true;
  }

 private:
  HWND hwnd_;
};

MenuBar* bar_of(const detail::Window& w) {
  if (!w.widget) return nullptr;
  return w.widget->findChild<MenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void post_command(HWND hwnd, UINT id) { post_message(hwnd, WM_COMMAND, id, 0); }

// A bar title without its mnemonic mark: Qt's menu bar would make Alt and
// the letter a shortcut of its own, and keys belong to the window.
QString bar_title(const std::string& text) {
  QString in = cp1252_to_qstring(text), out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] != QLatin1Char('&')) {
      out += in[i];
    } else if (i + 1 < in.size() && in[i + 1] == QLatin1Char('&')) {
      out += QStringLiteral("&&");
      ++i;
    }
  }
  return out;
}

// The letter after a single "&" of a label, in lower case; none without.
QChar mnemonic_of(const std::string& text) {
  QString in = cp1252_to_qstring(text);
  for (qsizetype i = 0; i + 1 < in.size(); ++i) {
    if (in[i] != QLatin1Char('&')) continue;
    if (in[i + 1] != QLatin1Char('&')) return in[i + 1].toLower();
    ++i;
  }
  return {};
}

void fill_bar(MenuBar* bar, HMENU h) {
  bar->clear();
  Menu* menu = find_menu(h);
  if (!menu) return;
  HWND hwnd = bar->hwnd();
  Chooser choose = [hwnd](UINT id) { post_command(hwnd, id); };
  for (size_t i = 0; i < menu->entries.size(); ++i) {
    const Entry& e = menu->entries[i];
    if (e.flags & MF_SEPARATOR) continue;
    QString label = bar_title(e.text);
    bool enabled = !(e.flags & (MF_GRAYED | MF_DISABLED));
    if (e.flags & MF_POPUP) {
      QMenu* sub = bar->addMenu(label);
      sub->setEnabled(enabled);
      sub->menuAction()->setData(mnemonic_of(e.text));
      HMENU sub_handle = e.sub;
      int position = static_cast<int>(i);
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, h, sub_handle, hwnd, choose, position] {
        send_message(hwnd, WM_INITMENU, h.value, 0);
        if (!detail::find_window(hwnd)) return;
        send_message(hwnd, WM_INITMENUPOPUP, sub_handle.value, make_lparam(position, 0));
        fill_qt_menu(sub, sub_handle, hwnd, choose, true);
      });
    } else {
      QAction* action = bar->addAction(label);
      action->setEnabled(enabled);
      UINT id = e.id;
      QObject::connect(action, &QAction::triggered, action, [choose, id] { choose(id); });
    }
  }
}

}  // namespace

namespace detail {

int menu_bar_height() {
  // Every bar has the height of a bar with one entry, empty or not, so a
  // window's client area does not depend on what its bar holds.
  static int height = [] {
    QMenuBar probe;
    probe.setNativeMenuBar(false);
    probe.addAction(QStringLiteral("&File"));
    return probe.sizeHint().height();
  }();
  return height;
}

bool open_bar_menu(HWND hwnd, int character) {
  Window* w = find_window(hwnd);
  MenuBar* bar = w ? bar_of(*w) : nullptr;
  if (!bar || character <= 0 || character > 0xFF) return false;
  QChar letter = cp1252_to_qstring(std::string(1, static_cast<char>(character))).front().toLower();
  for (QAction* action : bar->actions()) {
    if (!action->menu() || !action->isEnabled() || action->data().toChar() != letter) continue;
    bar->setActiveAction(action);
    return true;
  }
  return false;
}

void attach_menu_bar(Window& w) {
  if (!w.widget) return;
  MenuBar* bar = bar_of(w);
  if (!bar) bar = new MenuBar(w.handle, w.widget);
  fill_bar(bar, HMENU(static_cast<uint32_t>(w.id)));
  bar->setGeometry(0, 0, w.widget->width(), menu_bar_height());
  bar->show();
}

}  // namespace detail

bool set_menu(HWND hwnd, HMENU menu) {
  detail::Window* w = detail::find_window(hwnd);
  if (!w || detail::is_child_style(*w)) return false;
  if (menu && !find_menu(menu)) return false;
  w->id = static_cast<intptr_t>(menu.value);
  if (!menu) {
    delete bar_of(*w);
    detail::change_menu_height(hwnd, 0);
    return true;
  }
  detail::attach_menu_bar(*w);
  detail::change_menu_height(hwnd, detail::menu_bar_height());
  return true;
}

HMENU get_menu(HWND hwnd) {
  detail::Window* w = detail::find_window(hwnd);
  if (!w || detail::is_child_style(*w)) return HMENU();
  return HMENU(static_cast<uint32_t>(w->id));
}

bool draw_menu_bar(HWND hwnd) {
  detail::Window* w = detail::find_window(hwnd);
  if (!w || detail::is_child_style(*w)) return false;
  if (MenuBar* bar = bar_of(*w)) fill_bar(bar, HMENU(static_cast<uint32_t>(w->id)));
  return true;
}

int track_popup_menu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!find_menu(h)) return 0;
  bool notify = !(flags & TPM_NONOTIFY);
  if (notify) {
    send_message(owner, WM_INITMENU, h.value, 0);
    send_message(owner, WM_INITMENUPOPUP, h.value, 0);
  }
  UINT id = 0;
  test::Request request = test::make_request(test::Asked::popup_menu, flags);
  request.menu = h;
  request.at = POINT{x, y};
  detail::record_request(std::move(request));
  if (std::optional<int> answer = detail::take_popup_menu_answer()) {
    id = static_cast<UINT>(*answer);
  } else {
    QMenu qmenu;
    fill_qt_menu(&qmenu, h, owner, [&id](UINT chosen) { id = chosen; }, notify);
    // The layer's own loop runs while the menu is open, as in a modal
    // dialog: posted messages, timers and scheduled test actions go on.
    // Closing posts nothing, so it wakes the loop explicitly.
    DWORD thread = get_current_thread_id();
    QObject::connect(&qmenu, &QMenu::aboutToHide, &qmenu, [thread] { post_thread_message(thread, WM_NULL, 0, 0); });
    qmenu.popup(QPoint(x, y));
    MSG msg;
    while (qmenu.isVisible()) {
      int got = get_message(&msg, HWND(), 0, 0);
      if (got == 0) {
        qmenu.close();
        post_quit_message(static_cast<int>(msg.wParam));
        break;
      }
      if (got < 0) break;
      if (!msg.hwnd && msg.message == WM_NULL) continue;
      translate_message(&msg);
      dispatch_message(&msg);
    }
  }
  if (flags & TPM_RETURNCMD) return static_cast<int>(id);
  if (id == 0) return 0;
  post_message(owner, WM_COMMAND, id, 0);
  return 1;
}


}  // namespace win
