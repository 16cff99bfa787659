/*
 * Runs the child window that lies over the picture and edits its map. loadMap turns the exchange
 * record's markup into a list of areas, handle passes window messages to the mouse, key and paint
 * methods, and commit writes the list back as markup and sends it off in a command. The list owns
 * the areas and runs backwards through the map, while the selection and current_ only point at
 * areas, so they are cleared before the areas are freed. Painting starts from a fresh copy of the
 * pane below, because the outlines invert.
 */
#include "features/imagemaps/image_map_editor.h"

#include <algorithm>
#include <cstdio>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "features/imagemaps/map_text.h"
#include "gui/toolkit/run_command.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

// These two hooks are shared by the editors of the whole program; either may be null and is tested
// before use.
ImageMapEditor::FocusNotifier focus_notifier = nullptr;
ImageMapEditor::OptionsRunner options_runner = nullptr;

// Messages that arrive before the constructor stores the editor, or after the destructor clears
// it, find no editor and get the default handling.
win::LRESULT editor_proc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (ImageMapEditor* editor = image_map_editor_of(window)) return editor->handle(message, wparam, lparam);
  return win::def_window_proc(window, message, wparam, lparam);
}

// "NVImgMap%d" with the instance: the shell registers it among its
// window classes; the editor registers it when the shell has not.  Each
// editor window takes the editor's procedure.
std::string editor_class(uintptr_t instance) {
  char name[32];
  std::snprintf(name, sizeof name, "NVImgMap%d", static_cast<int>(instance));
  win::WNDCLASS existing;
  if (win::get_class_info(instance, name, &existing)) return name;
  win::WNDCLASS wc;
  // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive, and handle relies on it for double
  // clicks.
  wc.style = win::CS_HREDRAW | win::CS_VREDRAW | win::CS_DBLCLKS;
  wc.lpfnWndProc = editor_proc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<win::HBRUSH>(win::get_stock_object(win::WHITE_BRUSH));
  wc.lpszClassName = name;
  win::register_class(wc);
  return name;
}

}  // namespace

// The class name is checked first because another window's user data need not be an
// ImageMapEditor. The 8 characters compared leave out the instance number, so "NVImgMap5" matches.
// The answer is still null while the user data is unset.
ImageMapEditor* image_map_editor_of(win::HWND window) {
  char name[32] = {};
  if (!window || win::get_class_name(window, name, sizeof name) <= 0) return nullptr;
  if (std::string_view(name).substr(0, 8) != "NVImgMap") return nullptr;
  return reinterpret_cast<ImageMapEditor*>(win::get_window_long(window, win::GWL_USERDATA));
}

void ImageMapEditor::setFocusNotifier(FocusNotifier notifier) { focus_notifier = notifier; }
void ImageMapEditor::setOptionsRunner(OptionsRunner runner) { options_runner = runner; }

// The window starts hidden and without size; show places it. If it cannot be created window_ stays
// null, which show, hide and invalidate check for.
ImageMapEditor::ImageMapEditor(uintptr_t instance, win::HWND parent)
    : instance_(instance), parent_(win::is_window(parent) ? parent : win::HWND()), window_() {
  std::string name = editor_class(instance);
  // Not WS_EX_TRANSPARENT: that would let the pointer through to the pane
  // below; the picture shows through by the copy each paint makes.
  window_ = win::create_window(0, name.c_str(), "NVImageMap",
                               win::WS_CHILD | win::WS_CLIPSIBLINGS, 0, 0, 0, 0, parent_, win::HMENU(), instance,
                               nullptr);
  if (!window_) return;
  win::set_window_long(window_, win::GWL_USERDATA, reinterpret_cast<intptr_t>(this));
  // The class may have been registered elsewhere with another procedure, so this window is given
  // the editor's own. The user data is set first so that editor_proc finds the editor.
  win::set_window_proc(window_, editor_proc);
}

