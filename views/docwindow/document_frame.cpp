/*
 * Runs the MDI child window that holds one document's page and, when a setting asks for it, an
 * outline beside the page and a context strip above it. Showing a pane, dragging the splitter or
 * resizing the frame changes flags, mode or size, and layoutPanes then works out the pane
 * rectangles from that state. Mode 0 gives the outline the whole area, mode 1 gives it to the page
 * column, and mode 2 puts a splitter bar between them. The window procedure finds its object
 * through a pointer in the window's extra bytes, which is set in WM_NCCREATE and cleared first
 * thing in the destructor.
 */
#include "views/docwindow/document_frame.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/mdi.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/menus.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_services.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/structure_view.h"
#include "views/window/view_shell_hooks.h"

namespace {

bool has_visible_style(win::HWND hwnd) {
  return (static_cast<win::DWORD>(win::get_window_long(hwnd, win::GWL_STYLE)) & win::WS_VISIBLE) != 0;
}

std::optional<bool> structure_view_setting;

// The setting is read on first use and cached until forgetStructureViewSetting drops it. Frames
// already built keep their panes, because createPanes asks once per frame.
bool structure_view_enabled() {
  if (!structure_view_setting) structure_view_setting = getrc_bool("enable_structure_view", false);
  return *structure_view_setting;
}

// The format must take exactly one int. The names used here have nine letters, so with a full
// 32-bit number and its sign they need 21 bytes of the 32.
std::string instance_name(const char* format) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, static_cast<int>(win::kInstance));
  return buffer;
}

// Negative sizes become zero, so the layout code can subtract insets and minimums without checking
// each result. A size of zero also serves to put a strip or pane out of sight.
void place(win::HWND window, int x, int y, int width, int height) {
  if (window) win::move_window(window, x, y, std::max(width, 0), std::max(height, 0), true);
}

void place_pane(ViewWindow* pane, int x, int y, int width, int height) {
  if (pane) place(pane->handle(), x, y, width, height);
}

// The document lets go of the view before it is deleted, so its list holds no dangling pointer.
// The caller's pointer is passed by reference and ends up null, which the other methods test for.
template <class Pane>
void delete_pane(DocView* document, Pane*& pane) {
  if (!pane) return;
  if (document) document->removeView(pane);
  delete pane;
  pane = nullptr;
}

}  // namespace

const char* document_frame_class() {
  // The name is built and the class registered on the first call. The string is static, so the
  // pointer returned stays valid for later calls.
  static const std::string name = [] {
    std::string formatted = instance_name("NVDocFram%d");
    win::WNDCLASS existing;
    // Registering a class name twice fails, so a class that already exists under this name is used
    // as it is.
    if (win::get_class_info(win::kInstance, formatted.c_str(), &existing)) return formatted;
    win::WNDCLASS wc;
    wc.style = win::CS_OWNDC | win::CS_DBLCLKS;
    wc.lpfnWndProc = document_frame_proc;
    // Room for the DocumentFrame pointer at offset 0, which WM_NCCREATE writes and fromWindow
    // reads.
    wc.cbWndExtra = 8;
    wc.hInstance = win::kInstance;
    wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
    wc.lpszClassName = formatted.c_str();
    win::register_class(wc);
    return formatted;
  }();
  return name.c_str();
}

DocumentFrame::DocumentFrame(DocView* document) : document_(document) {
  createMdiChild();
  // With no window there is nothing to hold panes, so the object stays empty and callers can tell
  // by its null handle.
  if (!handle()) return;
  createPanes();
  noteStructureShown();
  layoutPanes();
}

DocumentFrame::~DocumentFrame() {
  // From here on fromWindow answers null for this window, so messages sent while the panes are
  // torn down do not reach a half-destroyed object.
  win::HWND window = handle();
  if (window && win::is_window(window)) win::set_window_long(window, 0, 0);
  // The panes chained to the main view go first, then the main view.
  delete_pane(document_, context_);
  delete_pane(document_, structure_);
  delete_pane(document_, main_);
  if (!window || !win::is_window(window)) return;
  // An MDI child has to be destroyed through its client, which keeps its own record of children
  // and of the active one. Without a parent the window is destroyed directly.
  win::HWND client = win::get_parent(window);
  if (client)
    win::send_message(client, win::WM_MDIDESTROY, static_cast<win::WPARAM>(window.value), 0);
  else
    win::destroy_window(window);
}

