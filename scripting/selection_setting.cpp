// The `selection` methods that make selections and set their place.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/node_path.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "scripting/script_lists.h"
#include "scripting/script_selection.h"
#include "scripting/selection_methods.h"
#include "views/docwindow/doc_view.h"

namespace selection_methods {

namespace {

// A tumbler names at most this many levels; a longer one names no node
// rather than the node its first entries lead to.
constexpr uint32_t kTumblerLimit = 64;

// Form 1's checks: the other selection is in this one's document and
// names a place that exists.  Null when both hold, else the error text.
const char* refusal(const ScriptSelection& selection, const ScriptSelection& other) {
  if (other.root() != selection.root()) return kNotSameDocument;
  if (!other.isValid()) return kNotValid;
  return nullptr;
}

// Form 2: (tumbler start end).  The cursor reports a tumbler entry or an
// offset that is not an integer, a missing offset and a further argument.
Cell* select_by_tumbler(ScriptSelection& selection, Cell* args) {
  constexpr char kName[] = "selection:select";
  ArgCursor cursor(kName, args);
  cursor.enterList();
  if (failure_pending()) return BAD;
  std::vector<uint32_t> entries;
  bool tooLong = false;
  while (!cursor.atEnd() && !tooLong) {
    int32_t entry = cursor.getInt();
    if (failure_pending()) return BAD;
    tooLong = entries.size() == kTumblerLimit;
    entries.push_back(static_cast<uint32_t>(entry));
  }
  cursor.leaveList();
  NodeAddress address;
  address.fromIndices(entries.data(), static_cast<uint32_t>(entries.size()));
  DocNode* node = tooLong || !selection.root() ? nullptr : address.resolve(selection.root());
  if (!node) return selection_error(kName, args, kNoSuchNode);
  int32_t start = cursor.getInt();
  int32_t end = cursor.getInt();
  cursor.finish();
  if (failure_pending()) return BAD;
  selection.setScriptOffsets(node, start, end);
  return selection.getMe();
}

}  // namespace

Cell* construct(void* instance, Cell* args) {
  ArgCursor cursor("selection:constructor", args);
  auto* model = static_cast<ScriptSelection*>(cursor.getObject("selection"));
  cursor.finish();
  if (failure_pending() || !model) return BAD;
  auto* selection = new ScriptSelection(*model);
  selection->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(selection);
}

Cell* clone(void* object, Cell*) { return twin_of_copy(self(object)); }

// The window's twin when the window is a script class's; a plain
// document window has none.
Cell* get_document(void* object, Cell*) {
  DocView* window = self(object).window();
  if (!window) return Pfalse;
  Cell* twin = window->getMe();
  bool scripted = is_instance_of(twin, "kw-document") || is_instance_of(twin, "text-document");
  return scripted ? twin : Pfalse;
}

Cell* select(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  if (!is_pair(args) || !native_object_of_instance(car(args), "selection")) return select_by_tumbler(selection, args);
  constexpr char kName[] = "selection:select";
  ArgCursor cursor(kName, args);
  auto* other = static_cast<ScriptSelection*>(cursor.getObject("selection"));
  cursor.finish();
  if (failure_pending() || !other) return BAD;
  if (const char* text = refusal(selection, *other)) return selection_error(kName, args, text);
  selection.placeAt(other->node(), other->start(), other->end());
  return selection.getMe();
}

Cell* extend_to(void* object, Cell* args) {
  constexpr char kName[] = "selection:extend-to";
  ScriptSelection& selection = self(object);
  ScriptSelection* other = selection_argument(kName, args);
  if (!other) return BAD;
  if (const char* text = refusal(selection, *other)) return selection_error(kName, args, text);
  if (other->node() != selection.node()) return Pfalse;
  selection.placeAt(selection.node(), std::min(selection.start(), other->start()),
                    std::max(selection.end(), other->end()));
  return selection.getMe();
}

Cell* set_offsets(void* object, Cell* args) {
  constexpr char kName[] = "selection:set-offsets";
  ScriptSelection& selection = self(object);
  ArgCursor cursor(kName, args);
  int32_t start = cursor.getInt();
  int32_t end = cursor.getInt();
  cursor.finish();
  if (failure_pending()) return BAD;
  if (!selection.node()) return selection_error(kName, args, kNotValid);
  selection.setScriptOffsets(selection.node(), start, end);
  return selection.getMe();
}

}  // namespace selection_methods