// The pointers to areas go before the areas. The window may already be gone with its parent, hence
// the is_window test; clearing the user data before destroy_window keeps the messages of
// destruction from reaching a half-destroyed editor.
ImageMapEditor::~ImageMapEditor() {
  selection_ = AreaTool();
  current_ = nullptr;
  drawing_.reset();
  areas_.clear();
  clipboard_.clear();
  if (win::is_window(window_)) {
    win::set_window_long(window_, win::GWL_USERDATA, 0);
    win::destroy_window(window_);
  }
}

bool ImageMapEditor::shown() const { return window_ && win::is_window_visible(window_); }

// The order matters: the window is sized and updateRects run before loadMap, because new areas
// copy the picture's rectangle when they are made, and COORDS numbers are placed relative to it.
void ImageMapEditor::show(int x, int y, int width, int height, const MapExchange& exchange) {
  if (!window_) return;
  win::move_window(window_, x, y, width, height, false);
  updateRects();
  win::show_window(window_, win::SW_SHOW);
  win::set_focus(window_);
  loadMap(exchange);
  invalidateImage();
  requestTool('s');
}

void ImageMapEditor::hide(win::HWND focus) {
  if (window_) win::show_window(window_, win::SW_HIDE);
  if (focus) win::set_focus(focus);
}

// Keeps the window's place in two systems: windowRect_ in the parent's coordinates, imageRect_ in
// its own. A 100 x 50 window at (20, 30) gives (20, 30, 120, 80) and (0, 0, 100, 50). The areas
// hold copies, so they are rehomed each time.
void ImageMapEditor::updateRects() {
  win::RECT client{};
  win::get_client_rect(window_, &client);
  win::POINT origin{0, 0};
  if (parent_) win::map_window_points(window_, parent_, &origin, 1);
  windowRect_ = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  imageRect_ = {0, 0, client.right, client.bottom};
  for (auto& area : areas_) area->rehome(*this);
}

void ImageMapEditor::loadMap(const MapExchange& exchange) {
  // Old areas can point at nodes of the old parsed text, so they go before parsed_ is replaced.
  discardAreas();
  exchange_ = exchange;
  given_ = exchange.mapMarkup.value_or(std::string());
  MapText map = read_map_text(given_.c_str(), *this);
  parsed_ = std::move(map.document);
  mapName_ = std::move(map.name);
  // The list runs backwards through the map.
  for (auto it = map.areas.rbegin(); it != map.areas.rend(); ++it) areas_.push_back(std::move(*it));
  changed_ = false;
}

void ImageMapEditor::discardAreas() {
  selection_ = AreaTool();
  current_ = nullptr;
  drawing_.reset();
  areas_.clear();
  keyDrag_ = 0;
  // A left of -1 means that there is no rubber band; paint tests for it.
  band_ = {-1, -1, -1, -1};
}

// Deselects first, since erasing from the list frees the area and would leave the selection
// pointing at it.
void ImageMapEditor::destroyArea(ImageMapArea* area) {
  selection_.remove(area);
  std::erase_if(areas_, [area](const std::unique_ptr<ImageMapArea>& held) { return held.get() == area; });
}

// An unknown letter beeps three times and leaves the tool as it was. The drawing tools drop the
// selection; 'h' and 's' keep it, and the highlight view shows the selected areas filled.
void ImageMapEditor::setTool(char tool) {
  if (std::string_view("cprhs").find(tool) == std::string_view::npos) {
    for (int i = 0; i < 3; ++i) win::message_beep(win::MB_OK);
    return;
  }
  char previous = tool_;
  switch (tool) {
    case 'c':
    case 'p':
    case 'r':
      if (!selection_.empty()) {
        selection_.clear();
        invalidateImage();
      }
      setStandardCursor(win::IDC_CROSS);
      break;
    case 'h':
    case 's':
      setStandardCursor(win::IDC_ARROW);
      break;
    default:
      break;
  }
  // Must be set before the repainting below, because invalidate reads tool_ to decide whether the
  // pane needs repainting too.
  tool_ = tool;
  // Into the highlight view and out of it the whole picture changes.
  if (previous != tool && (previous == 'h' || tool == 'h')) {
    invalidate(imageRect_);
    if (parent_) {
      // On the way into 'h' invalidate skips the pane, so it is marked here. update_window paints
      // it at once, so that the editor's next paint copies an up-to-date picture.
      win::invalidate_rect(parent_, &windowRect_, false);
      win::update_window(parent_);
    }
  }
}

