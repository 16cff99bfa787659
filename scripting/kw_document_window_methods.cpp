// The window and view state and the menus of a script document window.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>

#include "app/windows/main_frame.h"
#include "app/windows/menu_bar.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_state.h"
#include "scripting/command_symbol_table.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_document_methods.h"
#include "scripting/menu_bar_lists.h"
#include "scripting/script_window_state.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/docwindow/document_frame.h"
#include "views/window/view_window.h"

namespace kw_methods {

// Gives a script control of a document window: its frame, views, status display, cursors and
// menus. The methods receive the window as an untyped pointer, which the helpers here turn back
// into a view, and from it they reach the frame, the current view or the window's script state.
// Arguments are read through a cursor first, so a wrong one gives BAD before anything is changed.
// A missing frame or view is not an error: setters then do nothing and getters fall back to a
// plain answer such as #f or 0. Status reporting is remembered in the script state, so it can be
// resumed later.
DocView& view_of(void* object) { return *static_cast<DocView*>(static_cast<ScriptObj*>(object)); }
// The pointer must go through ScriptObj, the type it was stored as, before the downcast. Casting
// straight from void* would skip any adjustment for where that base sits in the object. The
// downcast is unchecked, so the object really has to be a KwDocView.
KwDocView& kw_view_of(void* object) { return *static_cast<KwDocView*>(static_cast<ScriptObj*>(object)); }
// Both classes' windows carry the state; a window of either class is the
// only thing these methods are installed on.
ScriptWindowState& state_of(void* object) { return dynamic_cast<ScriptWindowState&>(view_of(object)); }

// Builds "class:method" from the object's own class name, so an error names the class the script
// used even though the methods are shared.
const char* primitive(void* object, const char* method) {
  // The names live as long as the program because callers keep only the character pointer. An
  // unordered_set does not move its elements when it grows, so pointers given out earlier stay
  // good, and a repeated name gets the same string back.
  static std::unordered_set<std::string> names;
  std::string name = std::string(static_cast<ScriptObj*>(object)->className()) + ":" + method;
  return names.insert(std::move(name)).first->c_str();
}

namespace {

Cell* truth(bool on) { return on ? Ptrue : Pfalse; }

// The frame's 16-bit geometry value; #f without a frame.
template <class Read>
Cell* frame_value(void* object, Read read) {
  DocumentFrame* frame = view_of(object).frame();
  // The cast makes the value signed 16-bit, so 65531 is answered as -5; a position left of or
  // above the origin comes out negative.
  return frame ? make_fixnum(static_cast<int16_t>(read(*frame))) : Pfalse;
}

// Two integers of a cursor; false with the cursor's error recorded.
bool two_integers(const char* primitive, Cell* args, int32_t& first, int32_t& second) {
  ArgCursor cursor(primitive, args);
  first = cursor.getInt();
  second = cursor.getInt();
  cursor.finish();
  return !failure_pending();
}

// The view's cursor code of a shape symbol, interned at the first use;
// -1 for a symbol the table does not hold.
int cursor_code(Cell* symbol) {
  static std::pair<Cell*, int> table[8];
  static bool filled = false;
  if (!filled) {
    const char* const names[] = {"arrow", "cross", "i-beam", "vertical-double",
                                 "horizontal-double", "size", "up-arrow", "watch"};
    // A shape's code is its position in the list: "arrow" is 0, "i-beam" 2, "watch" 7. Reordering
    // the names would change the codes the view receives.
    for (int i = 0; i < 8; ++i) table[i] = {intern(names[i]), i};
    filled = true;
  }
  // Comparing cells is enough, because interning the same name gives the same symbol; no text is
  // compared.
  for (const auto& entry : table)
    if (entry.first == symbol) return entry.second;
  return -1;
}

// Shared by the default and the busy cursor, which differ only in the setter passed as `apply`. An
// argument that is not a symbol gives BAD.
template <class Apply>
Cell* set_cursor(void* object, Cell* args, const char* primitive, Apply apply) {
  ArgCursor cursor(primitive, args);
  Cell* symbol = cursor.getSymbol();
  cursor.finish();
  if (failure_pending() || !symbol) return BAD;
  int code = cursor_code(symbol);
  ViewWindow* view = view_of(object).currentView();
  // A symbol that names no known shape is ignored without an error, and so is the call when there
  // is no current view.
  if (code >= 0 && view) apply(*view, code);
  return Punspec;
}

// The command number of the one symbol argument; -1 with the cursor's
// error recorded.
int command_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  Cell* symbol = cursor.getSymbol();
  cursor.finish();
  if (failure_pending() || !symbol) return -1;
  return command_symbol_table().numberOf(symbol);
}

Cell* enable_item(void* object, Cell* args, const char* primitive, bool enable) {
  int command = command_argument(primitive, args);
  // Catches a bad argument and a symbol whose number is negative alike, before the number is
  // narrowed to 16 bits for the view.
  if (command < 0) return BAD;
  view_of(object).enableMenuItem(static_cast<int16_t>(command), enable);
  return Punspec;
}

}  // namespace

