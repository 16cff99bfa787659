/*
 * Binds a native tree walker to a script class. The constructor checks its one selection argument,
 * creates a ScriptTreeWalker from it and returns that pointer as the native object, which the
 * later methods cast back through walker_of. A script starts the traversal with `walk`, and the
 * callback entries supply the answers used when a subclass defines none of its own. The walker
 * holds the state shared by these calls: direction, constraint and result. Its lifetime is tied to
 * the script instance through setMe and getMe.
 */
#include "scripting/tree_walker_module.h"

#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/errs.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "scripting/script_class_support.h"
#include "scripting/script_registration.h"
#include "scripting/script_tree_walker.h"

namespace {

ScriptTreeWalker& walker_of(void* object) { return *static_cast<ScriptTreeWalker*>(object); }

Cell* construct(void* instance, Cell* args) {
  ArgCursor cursor("tree-walker:constructor", args);
  auto* from = static_cast<ScriptSelection*>(cursor.getObject("selection"));
  cursor.finish();
  // Tested after finish(), so one check covers a bad selection and a wrong argument count. Nothing
  // has been allocated yet, so failing here leaves nothing to free.
  if (failure_pending() || !from) return BAD;
  auto* walker = new ScriptTreeWalker(*from);
  // Links the walker to its script instance; destroy_when_collected tests this link before it
  // deletes.
  walker->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(walker);
}

// (walk ['constrain] ['backward]), the symbols in either order.
Cell* m_walk(void* object, Cell* args) {
  constexpr char kName[] = "tree-walker::walk";
  ArgCursor cursor("tree-walker:walk", args);
  bool constrain = false;
  bool backward = false;
  // Reads at most two symbols, so a third argument is left for finish() to judge. With no
  // arguments both flags stay false; (walk 'backward) gives constrain false and backward true.
  for (int i = 0; i < 2 && !cursor.atEnd(); ++i) {
    Cell* symbol = cursor.getSymbol();
    if (failure_pending()) return BAD;
    // Interned symbols are unique per name, so comparing pointers is enough.
    if (symbol == intern("constrain")) {
      if (constrain) return raise_script_primitive_error(kName, "'Constrain specified more than once.");
      constrain = true;
    } else if (symbol == intern("backward")) {
      if (backward) return raise_script_primitive_error(kName, "'Backward specified more than once.");
      backward = true;
    } else {
      return raise_script_primitive_error(kName, "Bad symbol. Expected 'constrain or 'backward.");
    }
  }
  cursor.finish();
  if (failure_pending()) return BAD;
  return walker_of(object).walk(constrain, backward);
}

// The callbacks a subclass overrides; by default the walk goes on.
Cell* m_continue(void*, Cell*) { return intern("continue"); }

Cell* m_end(void* object, Cell*) {
  // The result is stored in the walker as well as returned, so it can be read from the walker
  // afterwards.
  walker_of(object).setResult(Ptrue);
  return Ptrue;
}

Cell* m_backward(void* object, Cell*) { return script_class::boolean(walker_of(object).backward()); }
Cell* m_constrained(void* object, Cell*) { return script_class::boolean(walker_of(object).constrained()); }

// The twin's freeing deletes the walker, unless the walker went first and
// let go of its twin.
void destroy_when_collected(void* object) {
  // Outside a collection this does nothing, and a walker without a twin is not deleted from here.
  if (collection_in_progress() && walker_of(object).getMe()) delete &walker_of(object);
}

void mark(void* object) { walker_of(object).markMe(); }
const char* describe(void* object) { return walker_of(object).describe(); }

// One line per method: name, argument count (-1 any), flags, function.
NativeMethodEntry methods[] = {
    {"walk", -1, 0, m_walk, nullptr},
    {"start", 1, 0, m_continue, nullptr},
    {"node-enter", 1, 0, m_continue, nullptr},
    {"node-exit", 1, 0, m_continue, nullptr},
    {"text", 1, 0, m_continue, nullptr},
    {"end", 1, 0, m_end, nullptr},
    {"backward?", 0, 0, m_backward, nullptr},
    {"constrained?", 0, 0, m_constrained, nullptr},
};

// The method count is computed from the array, so a new row needs no other change.
NativeClassTable walker_class = {"tree-walker",
                                 {"tree-walker:constructor", 1, 0, construct, nullptr},
                                 destroy_when_collected,
                                 mark,
                                 describe,
                                 nullptr,
                                 static_cast<int>(sizeof methods / sizeof methods[0]),
                                 methods,
                                 nullptr};

const char* const kHeader[] = {"SLWalker", "1.6", "1.3", nullptr};

}  // namespace

const ModuleDescriptor tree_walker_module = {kHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &walker_class};