// Chooses the tool through the command dispatcher instead of calling setTool. Any letter but c, h,
// p and r asks for the select tool. A failure is reported and cleared here, so it does not reach
// the caller.
void ImageMapEditor::requestTool(char tool) {
  int16_t number = tool == 'c'   ? cmd::kImageMapToolCircle
                   : tool == 'h' ? cmd::kImageMapToolHighlightHotspots
                   : tool == 'p' ? cmd::kImageMapToolPolygon
                   : tool == 'r' ? cmd::kImageMapToolRectangle
                                 : cmd::kImageMapToolSelect;
  CommandRequest request(number);
  catch_frame([&] { dispatch_command(context_ ? context_ : dispatcher_context(), request); },
              [] {
                if (AppFail* failure = current_failure()) failure->report(false);
                set_pending_failure(nullptr);
              });
}

// Writes the areas as markup and sends it with a copy of the exchange record as one command. Only
// the owning pointers move to the ordered list and back, so the areas stay where they are in
// memory and the selection remains valid. A list of C, B, A is written as A, B, C and then
// restored.
void ImageMapEditor::commit() {
  changed_ = false;
  ++commits_;
  // The areas in map order: the list backwards.
  std::vector<std::unique_ptr<ImageMapArea>> ordered;
  for (auto it = areas_.rbegin(); it != areas_.rend(); ++it) ordered.push_back(std::move(*it));
  written_ = write_map_text(mapName_, ordered);
  areas_.clear();
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) areas_.push_back(std::move(*it));
  // The options are asked for only when the record names neither a map nor a server-side file, and
  // before the record is copied, so that the copy carries what they set.
  if (!exchange_.mapName && !exchange_.serverMapFile && options_runner) options_runner(exchange_, parent_);
  exchange_.mapMarkup = written_;
  // The command takes the record's texts; what is left of it goes here.
  auto record = std::make_unique<MapExchange>(exchange_);
  CommandRequest request(cmd::kEditImageMap, record.get());
  // Marks the time the command is running. catch_frame stops a failure there, so the flag is reset
  // below in either case.
  committing_ = true;
  catch_frame([&] { dispatch_command(context_ ? context_ : dispatcher_context(), request); },
              [] {
                if (AppFail* failure = current_failure()) failure->report(false);
                set_pending_failure(nullptr);
              });
  committing_ = false;
  // The file made empty for this map is the first commit's to take back.
  exchange_.serverMapCreated = false;
}

// Takes editor coordinates and shifts them for the pane: with the window at (20, 30), (10, 10, 20,
// 20) becomes (30, 40, 40, 50). The highlight view paints its own white ground and needs nothing
// from the pane.
void ImageMapEditor::invalidate(const win::RECT& rect) {
  if (!window_) return;
  win::invalidate_rect(window_, &rect, false);
  if (tool_ == 'h' || !parent_) return;
  win::RECT below{rect.left + windowRect_.left, rect.top + windowRect_.top, rect.right + windowRect_.left,
                  rect.bottom + windowRect_.top};
  win::invalidate_rect(parent_, &below, false);
}

void ImageMapEditor::copyPaneBelow(win::HDC dc, const win::RECT& part) {
  if (!parent_) return;
  win::HDC below = win::get_dc(parent_);
  if (!below) return;
  win::bit_blt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, below,
               part.left + windowRect_.left, part.top + windowRect_.top, win::SRCCOPY);
  win::release_dc(parent_, below);
}