// ---- window and view state ----

Cell* iconify(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "iconify"), args);
  bool on = cursor.getBool();
  cursor.finish();
  if (failure_pending()) return BAD;
  DocumentFrame* frame = view_of(object).frame();
  // Checked before handle() is used, as a frame can exist without a live window. The script gets
  // the same answer as when the call took effect.
  if (!frame || !frame->hasLiveWindow()) return Punspec;
  // Neither way activates the window: a script running over several
  // windows keeps the one the person works in.
  if (on)
    win::show_window(frame->handle(), win::SW_SHOWMINNOACTIVE);
  else if (win::is_iconic(frame->handle()))
    win::show_window(frame->handle(), win::SW_SHOWNOACTIVATE);
  return Punspec;
}

Cell* set_progress_message(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "set-progress-message"), args);
  const char* text = cursor.getString();
  cursor.finish();
  if (failure_pending() || !text) return BAD;
  view_of(object).setStatusMessage(text);
  return Punspec;
}

Cell* refresh(void* object, Cell*) {
  view_of(object).refreshViews();
  return Punspec;
}

Cell* set_window_top_left(void* object, Cell* args) {
  int32_t top = 0, left = 0;
  if (!two_integers(primitive(object, "set-window-top-left"), args, top, left)) return BAD;
  if (DocumentFrame* frame = view_of(object).frame()) {
    // The script gives top before left, while a point holds x before y, hence the swap: arguments
    // 10 and 20 make the point x 20, y 10. Each is cut to 16 bits, the width the getters answer
    // in.
    win::POINT point{static_cast<int16_t>(left), static_cast<int16_t>(top)};
    frame->setPosition(&point);
  }
  return Punspec;
}

Cell* set_window_height_width(void* object, Cell* args) {
  int32_t height = 0, width = 0;
  if (!two_integers(primitive(object, "set-window-height-width"), args, height, width)) return BAD;
  if (DocumentFrame* frame = view_of(object).frame()) {
    // Swapped in the same way: height 300 and width 400 become a size of 400 by 300.
    win::SIZE size{static_cast<int16_t>(width), static_cast<int16_t>(height)};
    frame->setSize(&size);
  }
  return Punspec;
}

Cell* get_window_top(void* object, Cell*) {
  return frame_value(object, [](DocumentFrame& frame) { return frame.top(); });
}
Cell* get_window_left(void* object, Cell*) {
  return frame_value(object, [](DocumentFrame& frame) { return frame.left(); });
}
Cell* get_window_height(void* object, Cell*) {
  return frame_value(object, [](DocumentFrame& frame) { return frame.height(); });
}
Cell* get_window_width(void* object, Cell*) {
  return frame_value(object, [](DocumentFrame& frame) { return frame.width(); });
}

Cell* enable_status_reporting(void* object, Cell*) {
  ScriptWindowState& state = state_of(object);
  state.setStatusReporting(true);
  // The display is brought up to date at once from the remembered status, rather than staying
  // blank until the next change.
  view_of(object).showRulesCheckingOn(state.lastStatus());
  return Punspec;
}

Cell* disable_status_reporting(void* object, Cell*) {
  state_of(object).setStatusReporting(false);
  // Showing 0 replaces what is on display; lastStatus() is not touched here, and
  // enable_status_reporting reads it when reporting resumes.
  view_of(object).showRulesCheckingOn(0);
  return Punspec;
}

Cell* status_reporting_enabled(void* object, Cell*) { return truth(state_of(object).statusReporting()); }

Cell* show(void* object, Cell*) {
  view_of(object).showFrame(true);
  return Punspec;
}

Cell* hide(void* object, Cell*) {
  view_of(object).showFrame(false);
  return Punspec;
}

Cell* visible(void* object, Cell*) {
  DocumentFrame* frame = view_of(object).frame();
  // A window without a frame counts as not visible.
  return truth(frame && frame->isShown());
}

Cell* context_window_showing(void* object, Cell*) { return truth(view_of(object).contextPaneShown()); }
Cell* structure_window_showing(void* object, Cell*) { return truth(view_of(object).structurePaneShown()); }