DocumentFrame* DocumentFrame::fromWindow(win::HWND hwnd) {
  if (!hwnd || !win::is_window(hwnd)) return nullptr;
  char name[64];
  // The class is checked before the extra bytes are read, since in a window of another class
  // offset 0 may hold something else or not exist.
  if (win::get_class_name(hwnd, name, sizeof name) <= 0 || std::string(name) != document_frame_class()) return nullptr;
  return reinterpret_cast<DocumentFrame*>(win::get_window_long(hwnd, 0));
}

void DocumentFrame::forgetStructureViewSetting() { structure_view_setting.reset(); }

void DocumentFrame::createMdiChild() {
  win::HWND client = mdi_client();
  if (!client) return;
  win::MDICREATESTRUCT create;
  create.szClass = document_frame_class();
  create.szTitle = "";
  create.hOwner = win::kInstance;
  create.x = create.y = create.cx = create.cy = win::CW_USEDEFAULT;
  win::RECT pending;
  // A pending rectangle replaces the default placement. It holds edges, while the create structure
  // wants a corner and a size.
  if (ViewWindow::takePendingRect(pending)) {
    create.x = pending.left;
    create.y = pending.top;
    create.cx = pending.right - pending.left;
    create.cy = pending.bottom - pending.top;
  }
  create.style = win::WS_OVERLAPPEDWINDOW | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
  // The window procedure takes this pointer out in WM_NCCREATE, so the handle is already set while
  // WM_MDICREATE is still running.
  create.lParam = reinterpret_cast<win::LPARAM>(this);
  win::HWND window(
      static_cast<uint32_t>(win::send_message(client, win::WM_MDICREATE, 0, reinterpret_cast<win::LPARAM>(&create))));
  if (window) setHandle(window);
}

