// The selection and marks, changes, busy state, redraw hold and undo
// history of a script document window.
#include <algorithm>
#include <cstdint>
#include <string>

#include "document/command/undo_history.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/util.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_document_methods.h"
#include "scripting/script_lists.h"
#include "scripting/script_selection.h"
#include "scripting/script_window_state.h"
#include "views/docwindow/bookmark_list.h"

namespace kw_methods {

namespace {

Cell* truth(bool on) { return on ? Ptrue : Pfalse; }

// The one integer argument; false with the cursor's error recorded.
bool integer_argument(const char* primitive, Cell* args, int32_t& value) {
  // The value is written even when the read fails, so callers must test the result before using
  // it. The failure test follows finish so that errors from either step count.
  ArgCursor cursor(primitive, args);
  value = cursor.getInt();
  cursor.finish();
  return !failure_pending();
}

bool boolean_argument(const char* primitive, Cell* args, bool& value) {
  ArgCursor cursor(primitive, args);
  value = cursor.getBool();
  cursor.finish();
  return !failure_pending();
}

const char* string_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  const char* value = cursor.getString();
  cursor.finish();
  return failure_pending() ? nullptr : value;
}

Cell* new_selection(const DocLocation& location) {
  ScriptSelection* selection = ScriptSelection::withTwin(location);
  return selection ? selection->getMe() : Pfalse;
}

}  // namespace

// ---- selection and marks ----

Cell* get_selection(void* object, Cell*) {
  ViewWalker* walker = view_of(object).selectionWalker();
  // A walker can exist without standing on a node, so both are tested; either lack gives #f.
  if (!walker || !walker->node()) return Pfalse;
  return new_selection(*walker);
}

Cell* fix_formatting(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "fix-formatting"), args);
  // The native pointer is taken as a ScriptObj first and cast down from there, so that the
  // compiler can apply any base-class offset on the way to ScriptSelection.
  auto* selection = static_cast<ScriptSelection*>(static_cast<ScriptObj*>(cursor.getObject("selection")));
  cursor.finish();
  if (failure_pending() || !selection) return BAD;
  DocView& view = view_of(object);
  // The selection serves only to check the window: one from another window gives #f and no
  // refresh, and its range does not limit the refresh below.
  if (selection->window() != &view) return Pfalse;
  view.refreshViews();
  return Ptrue;
}

Cell* mark_to_selection(void* object, Cell* args) {
  const char* name = string_argument(primitive(object, "mark->selection"), args);
  if (!name) return BAD;
  Bookmark* mark = view_of(object).findBookmark(name);
  // A bookmark that is found but has no node counts as missing here, while mark-defined? tests
  // only that it is found.
  if (!mark || !mark->node()) {
    std::string message = std::string("mark with name \"") + name + "\" does not exist";
    return raise_script_primitive_error(primitive(object, ":mark->selection"), message.c_str());
  }
  return new_selection(*mark);
}

Cell* mark_defined(void* object, Cell* args) {
  const char* name = string_argument(primitive(object, "mark-defined?"), args);
  if (!name) return BAD;
  return truth(view_of(object).findBookmark(name) != nullptr);
}

Cell* text_allowed(void* object, Cell*) {
  DocView& view = view_of(object);
  ViewWalker* walker = view.selectionWalker();
  // Typing is tried with one sample letter, so the answer is about plain text at the selection.
  // The order of the tests keeps a null walker from being dereferenced.
  return truth(walker && walker->node() && view.canTypeAt(*walker, 'a'));
}

// ---- changes ----

Cell* changed(void* object, Cell*) { return truth(view_of(object).changeCount() > 0); }
Cell* get_change_count(void* object, Cell*) { return make_fixnum(view_of(object).changeCount()); }

Cell* set_change_count(void* object, Cell* args) {
  int32_t count = 0;
  if (!integer_argument(primitive(object, "set-change-count"), args, count)) return BAD;
  // A negative count becomes 0: after -3 the window counts as unchanged, since `changed` answers
  // #t only above 0.
  view_of(object).setChangeCount(std::max(count, 0));
  return Punspec;
}

Cell* saved_exists(void* object, Cell*) { return truth(view_of(object).hasOwnFile()); }

Cell* set_saved_exists(void* object, Cell* args) {
  bool on = false;
  if (!boolean_argument(primitive(object, "set-saved-exists"), args, on)) return BAD;
  view_of(object).setHasOwnFile(on);
  return Punspec;
}

// ---- busy state and redraw ----

// Only the levels a script opened are closed: an unmatched #f run from a
// hook inside a command must not close the busy, update and redraw levels
// that command holds open.
Cell* set_busy(void* object, Cell* args) {
  bool on = false;
  if (!boolean_argument(primitive(object, "set-busy"), args, on)) return BAD;
  DocView& view = view_of(object);
  if (on) {
    view.showBusy(true);
    view.beginBusy();
    view.beginUpdate();
    view.holdRedraw();
    state_of(object).openScriptBusyLevel();
    return Punspec;
  }
  // After two calls with #t, two with #f each close one level, and a third stops here and changes
  // nothing.
  if (!state_of(object).closeScriptBusyLevel()) return Punspec;
  // The levels close in the reverse of the order they were opened, so each ends inside the ones
  // begun before it.
  view.releaseRedraw(true);
  view.endUpdate(true);
  view.endBusy();
  view.showBusy(false);
  return Punspec;
}

Cell* busy(void* object, Cell*) {
  DocView& view = view_of(object);
  // A window without a frame answers #f whatever its nesting. The nesting is the view's own, so
  // levels held by a running command count as well as those of set-busy.
  return truth(view.frame() && view.busyNesting() > 0);
}

Cell* enable_formatting(void* object, Cell*) {
  view_of(object).releaseRedraw(true);
  return Punspec;
}

// The hold outlasts this call, until enable-formatting releases it. Unlike the hold of set-busy,
// it is not entered in the script's busy levels.
Cell* disable_formatting(void* object, Cell*) {
  view_of(object).holdRedraw();
  return Punspec;
}

Cell* force_formatting(void* object, Cell*) {
  view_of(object).forceRedraw();
  return Punspec;
}

// ---- undo history ----

Cell* set_undo_limit(void* object, Cell* args) {
  int32_t limit = 0;
  if (!integer_argument(primitive(object, "set-undo-limit"), args, limit)) return BAD;
  // The limit is at least 1: 0 or -5 becomes 1, so a script cannot switch undo off this way.
  view_of(object).history().setUndoLimit(std::max(limit, 1));
  return Ptrue;
}

Cell* commit_undo(void* object, Cell* args) {
  int32_t count = 0;
  if (!integer_argument(primitive(object, "commit-undo"), args, count)) return BAD;
  // Only a count of commands is released: a negative one would mean all.
  if (count > 0) view_of(object).history().discardRedo(count);
  return Ptrue;
}

Cell* get_undo_limit(void* object, Cell*) { return make_fixnum(view_of(object).history().undoLimit()); }
// This is the history's undo count, not a tally of earlier commit-undo calls.
Cell* get_commit_count(void* object, Cell*) { return make_fixnum(view_of(object).history().undoCount()); }

}  // namespace kw_methods