Cell* one_line_context_window(void* object, Cell*) {
  DocumentFrame* frame = view_of(object).frame();
  // An existing pane answers for itself. Only when there is none does the setting decide, with
  // false as its default, so the two can differ while a pane is open.
  if (frame && frame->contextPane()) return truth(frame->contextPane()->isOneLine());
  return truth(getrc_bool("one_line_context_view", false));
}

Cell* invisibles_showing(void* object, Cell*) {
  ViewWindow* view = view_of(object).currentView();
  return truth(view && view->showInvisibles());
}

Cell* get_view_origin(void* object, Cell*) {
  ViewWindow* view = view_of(object).currentView();
  // Making the second number or the list may set off a collection, so each number is protected as
  // soon as it exists.
  GcBracket bracket;
  Cell* x = make_fixnum(view ? view->originX() : 0);
  protect(x);
  Cell* y = make_fixnum(view ? view->originY() : 0);
  protect(y);
  // The list holds x first, then y; without a current view it is (0 0), which a script cannot tell
  // from a view at its origin.
  return list2(x, y);
}

Cell* tags_showing(void* object, Cell*) { return truth(view_of(object).showTags()); }
Cell* tags_formatted(void* object, Cell*) { return truth(view_of(object).formatTags()); }
Cell* entities_shown_as_text(void* object, Cell*) { return truth(view_of(object).entitiesAsText()); }
Cell* comments_showing(void* object, Cell*) { return truth(view_of(object).showComments()); }
Cell* ignored_marked_sections_showing(void* object, Cell*) {
  return truth(view_of(object).showIgnoredSections());
}

Cell* close_all_dialogs(void*, Cell*) {
  // Works on the main frame's registry and ignores the window it was called on, so dialogs are not
  // picked out by window.
  if (MainFrame* frame = main_frame()) frame->dialogRegistry().dismissAll();
  return Punspec;
}

Cell* set_default_cursor(void* object, Cell* args) {
  return set_cursor(object, args, primitive(object, "set-default-cursor"),
                    [](ViewWindow& view, int code) { view.setCursorIcon(code); });
}

Cell* set_busy_cursor(void* object, Cell* args) {
  return set_cursor(object, args, primitive(object, "set-busy-cursor"),
                    [](ViewWindow& view, int code) { view.setBusyCursorIcon(code); });
}

// ---- menus ----

Cell* set_menu_bar(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "set-menu-bar"), args);
  // next() takes the argument as it is, without asking for a type, so what reaches
  // set_script_window_menu_bar may be something other than a list. That call also gets the
  // primitive's name.
  Cell* list = cursor.next();
  cursor.finish();
  if (failure_pending() || !list) return BAD;
  return set_script_window_menu_bar(view_of(object), state_of(object), list, primitive(object, "set-menu-bar"));
}

Cell* get_menu_bar(void* object, Cell*) {
  // The bar the window's frame shows: the main frame's while it has one.
  MainFrame* frame = view_of(object).frame() ? main_frame() : nullptr;
  auto* bar = frame ? static_cast<MenuBar*>(frame->menuBar()) : nullptr;
  // Nil stands for a window without a frame, for no main frame and for a frame without a bar.
  return bar ? menu_bar_to_list(*bar) : Pnil;
}

Cell* disable_menu_item(void* object, Cell* args) {
  return enable_item(object, args, primitive(object, "disable-menu-item"), false);
}

Cell* enable_menu_item(void* object, Cell* args) {
  return enable_item(object, args, primitive(object, "enable-menu-item"), true);
}

Cell* set_menu_item_string(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "set-menu-item-string"), args);
  // The symbol is read before the text, the order the script must pass them in; either one missing
  // gives BAD and leaves the menu alone.
  Cell* symbol = cursor.getSymbol();
  const char* text = cursor.getString();
  cursor.finish();
  if (failure_pending() || !symbol || !text) return BAD;
  view_of(object).setMenuItemString(command_symbol_table().numberOf(symbol), text);
  return Punspec;
}

Cell* get_menu_item_string(void* object, Cell* args) {
  int command = command_argument(primitive(object, "get-menu-item-string"), args);
  if (command < 0) return BAD;
  // The answer is a new script string, so changing it does not change the menu;
  // set_menu_item_string does that.
  return make_cstring(view_of(object).getMenuItemString(static_cast<int16_t>(command)).c_str());
}

Cell* menu_needs_setup(void* object, Cell*) { return truth(view_of(object).menuNeedsSetup()); }

Cell* set_menu_needs_setup(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "set-menu-needs-setup"), args);
  bool on = cursor.getBool();
  cursor.finish();
  if (failure_pending()) return BAD;
  view_of(object).setMenuNeedsSetup(on);
  return Punspec;
}

}  // namespace kw_methods
