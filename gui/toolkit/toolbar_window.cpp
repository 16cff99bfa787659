/*
 * Builds the main frame's window and manages the toolbars, palettes, menu bar and dialog registry
 * that belong to a frame. For the main frame kind the constructor creates the window, then the
 * dock as its child, then the first toolbar inside the dock; for other kinds it creates no window.
 * Toolbars form a list linked through the objects themselves, palettes a vector, and the
 * destructor deletes both. A window long leads from the native window back to the object. The menu
 * bar and the main frame's registry are made on first use.
 */
#include "gui/toolkit/toolbar_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/toolkit/shell_link.h"
#include "platform/qt/messages.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

FrameMenuBar::~FrameMenuBar() = default;

namespace {

constexpr int kObjectLong = 4;

const char* frame_class_name() {
  static char name[32];
  std::snprintf(name, sizeof name, "NVFrame%d", static_cast<int>(win::kInstance));
  return name;
}

}  // namespace

ToolbarWindow::ToolbarWindow(const char* name, int32_t kind) : FrameWindow(name, kind) {
  if (kind != kMainFrameKind) return;
  win::HWND window = win::create_window(0, frame_class_name(), this->name().c_str(),
                                        win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, win::CW_USEDEFAULT,
                                        win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::HWND(),
                                        win::HMENU(), win::kInstance, nullptr);
  setWindow(window);
  if (!window) return;
  win::set_window_long(window, kObjectLong, reinterpret_cast<intptr_t>(this));
  // Read before the dock is created, so this is a child that came with the window, or null, and
  // not the dock.
  firstChild_ = win::get_window(window, win::GW_CHILD);
  dock_ = std::make_unique<ToolbarDock>(window);
  // Needs the dock, whose window is the parent. Without a shell the result is null and the list
  // starts empty.
  firstToolbar_ = make_toolbar("standard_toolbar", dock_->window());
}

ToolbarWindow::~ToolbarWindow() {
  // The dialogs' windows go with the frame's; their objects go here.
  registry_.reset();
  menuBar_.reset();
  for (DockableToolbar* t = firstToolbar_; t;) {
    // Fetched before the delete, because the link is stored in the toolbar itself.
    DockableToolbar* next = t->nextToolbar();
    delete t;
    t = next;
  }
  firstToolbar_ = nullptr;
  // A palette takes itself out of the list as it goes.
  std::vector<DockableToolbar*> palettes;
  // The loop runs over a local copy, so a palette that calls removePalette while it is deleted
  // cannot disturb the iteration.
  palettes.swap(palettes_);
  for (DockableToolbar* p : palettes) delete p;
  modeless_.clear();
  dock_.reset();
  // If the native window is still there, ofWindow now answers null for it instead of a dead
  // object.
  if (win::is_window(window())) win::set_window_long(window(), kObjectLong, 0);
  setWindow(win::HWND());
}

ToolbarWindow* ToolbarWindow::ofWindow(win::HWND window) {
  char cls[32] = {};
  if (!window || win::get_class_name(window, cls, sizeof cls) <= 0) return nullptr;
  // The class is checked before the window long is read: in a window of another class that slot
  // need not hold a ToolbarWindow pointer.
  if (std::strcmp(cls, frame_class_name()) != 0) return nullptr;
  return reinterpret_cast<ToolbarWindow*>(win::get_window_long(window, kObjectLong));
}

FrameMenuBar* ToolbarWindow::menuBar() {
  if (!menuBarMade_) {
    // Remembers the attempt, not the result, so a null menu bar is not asked for again.
    menuBarMade_ = true;
    menuBar_.reset(makeMenuBar());
  }
  return menuBar_.get();
}

void ToolbarWindow::setMenuItemText(int command, const char* text) {
  if (FrameMenuBar* bar = menuBar()) bar->setItemText(command, text);
}

std::string ToolbarWindow::menuItemText(int command) const {
  // Reads the member directly and so does not create the menu bar; until menuBar() has run, the
  // answer is empty.
  return menuBar_ ? menuBar_->itemText(command) : std::string();
}