void DocumentFrame::createPanes() {
  if (!document_) return;
  main_ = document_->createMainView(this);
  if (!main_) raise_failure(new AppFail(AppFail::OutOfMemory));
  document_->addView(main_);
  // With the setting off, the side panes and splitter windows are not created, and the layout
  // gives the page the whole area.
  if (structure_view_enabled()) {
    const auto strip = win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPSIBLINGS;
    box_ = win::create_window(0, instance_name("NVSpltBox%d").c_str(), "", strip, 0, 0, 0, 0, handle(), win::HMENU(),
                              win::kInstance, nullptr);
    bar_ = win::create_window(0, instance_name("NVSpltBar%d").c_str(), "", strip, 0, 0, 0, 0, handle(), win::HMENU(),
                              win::kInstance, nullptr);
    structure_ = new StructureView(this, document_);
    context_ = new AncestryBar(this, document_);
  }
  main_->createWindow();
  if (!structure_) return;
  structure_->createWindow();
  context_->createWindow();
  document_->resetFormatting();
  document_->addView(structure_);
  document_->addView(context_);
  // The splitter windows stay above the panes.
  for (win::HWND strip : {box_, bar_})
    if (strip) win::set_window_pos(strip, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
}

win::RECT DocumentFrame::paneArea() const {
  win::RECT area{};
  if (!handle()) return area;
  win::get_client_rect(handle(), &area);
  // A maximized frame uses its full client area; otherwise a margin of kInset is left on all four
  // sides.
  int inset = win::is_zoomed(handle()) ? 0 : kInset;
  area.left += inset;
  area.top += inset;
  area.right -= inset;
  area.bottom -= inset;
  return area;
}

int DocumentFrame::contextHeight(int areaHeight) const {
  if (!context_ || !context_->handle() || !sidePanesShown_ || !contextShown_) return 0;
  int lines = context_->isOneLine() ? 1 : 3;
  // Low areas can make this negative: a height of 40 gives 0 / kContextLineHeight - 1 = -1 lines,
  // which the last line turns into a height of 0.
  lines = std::min(lines, (areaHeight - 40) / kContextLineHeight - 1);
  // A low frame (tiled, resized) gives the page the most of its height:
  // the context pane takes a third at most, fewer lines or none.
  lines = std::min(lines, (areaHeight / 3 - kContextExtra) / kContextLineHeight);
  return lines > 0 ? lines * kContextLineHeight + kContextExtra : 0;
}

// The context pane takes its height from the top and the page gets the rest. An empty area, as
// mode 0 passes, yields a context height of 0, so both collapse.
void DocumentFrame::placeMainColumn(int left, int top, int right, int bottom) {
  int contextH = contextHeight(bottom - top);
  if (context_ && context_->handle()) place_pane(context_, left, top, right - left, contextH);
  place_pane(main_, left, top + contextH, right - left, bottom - top - contextH);
}

void DocumentFrame::layoutPanes() {
  if (!handle() || win::is_iconic(handle())) return;
  win::RECT a = paneArea();
  // Splitting needs both windows to exist and the side panes to be switched on. Mode 1 still
  // counts as split here, because it has to place the splitter box.
  bool split = sidePanesShown_ && structure_ && structure_->handle() && main_ && main_->handle();
  if (!split) {
    if (structure_) place_pane(structure_, a.left, a.top, 0, 0);
    place(box_, 0, 0, 0, 0);
    place(bar_, 0, 0, 0, 0);
    placeMainColumn(a.left, a.top, a.right, a.bottom);
    return;
  }
  // Mode 1 hides the outline: the splitter box or F11 brings it back.
  if (!main_->isShown()) main_->show(true);
  if (structure_->isShown() != (mode_ != 1)) structure_->show(mode_ != 1);
  switch (mode_) {
    case 0:
      place(bar_, 0, 0, 0, 0);
      placeMainColumn(a.right, a.top, a.right, a.top);
      place_pane(structure_, a.left, a.top, a.right - a.left, a.bottom - a.top);
      break;
    case 1:
      place(bar_, 0, 0, 0, 0);
      place_pane(structure_, a.left, a.top, 0, 0);
      placeMainColumn(a.left, a.top, a.right, a.bottom);
      break;
    default: {
      // In a maximized frame, where a.left is 0, a shown position of 300 puts the bar at 299. The
      // outline is then 299 wide and the page column starts at 299 + splitterWidth_.
      int barX = splitterShown(a) - 1;
      place(box_, 0, 0, 0, 0);
      place(bar_, barX, a.top, splitterWidth_, a.bottom - a.top);
      place_pane(structure_, a.left, a.top, barX - a.left, a.bottom - a.top);
      placeMainColumn(barX + splitterWidth_, a.top, a.right, a.bottom);
      // The splitter box belongs to modes 0 and 1, so this case leaves before it would be placed
      // again.
      return;
    }
  }
  placeSplitterBox();
}

int DocumentFrame::splitterShown(const win::RECT& a) const {
  int width = a.right - a.left;
  // A frame made narrower or wider (tiled, resized) keeps the outline's
  // share of its width, and the page beside it at least its minimum.
  if (positionWidth_ <= 0 || width <= 0 || width == positionWidth_) return position_;
  // A position of 300 set in an area 1000 wide shows as 240 at 800. position_ itself is not
  // changed, so going back to 1000 gives 300 again and rounding does not build up. The product is
  // 64-bit to avoid overflow.
  int position = static_cast<int>(int64_t{position_} * width / positionWidth_);
  int mainMinimum = main_ ? main_->minimumWidth() : 0;
  // When space runs short the page's minimum wins over the outline, which may shrink to zero but
  // not below.
  return std::max(0, std::min(position, width - mainMinimum - splitterWidth_));
}

void DocumentFrame::placeSplitterBox() {
  // The caller must have checked that both panes have windows, and the mode must be 0 or 1, since
  // the pane chosen is used without a null test.
  ViewWindow* visible = mode_ == 0 ? static_cast<ViewWindow*>(structure_) : static_cast<ViewWindow*>(main_);
  win::RECT box = visible->splitterBoxRect();
  if (box.right <= box.left) {
    place(box_, 0, 0, 0, 0);
    return;
  }
  // The pane's rectangle counts from a pane at the inset corner.
  win::RECT pane;
  win::get_window_rect(visible->handle(), &pane);
  win::POINT corner{pane.left, pane.top};
  win::screen_to_client(handle(), &corner);
  int inset = win::is_zoomed(handle()) ? 0 : kInset;
  // Subtracting the inset leaves how far the pane sits from that corner. With a context pane 60
  // high above the page, the box moves down by 60.
  place(box_, box.left + corner.x - inset, box.top + corner.y - inset, box.right - box.left, box.bottom - box.top);
}

// All three arguments share the frame's client coordinates. With origin 0, total 1000 and minimums
// of 100 and 200, a position of 50 hides the outline, 400 splits there, and 900 hides the page
// because 900 + 200 exceeds 1000.
void DocumentFrame::moveSplitter(int position, int origin, int total) {
  int p = position - origin;
  int structureMinimum = structure_ ? structure_->minimumWidth() : 0;
  int mainMinimum = main_ ? main_->minimumWidth() : 0;
  if (p < structureMinimum) {
    mode_ = 1;
    position_ = 0;
  } else if (p + mainMinimum > total - origin) {
    mode_ = 0;
    position_ = static_cast<int16_t>(total - origin);
  } else {
    mode_ = 2;
    position_ = static_cast<int16_t>(p);
    win::RECT area = paneArea();
    // The width is stored with the position because splitterShown scales by their ratio. Both must
    // change together.
    positionWidth_ = area.right - area.left;
    // Recorded for a real split only, so hiding the outline or filling the frame with it does not
    // lose the last useful width.
    shownPosition_ = position_;
  }
  noteStructureShown();
  // The views place their splitter box by the mode: lay them out anew.
  for (ViewWindow* pane : {static_cast<ViewWindow*>(structure_), static_cast<ViewWindow*>(main_)})
    if (pane && pane->handle()) place_pane(pane, 0, 0, 0, 0);
  layoutPanes();
}

bool DocumentFrame::structurePaneVisible() const {
  // Answers from the frame's own state, not from the window's style, so a minimized frame can
  // still say true.
  return structure_ && structure_->handle() && sidePanesShown_ && mode_ != 1;
}

void DocumentFrame::noteStructureShown() {
  if (!document_ || !structure_) return;
  // The View menu names what F11 does next: it follows what is seen,
  // however the outline came or went (F11, the menu, the splitter).
  document_->setStructurePaneShown(mode_ != 1);
  document_->setMenuNeedsSetup(true);
}

void DocumentFrame::showPanes(bool show) {
  // Covers outline and context pane together. mode_ and contextShown_ are left alone, so switching
  // back on restores the earlier arrangement.
  sidePanesShown_ = show;
  applyPaneVisibility();
}

void DocumentFrame::showStructurePane(bool show) {
  if (!structure_ || !structure_->handle()) return;
  // Mode 0 counts as shown too, so asking to show an outline that fills the frame does not bring
  // the page back.
  if (show == (mode_ != 1)) return applyPaneVisibility();
  if (!show) {
    // Hidden, the outline is mode 1 as at creation; its width is kept
    // for the next showing.
    mode_ = 1;
    noteStructureShown();
    return applyPaneVisibility();
  }
  // Shown beside the page where it was last, else over a third of the
  // frame; the splitter's rules keep both panes at least their minimum.
  win::RECT a = paneArea();
  // With no earlier split, an area 900 wide starts the outline at 300. If that is below the
  // outline's minimum, moveSplitter stays in mode 1 and nothing appears.
  int position = shownPosition_ > 0 ? shownPosition_ : (a.right - a.left) / 3;
  moveSplitter(a.left + position, a.left, a.right);
}

void DocumentFrame::showContextPane(bool show) {
  if (!context_ || !context_->handle()) return;
  contextShown_ = show;
  applyPaneVisibility();
}

void DocumentFrame::applyPaneVisibility() {
  if (structure_ && structure_->handle()) structure_->show(sidePanesShown_ && mode_ != 1);
  if (context_ && context_->handle()) context_->show(sidePanesShown_ && contextShown_);
  // Layout comes after the flags are applied because contextHeight reads the same flags: a hidden
  // context pane gives its height to the page.
  layoutPanes();
}

void DocumentFrame::passShownState(bool shown) {
  if (main_) main_->setShownFlag(shown);
  if (structure_) structure_->setShownFlag(shown);
}

void DocumentFrame::requestClose() {
  // The frame does not destroy itself here; the close is handed to the main view.
  if (main_) main_->closeRequest(true);
}

void DocumentFrame::show(bool flag) {
  win::HWND window = handle();
  if (!window) return;
  if (!flag) {
    // Hiding means minimizing without activation, so the window stays in the MDI client.
    win::show_window(window, win::SW_SHOWMINNOACTIVE);
    return;
  }
  win::HWND client = win::get_parent(window);
  win::BOOL activeMaximized = win::FALSE;
  // The client writes into activeMaximized whether its active child is maximized. If so, this
  // frame is maximized too, whatever the setting says.
  if (client) win::send_message(client, win::WM_MDIGETACTIVE, 0, reinterpret_cast<win::LPARAM>(&activeMaximized));
  bool maximize = activeMaximized || getrc_bool("max_first_doc", true);
  win::show_window(window, maximize ? win::SW_SHOWMAXIMIZED : win::SW_RESTORE);
  win::set_focus(window);
  if (client) {
    win::send_message(client, win::WM_MDIACTIVATE, static_cast<win::WPARAM>(window.value), 0);
    win::send_message(client, win::WM_MDIREFRESHMENU, 0, 0);
  }
  // Maximizing or restoring an MDI child changes the buttons in the main window's menu bar, so the
  // bar is redrawn.
  if (win::HWND top = main_window()) win::draw_menu_bar(top);
}

win::LRESULT document_frame_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_NCCREATE: {
      const auto* create = reinterpret_cast<const win::CREATESTRUCT*>(lparam);
      // For an MDI child the creation parameter points to the MDICREATESTRUCT, and the frame
      // pointer is in that structure's lParam.
      const auto* mdi = create ? static_cast<const win::MDICREATESTRUCT*>(create->lpCreateParams) : nullptr;
      if (mdi && mdi->lParam) {
        win::set_window_long(hwnd, 0, mdi->lParam);
        reinterpret_cast<DocumentFrame*>(mdi->lParam)->setHandle(hwnd);
      }
      return win::def_mdi_child_proc(hwnd, message, wparam, lparam);
    }
    case win::WM_SIZE: {
      // The default procedure runs first because MDI children depend on it for maximizing and
      // restoring. Its answer is returned on each path.
      win::LRESULT answer = win::def_mdi_child_proc(hwnd, message, wparam, lparam);
      DocumentFrame* frame = DocumentFrame::fromWindow(hwnd);
      if (!frame) return answer;
      if (wparam == win::SIZE_MINIMIZED) {
        frame->passShownState(false);
        // A minimized frame has no useful client area, so the panes keep their last rectangles.
        return answer;
      }
      if (wparam == win::SIZE_MAXIMIZED || wparam == win::SIZE_RESTORED) frame->passShownState(true);
      frame->layoutPanes();
      return answer;
    }
    case win::WM_SETFOCUS: {
      // The frame only holds panes: the keys go to the main view, which
      // otherwise gets them only once it is clicked (after the page opens,
      // after a dialog, after switching windows).  The main window may not
      // be shown yet, so the pane's own style says whether it is shown.
      win::LRESULT answer = win::def_mdi_child_proc(hwnd, message, wparam, lparam);
      DocumentFrame* frame = DocumentFrame::fromWindow(hwnd);
      DocPaneWindow* view = frame ? frame->mainView() : nullptr;
      win::HWND keys = view ? view->drawWindow() : win::HWND();
      // Focus is passed on only if the frame still has it after default handling, so a window that
      // took it meanwhile keeps it.
      if (keys && win::get_focus() == hwnd && has_visible_style(view->handle()) && has_visible_style(keys) &&
          win::is_window_enabled(keys))
        win::set_focus(keys);
      return answer;
    }
    case win::WM_MDIACTIVATE:
      // The frame brought to the front (a click, Ctrl+F6, Back, the Window
      // menu) makes its document the active one: commands, dialogs and
      // saving act on the window a person sees.
      if (static_cast<uint32_t>(lparam) == hwnd.value)
        if (DocumentFrame* frame = DocumentFrame::fromWindow(hwnd); frame && frame->document())
          view_set_active_document(frame->document());
      return win::def_mdi_child_proc(hwnd, message, wparam, lparam);
    case win::WM_QUERYOPEN:
      // Sent when a minimized frame is about to open: the panes are marked as shown beforehand,
      // and returning 1 lets the restore go on.
      if (DocumentFrame* frame = DocumentFrame::fromWindow(hwnd)) frame->passShownState(true);
      return 1;
    case win::WM_CLOSE:
      if (DocumentFrame* frame = DocumentFrame::fromWindow(hwnd)) {
        frame->passShownState(false);
        frame->requestClose();
      }
      // The default procedure would destroy the window at once, so the message stops here and the
      // main view handles the close.
      return 0;
    default:
      return win::def_mdi_child_proc(hwnd, message, wparam, lparam);
  }
}