void ImageMapEditor::drawAreas(win::HDC dc) {
  if (tool_ == 'h') {
    win::fill_rect(dc, imageRect_, static_cast<win::HBRUSH>(win::get_stock_object(win::WHITE_BRUSH)));
    for (const auto& area : areas_) area->drawHighlighted(dc, selection_.contains(area.get()));
    return;
  }
  // Outlines invert, so an area drawn both here and from the list would cancel itself out.
  if (current_ && std::string_view("cpr").find(current_->kind()) != std::string_view::npos) current_->drawOutline(dc);
  for (const auto& area : areas_) area->drawOutline(dc);
  for (const ImageMapArea* area : selection_.areas()) area->drawHandles(dc);
}

void ImageMapEditor::paint() {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::begin_paint(window_, &ps);
  if (!dc) return;
  // The copy must come before the outlines: drawn over those of the last paint, they would erase
  // them. In the highlight view drawAreas fills the ground white instead.
  if (tool_ != 'h') copyPaneBelow(dc, ps.rcPaint);
  drawAreas(dc);
  if (band_.left != -1 && buttonDown_) drawRubberBand();
  win::end_paint(window_, &ps);
}

void ImageMapEditor::setStandardCursor(uintptr_t id) const { win::set_cursor(win::load_cursor(0, id)); }

win::LRESULT ImageMapEditor::handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  auto x = win::get_x_lparam(lparam);
  auto y = win::get_y_lparam(lparam);
  auto keys = static_cast<unsigned>(wparam);
  switch (message) {
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      // The activation hook runs first and only when focus is gained; the notifier hears of both,
      // with 1 for gained and 0 for lost.
      if (message == win::WM_SETFOCUS && activation_) activation_();
      if (focus_notifier) focus_notifier(window_, message == win::WM_SETFOCUS ? 1 : 0);
      return 0;
    case win::WM_PAINT:
      paint();
      return 0;
    case win::WM_ERASEBKGND:
      // Claims the erasing as done, since the class's white brush would otherwise flash over the
      // picture before paint copies it.
      return 1;
    case win::WM_MOVE:
    case win::WM_SIZE:
    case win::WM_WINDOWPOSCHANGED:
      // Works from the window's current geometry, so running again for the same move changes
      // nothing.
      updateRects();
      return win::def_window_proc(window_, message, wparam, lparam);
    case win::WM_KEYDOWN:
      // Ctrl+Space belongs to the pane; a negative key state means that the key is down.
      if (static_cast<int>(wparam) == win::VK_SPACE && win::get_key_state(win::VK_CONTROL) < 0)
        return win::send_message(parent_, message, wparam, lparam);
      if (onKey(static_cast<int>(wparam))) return 0;
      return win::def_window_proc(window_, message, wparam, lparam);
    case win::WM_CHAR: {
      int c = static_cast<int>(wparam);
      // Backspace, and Return where the editor has nothing to do with it,
      // belong to the document's frame.
      bool frames = c == '\b' || (c == '\r' && selection_.empty() && tool_ == 's');
      if (frames) {
        // The frame is looked for two levels above the pane; without one the key is dropped.
        win::HWND frame = win::get_parent(win::get_parent(parent_));
        return frame ? win::send_message(frame, message, wparam, lparam) : 0;
      }
      if (onChar(c)) return 0;
      return win::def_window_proc(window_, message, wparam, lparam);
    }
    case win::WM_RBUTTONUP:
      return parent_ ? win::send_message(parent_, message, wparam, lparam) : 0;
    case win::WM_LBUTTONDOWN:
      onPress(x, y, keys);
      return 0;
    case win::WM_MOUSEMOVE:
      onMove(x, y, keys);
      return 0;
    case win::WM_LBUTTONUP:
      onRelease(x, y);
      return 0;
    case win::WM_LBUTTONDBLCLK:
      // A double click the editor has no use for goes on to the pane.
      if (onDoubleClick(x, y, keys)) return 0;
      return parent_ ? win::send_message(parent_, message, wparam, lparam) : 0;
    default:
      return win::def_window_proc(window_, message, wparam, lparam);
  }
}