DialogRegistry& ToolbarWindow::dialogRegistry() {
  if (kind() != kMainFrameKind) return dialog_registry();
  if (!registry_) registry_ = std::make_unique<DialogRegistry>();
  return *registry_;
}

void ToolbarWindow::setCommandDisabled(int command, bool disable) {
  dialogRegistry().setCommandDisabled(command, disable);
  if (FrameMenuBar* bar = menuBar()) bar->enableItem(command, disable);
}

void ToolbarWindow::showAllToolbars(bool show) {
  for (DockableToolbar* t = firstToolbar_; t; t = t->nextToolbar()) {
    // Calls only show and hide: unlike the dock's showToolbar and hideToolbar, it neither calls
    // setShown nor changes the rows.
    if (show)
      t->show();
    else
      t->hide();
  }
}

void ToolbarWindow::iconify(bool iconify) {
  if (!window()) return;
  if (iconify) {
    win::show_window(window(), win::SW_SHOWMINNOACTIVE);
    return;
  }
  // Restores only a minimised window; in any other state nothing happens.
  if (win::is_iconic(window())) win::show_window(window(), win::SW_SHOWNOACTIVATE);
}

void ToolbarWindow::relayout() {
  if (!window()) return;
  win::RECT client;
  win::get_client_rect(window(), &client);
  // Set only while the message is handled, since send_message returns after the handler is done.
  relayoutForced_ = true;
  win::send_message(window(), win::WM_SIZE, win::SIZE_RESTORED,
                    static_cast<win::LPARAM>(win::makelong(static_cast<win::WORD>(client.right),
                                                           static_cast<win::WORD>(client.bottom))));
  relayoutForced_ = false;
}

void ToolbarWindow::appendToolbar(DockableToolbar* toolbar) {
  if (!toolbar) return;
  if (!firstToolbar_) {
    firstToolbar_ = toolbar;
    return;
  }
  // The list is linked through the toolbars; the last one links the new.
  DockableToolbar* last = firstToolbar_;
  while (last->nextToolbar()) last = last->nextToolbar();
  last->setNextToolbar(toolbar);
}

void ToolbarWindow::addPalette(DockableToolbar* palette) {
  // Each palette is listed once, so the destructor cannot delete one twice.
  if (palette && std::find(palettes_.begin(), palettes_.end(), palette) == palettes_.end()) palettes_.push_back(palette);
}

void ToolbarWindow::removePalette(DockableToolbar* palette) {
  palettes_.erase(std::remove(palettes_.begin(), palettes_.end(), palette), palettes_.end());
}

void ToolbarWindow::redrawPaletteCaptions() {
  for (DockableToolbar* p : palettes_) p->redrawCaption();
}

bool ToolbarWindow::enableToolbars(bool enable) {
  if (enable) {
    // Two disabling calls count to 1 and 2, and only the first acts; two enabling calls count back
    // to 1 and 0, and only the last acts. An enabling call at 0 is ignored, so the count cannot go
    // negative. The result tells whether this call switched the palettes.
    if (toolbarsDisabled_ == 0 || --toolbarsDisabled_ != 0) return false;
  } else if (++toolbarsDisabled_ != 1) {
    return false;
  }
  // Every palette, shown or not: one shown during the run comes back too.
  for (DockableToolbar* p : palettes_)
    if (win::HWND window = p->window(); win::is_window(window)) win::enable_window(window, enable);
  return true;
}

void ToolbarWindow::enableCommandButtons(bool enable, int command) {
  // Walks the linked list only; palettes_ is not visited.
  for (DockableToolbar* t = firstToolbar_; t; t = t->nextToolbar()) t->enableCommandButtons(enable, command);
}

void ToolbarWindow::setEnabledCommands(const int16_t* commands, int count) {
  for (DockableToolbar* t = firstToolbar_; t; t = t->nextToolbar()) t->setEnabledCommands(commands, count);
}
