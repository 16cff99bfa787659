/*
 * Implements objects, classes and message sends for scripts. A send enters through psioop_send,
 * which resolves the message but runs no method body: it answers an ObjectSend holding a finished
 * result, a closure to apply or a native entry to call, and for the last two it moves the caller's
 * argument list past what it consumed. An instance is a chain of links, one per inherited class,
 * searched in order. A Scheme class stores method code once, while each link stores the
 * environments that code runs in. Building an instance needs the caller's help: create or inherit,
 * run the constructor, then call psioop_complete_instance.
 */
#include "libpsi/psioop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/prim_util.h"
#include "libpsi/print.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "psioop";
// Set when a method is appended, cleared once find_scheme_method has sorted the vector. Only the
// binary search depends on the order.
constexpr uint32_t kUnsorted = 0x1;
constexpr uint32_t kTraceClass = 0x2;
constexpr uint32_t kTraceInstance = 0x4;
// Added to an argument count when further arguments are accepted: 0x1002 means two or more. See
// argn_answer.
constexpr int kRestFlag = 0x1000;

struct SchemeMethod {
  Cell* name;
  Cell* code;  // (body . formals count), shared by every instance
  // Index into ObjectLink::slots, not into the method vector. Methods whose closures share an
  // environment share a slot.
  int32_t slot;
};

struct SchemeClassRec {
  Cell* name = Pnil;
  Cell* ctor = Pnil;
  // Slot count given to new links of this class. It is the largest count a link had when
  // add_method added a slot, so most later instances need no regrowth.
  uint16_t slots = 0;
  uint16_t count = 0;
  // Owned by the record: grown by one entry in add_method and freed in psioop_destroy.
  SchemeMethod* methods = nullptr;
  uint32_t flags = 0;
  Cell* display = Pnil;
};

struct NativeClassRec {
  const ModuleDescriptor* module;
  // Belongs to the module, so deleting the class frees the record but leaves the table for links
  // that still point to it.
  NativeClassTable* table;
  Cell* name;
  uint32_t flags;
  Cell* display;
};

}  // namespace

struct ObjectLink {
  Cell* klass;
  ObjectLink* next = nullptr;
  // Set on the earlier link when its class is inherited a second time. An unqualified send that
  // finds its method there is refused as ambiguous.
  ObjectLink* dup = nullptr;  // the next link of the same class, if inherited again
  void* native = nullptr;
  NativeClassTable* table = nullptr;  // native links: kept for the destroy callback
  Cell** slots = nullptr;             // Scheme links: method environments
  uint16_t nslots = 0;
  // Environment of the running or finished constructor. Null marks a native link, which
  // current_link passes over.
  Cell* ctor_env = nullptr;
};

namespace {

struct InstanceRec {
  Cell* name = Pnil;
  ObjectLink* first = nullptr;
  // Constructors begun but not yet completed. It starts at 1 for the instance's own class, inherit
  // adds one, and psioop_complete_instance takes one off.
  int32_t constructing = 1;
};

// The module's message symbols; null until "psioop" is installed.
struct Messages {
  Cell* new_ = nullptr;
  Cell* inherit = nullptr;
  Cell* constructor = nullptr;
  Cell* method = nullptr;
  Cell* superclasses = nullptr;
  Cell* klass = nullptr;
  Cell* supported = nullptr;
  Cell* trace = nullptr;
  Cell* instance = nullptr;
  Cell* del = nullptr;
  Cell* next_class = nullptr;
  Cell* next_class_p = nullptr;
  Cell* display = nullptr;
  Cell* constructing = nullptr;
} msg;

// Classes with at least this many methods are searched by halving, smaller ones from end to end:
// at 30, a class with 29 methods is still scanned.
int dispatch_threshold = 30;
// Above zero while a display procedure runs or its result is printed. Instances printed meanwhile
// leave out their own display part, which stops a procedure that prints its own instance from
// recursing.
int display_depth = 0;
// The one closure that search_links refills for each Scheme method it finds, so a send allocates
// no closure. Its contents last only until the next such send.
Cell* shared_closure = nullptr;
bool installed = false;

InstanceRec* instance_rec(const Cell* c) { return static_cast<InstanceRec*>(c->d.v); }
SchemeClassRec* scheme_rec(const Cell* c) { return static_cast<SchemeClassRec*>(c->d.v); }
NativeClassRec* native_rec(const Cell* c) { return static_cast<NativeClassRec*>(c->d.v); }

bool is_kind(const Cell* c, ObjectKind k) { return is_object(c) && object_kind(c) == k; }
bool is_scheme_class(const Cell* c) { return is_kind(c, ObjectKind::SchemeClass); }

Cell* fail(const char* symbol, const char* primitive, Cell* object) {
  return psi_error_obj(symbol, kModule, primitive, object);
}

// Packs an error as a finished result. Callers recognise it by a result equal to BAD or by a
// non-null result without `apply`.
ObjectSend failed(const char* symbol, const char* primitive, Cell* object) {
  ObjectSend s;
  s.result = fail(symbol, primitive, object);
  return s;
}

ObjectSend value(Cell* v) {
  ObjectSend s;
  s.result = v;
  return s;
}

// A deleted class has lost its record and so answers Pnil, which lets the printer ask without
// testing first.
Cell* class_name(Cell* klass) {
  if (!klass->d.v) return Pnil;
  if (is_scheme_class(klass)) return scheme_rec(klass)->name;
  return native_rec(klass)->name;
}

// Needs a live class, since the record is read without a test. The same holds for class_display.
uint32_t* class_flags(Cell* klass) {
  return is_scheme_class(klass) ? &scheme_rec(klass)->flags : &native_rec(klass)->flags;
}

Cell** class_display(Cell* klass) {
  return is_scheme_class(klass) ? &scheme_rec(klass)->display : &native_rec(klass)->display;
}

// ---- method search --------------------------------------------------------

// Binary search over names sorted by byte order; `name_at` gives the text.
template <typename NameAt>
int binary_search(int count, const char* wanted, NameAt name_at) {
  // The match, if there is one, lies in [low, high). `count` must be above zero, because
  // name_at(0) is read before any bound is tested. With names a, c, e and wanted d: mid 1 is too
  // small, so low is 1; mid 2 is too large, so high is 2; mid is 1 again, equal to low, and the
  // answer is -1.
  int low = 0;
  int high = count;
  for (;;) {
    int mid = (low + high) / 2;
    int cmp = std::strcmp(name_at(mid), wanted);
    if (cmp == 0) return mid;
    if (cmp < 0) {
      if (low == mid) return -1;
      low = mid;
    } else {
      if (high == mid) return -1;
      high = mid;
    }
  }
}

// Answers the index of the method or -1. The index is good only until the next sort or append, so
// callers use it at once. Short vectors are scanned comparing symbols by address, long ones are
// halved comparing text.
int find_scheme_method(SchemeClassRec* k, Cell* message) {
  if (k->count == 0) return -1;
  if (k->count < dispatch_threshold) {
    for (int i = 0; i < k->count; ++i)
      if (k->methods[i].name == message) return i;
    return -1;
  }
  if (k->flags & kUnsorted) {
    // Sorting moves whole records, and each keeps its slot number, so the environments already
    // stored in existing links still match.
    std::sort(k->methods, k->methods + k->count, [](const SchemeMethod& a, const SchemeMethod& b) {
      return std::strcmp(symbol_name(a.name), symbol_name(b.name)) < 0;
    });
    k->flags &= ~kUnsorted;
  }
  return binary_search(k->count, symbol_name(message),
                       [k](int i) { return symbol_name(k->methods[i].name); });
}

// Relies on psioop_make_native_class, which sorts the table for the halving search and fills in
// the symbols that the scan compares.
int find_native_method(NativeClassTable* t, Cell* message) {
  if (t->method_count == 0) return -1;
  if (t->method_count < dispatch_threshold) {
    for (int i = 0; i < t->method_count; ++i)
      if (t->methods[i].symbol == message) return i;
    return -1;
  }
  return binary_search(t->method_count, symbol_name(message),
                       [t](int i) { return t->methods[i].name; });
}

// ---- links and environments -----------------------------------------------

bool encloses(Cell* outer, Cell* env) {
  for (Cell* e = env;; e = cdr(e)) {
    if (e == outer) return true;
    if (!is_pair(e)) return false;
  }
}

// Finds the class whose constructor encloses the running code, by looking for a link whose
// constructor environment is a tail of `env`. This is how `method` and `next-class` know where
// they were sent from. A non-null `only_class` restricts the search to links of that class.
ObjectLink* current_link(Cell* instance, Cell* env, Cell* only_class) {
  if (!is_instance(instance)) return nullptr;
  for (ObjectLink* l = instance_rec(instance)->first; l; l = l->next) {
    if (!is_scheme_class(l->klass) || !l->ctor_env) continue;
    if (only_class && l->klass != only_class) continue;
    if (encloses(l->ctor_env, env)) return l;
  }
  return nullptr;
}

void grow_slots(ObjectLink* l, int count) {
  if (count <= l->nslots) return;
  auto* slots = static_cast<Cell**>(checked_realloc(l->slots, sizeof(Cell*) * count, "psioop"));
  // Pnil means that this link has not installed a method there. The fill is also needed because
  // the collector marks every slot up to nslots.
  for (int i = l->nslots; i < count; ++i) slots[i] = Pnil;
  l->slots = slots;
  l->nslots = static_cast<uint16_t>(count);
}

// The class must be live, as its record is read here. The caller attaches the link to an instance,
// which then owns it.
ObjectLink* new_link(Cell* klass) {
  auto* l = new ObjectLink;
  l->klass = klass;
  if (is_scheme_class(klass)) {
    grow_slots(l, scheme_rec(klass)->slots);
    l->ctor_env = Pnil;
  } else {
    l->table = native_rec(klass)->table;
  }
  return l;
}

void free_link(ObjectLink* l) {
  std::free(l->slots);
  delete l;
}

// ---- dispatch to instances -------------------------------------------------

struct Search {
  Cell* instance;
  Cell* message;
  Cell* rest;
  // True when the send named a class or came through `next-class`. The starting link is then
  // explicit, so a repeated class is no longer ambiguous.
  bool qualified;
};

// Walks the chain from `from` and prepares a call to the first usable method. `*args` is cut down
// to the method's arguments only on success, so after an error or a miss the caller still has the
// full list for its message. A miss is an ObjectSend with neither result nor method.
ObjectSend search_links(ObjectLink* from, const Search& q, Cell** args) {
  for (ObjectLink* l = from; l; l = l->next) {
    // The class may have been deleted while the instance lives on. Its methods are gone, but later
    // links still answer.
    if (!l->klass->d.v) continue;
    if (is_scheme_class(l->klass)) {
      SchemeClassRec* k = scheme_rec(l->klass);
      int i = find_scheme_method(k, q.message);
      if (i < 0) continue;
      if (l->dup && !q.qualified) {
        ObjectSend s;
        s.result = psi_error_objs("AMBIGUOUSCLASS", kModule, symbol_name(q.message),
                                  cons(q.instance, *args), l->klass);
        return s;
      }
      int slot = k->methods[i].slot;
      // The class can know a method that this instance never installed, for instance one added by
      // a later instance's constructor. Such a link counts as having no method and the search goes
      // on.
      if (slot >= l->nslots || l->slots[slot] == Pnil) continue;
      // A closure is (name code . environment). Filling in those three parts joins the class's
      // shared code to this link's own environment.
      set_car(shared_closure, q.message);
      Cell* body = cdr(shared_closure);
      set_car(body, k->methods[i].code);
      set_cdr(body, l->slots[slot]);
      ObjectSend s;
      s.result = shared_closure;
      s.apply = true;
      s.trace = k->flags & kTraceInstance;
      *args = q.rest;
      return s;
    }
    int i = find_native_method(l->table, q.message);
    if (i < 0) continue;
    ObjectSend s;
    s.method = &l->table->methods[i];
    s.native = l->native;
    s.trace = native_rec(l->klass)->flags & kTraceInstance;
    *args = q.rest;
    return s;
  }
  return ObjectSend{};
}

// Answers true when nothing follows the message. Otherwise it stores the error in `*out`, and the
// caller must return that.
bool no_surplus(const Search& q, Cell** args, ObjectSend* out) {
  if (q.rest == Pnil) return true;
  *out = failed("MOREARGS", "", cons(q.instance, *args));
  return false;
}

// Collects names in chain order, each once, so a method that overrides an inherited one is listed
// at the place of the first.
Cell* method_names(ObjectLink* from) {
  GcBracket bracket;
  Cell* names = Pnil;
  Cell* tail = nullptr;
  protect(names);
  auto add = [&](Cell* name) {
    if (memq_pair(name, names) != Pfalse) return;
    Cell* pair = cons(name, Pnil);
    if (tail) {
      set_cdr(tail, pair);
    } else {
      names = pair;
      // The first pair replaces the Pnil registered above, so it is registered in turn. Later
      // pairs hang from it and are reachable through it.
      protect(names);
    }
    tail = pair;
  };
  for (ObjectLink* l = from; l; l = l->next) {
    if (!l->klass->d.v) continue;
    if (is_scheme_class(l->klass)) {
      SchemeClassRec* k = scheme_rec(l->klass);
      for (int i = 0; i < k->count; ++i) add(k->methods[i].name);
    } else {
      for (int i = 0; i < l->table->method_count; ++i) add(l->table->methods[i].symbol);
    }
  }
  return names;
}

// Reached only after search_links found nothing, so a class may define its own method under one of
// these names and it will win. `start` is the named class's link in a qualified send, which
// shortens the answers: for a chain A, B, C, `superclasses` gives (A B C), but (B C) when B was
// named.
ObjectSend builtin_instance_message(ObjectLink* start, const Search& q, Cell** args, Cell* env) {
  ObjectSend out;
  Cell* m = q.message;
  if (m == msg.klass) {
    if (!no_surplus(q, args, &out)) return out;
    return value(start ? start->klass : Pnil);
  }
  if (m == msg.superclasses) {
    if (!no_surplus(q, args, &out)) return out;
    long n = 0;
    for (ObjectLink* l = start; l; l = l->next) ++n;
    Cell* list = newlist(n, nullptr);
    Cell* p = list;
    for (ObjectLink* l = start; l; l = l->next, p = cdr(p)) set_car(p, l->klass);
    return value(list);
  }
  if (m == msg.supported) {
    if (!no_surplus(q, args, &out)) return out;
    return value(method_names(start));
  }
  if (m == msg.del) {
    if (!no_surplus(q, args, &out)) return out;
    psioop_destroy(q.instance);
    return value(Punspec);
  }
  if (m == msg.next_class_p) {
    ObjectLink* cur = current_link(q.instance, env, nullptr);
    return value(boolean(cur && cur->next));
  }
  if (m == msg.next_class) {
    if (!is_pair(q.rest)) return failed("LESSARGS", "", cons(q.instance, *args));
    ObjectLink* cur = current_link(q.instance, env, nullptr);
    if (!cur) return failed("NOTINCLASS", "", cons(q.instance, *args));
    if (!cur->next) return failed("NONEXTCLASS", "", cons(q.instance, *args));
    if (!is_symbol(car(q.rest))) return failed("WANTMESSAGE", "", cons(q.instance, *args));
    // The search starts behind the current link and is marked as qualified, so a class inherited
    // twice does not stop it. The built-in messages are not tried on this path.
    Search next{q.instance, car(q.rest), cdr(q.rest), true};
    ObjectSend s = search_links(cur->next, next, args);
    if (s.result || s.method) return s;
    return failed("BADMESSAGE", "", cons(q.instance, *args));
  }
  return failed("BADMESSAGE", "", cons(q.instance, *args));
}

// Accepts (message . arguments) or (class message . arguments). In the second form the search
// begins at the first link of that class and continues down the chain, so methods of classes ahead
// of it are passed over.
ObjectSend send_instance(Cell* instance, Cell** args, Cell* env) {
  if (!instance->d.v) return failed("DELETED-OBJECT", "", cons(instance, *args));
  if (*args == Pnil) return failed("LESSARGS", "", cons(instance, *args));
  InstanceRec* rec = instance_rec(instance);
  Cell* first = car(*args);
  ObjectLink* start = rec->first;
  Search q{instance, first, cdr(*args), false};
  if (!is_symbol(first)) {
    if (!is_class(first) || !is_pair(cdr(*args)) || !is_symbol(cadr(*args)))
      return failed("WANTMESSAGEORCLASS", "", cons(instance, *args));
    while (start && start->klass != first) start = start->next;
    if (!start) return failed("BADSUPER", "", cons(instance, *args));
    q = Search{instance, cadr(*args), cddr(*args), true};
  }
  // `args` is still whole if this finds nothing, which builtin_instance_message needs for its
  // error reports.
  ObjectSend s = search_links(start, q, args);
  if (s.result || s.method) return s;
  return builtin_instance_message(start, q, args, env);
}

// ---- messages to classes ---------------------------------------------------

ObjectSend class_error(const char* symbol, const char* primitive, Cell* klass, Cell* args) {
  return failed(symbol, primitive, cons(klass, args));
}

// Answers Pnil when the list is used up, and BAD with the error in `*out` when something is left
// over.
Cell* rest_or_error(Cell* rest, const char* primitive, Cell* klass, Cell* args, ObjectSend* out) {
  if (rest == Pnil) return Pnil;
  *out = class_error("MOREARGS", primitive, klass, args);
  return BAD;
}

// Handles (trace class) and (trace instance) with an optional boolean, where leaving it out
// switches tracing on. The arguments are checked before the flag changes, so a refused message has
// no effect.
ObjectSend set_trace(Cell* klass, Cell* args) {
  Cell* rest = cdr(args);
  if (rest == Pnil || !is_symbol(car(rest))) return class_error("WANTSYMBOL", "trace", klass, args);
  uint32_t bit = 0;
  if (car(rest) == msg.klass) bit = kTraceClass;
  if (car(rest) == msg.instance) bit = kTraceInstance;
  if (!bit) return class_error("INVARGS", "trace", klass, args);
  bool on = true;
  if (cdr(rest) != Pnil) {
    Cell* b = cadr(rest);
    if (!is(b, CellType::Boolean)) return class_error("WANTBOOL", "trace", klass, args);
    on = b == Ptrue;
    if (cddr(rest) != Pnil) return class_error("MOREARGS", "trace", klass, args);
  }
  uint32_t* flags = class_flags(klass);
  *flags = on ? (*flags | bit) : (*flags & ~bit);
  return value(Punspec);
}

// A Pnil argument removes the display procedure, since print_instance takes Pnil to mean that none
// is set.
ObjectSend set_display(Cell* klass, Cell* args) {
  Cell* rest = cdr(args);
  if (rest == Pnil) return class_error("LESSARGS", "display-procedure", klass, args);
  Cell* p = car(rest);
  if (p != Pnil && !is_procedure(p)) return class_error("WANTPROC", "display-procedure", klass, args);
  if (cdr(rest) != Pnil) return class_error("MOREARGS", "display-procedure", klass, args);
  *class_display(klass) = p;
  return value(Punspec);
}

// Creates the instance with its first link and tells the caller which constructor to run: a native
// entry in `method`, or a bound closure in `result`. The link is passed along so that the caller
// can store the constructor's environment or native object in it.
ObjectSend new_instance(Cell* klass) {
  ObjectSend s;
  void** slot = nullptr;
  Cell* answer = psioop_new_instance(klass, &slot);
  if (is_native_class(klass)) {
    s.instance = answer;
    s.link = instance_rec(answer)->first;
    s.method = &native_rec(klass)->table->constructor;
    return s;
  }
  // `answer` is the bound constructor; its first rib holds (class instance).
  Cell* instance = cadr(car(cddr(answer)));
  s.instance = instance;
  s.link = instance_rec(instance)->first;
  s.result = answer;
  s.apply = true;
  return s;
}

// Adds a class to an instance under construction. The receiving class serves only for error
// reports; the change is made to `instance`. The arguments are (inherit super instance .
// constructor-arguments).
ObjectSend inherit(Cell* klass, Cell* args) {
  Cell* rest = cdr(args);
  if (!is_pair(rest) || !is_pair(cdr(rest))) return class_error("LESSARGS", "inherit", klass, args);
  Cell* super = car(rest);
  Cell* instance = cadr(rest);
  if (!is_object(super)) return class_error("WANTCLASS", "inherit", klass, args);
  if (!is_class(super)) return class_error("UNSUPPORTEDCLASS", "inherit", klass, args);
  if (!super->d.v) return class_error("DELETED-OBJECT", "inherit", klass, args);
  if (!is_kind(instance, ObjectKind::Instance))
    return class_error("WANTINSTANCE", "inherit", klass, args);
  if (!instance->d.v) return class_error("DELETED-OBJECT", "inherit", klass, args);
  InstanceRec* rec = instance_rec(instance);
  // Links go on the end before their constructor runs, which fixes the search order. If A inherits
  // B, B's constructor inherits D, and A then inherits C, the chain is A, B, D, C.
  ObjectLink* link = new_link(super);
  ObjectLink** end = &rec->first;
  ObjectLink* earlier = nullptr;
  for (; *end; end = &(*end)->next)
    if ((*end)->klass == super && !(*end)->dup) earlier = *end;
  *end = link;
  if (earlier) earlier->dup = link;
  // Paired with the psioop_complete_instance call that must follow when this constructor ends.
  // Until the count is back at zero, the instance prints as constructing.
  ++rec->constructing;
  ObjectSend s;
  s.instance = instance;
  s.link = link;
  if (is_native_class(super)) {
    s.method = &native_rec(super)->table->constructor;
    return s;
  }
  s.result = psioop_bind_constructor(super, instance);
  s.apply = true;
  return s;
}

// Installs (method name instance closure) by splitting the closure: its code goes to the class,
// once, and its environment to this instance's link. The send must come from inside this class's
// constructor for that same instance, or no link is found and BADMETHOD is the answer.
ObjectSend add_method(Cell* klass, Cell* args, Cell* env) {
  Cell* rest = cdr(args);
  if (!is_pair(rest) || !is_pair(cdr(rest)) || !is_pair(cddr(rest)))
    return class_error("LESSARGS", "method", klass, args);
  Cell* name = car(rest);
  Cell* instance = cadr(rest);
  Cell* closure = car(cddr(rest));
  if (!is_symbol(name)) return class_error("WANTMESSAGE", "method", klass, args);
  if (!is_kind(instance, ObjectKind::Instance))
    return class_error("WANTINSTANCE", "method", klass, args);
  if (!instance->d.v) return class_error("DELETED-OBJECT", "method", klass, args);
  if (!is(closure, CellType::Closure)) return class_error("WANTCLOSURE", "method", klass, args);
  if (cdr(cddr(rest)) != Pnil) return class_error("MOREARGS", "method", klass, args);
  ObjectLink* link = current_link(instance, env, klass);
  if (!link) return class_error("BADMETHOD", "method", klass, args);
  SchemeClassRec* k = scheme_rec(klass);
  Cell* code = car(cdr(closure));
  Cell* closure_env = cdr(cdr(closure));
  for (int i = 0; i < k->count; ++i) {
    if (k->methods[i].name != name) continue;
    // Code is compared by address. Running the same constructor text for another instance gives
    // the same code and passes; a different lambda under a known name is refused.
    if (k->methods[i].code != code) return failed("MULTIPLEMETHOD", "method", list3(klass, name, code));
    int slot = k->methods[i].slot;
    grow_slots(link, slot + 1);  // the instance may predate the slot
    // The usual case for a second and later instance: the class knows the method, and only the
    // environment is still to be stored.
    if (link->slots[slot] == Pnil) {
      link->slots[slot] = closure_env;
      return value(Punspec);
    }
    // The slot is filled already. Repeating the same definition does no harm, but an environment
    // other than the stored one is refused.
    if (link->slots[slot] != closure_env)
      return failed("MULTIPLEENV", "method", list3(klass, name, code));
    return value(Punspec);
  }
  int slot = 0;
  while (slot < link->nslots && link->slots[slot] != closure_env) ++slot;
  if (slot == link->nslots) {
    grow_slots(link, slot + 1);
    link->slots[slot] = closure_env;
    k->slots = std::max<uint16_t>(k->slots, link->nslots);
  }
  auto* methods = static_cast<SchemeMethod*>(
      checked_realloc(k->methods, sizeof(SchemeMethod) * (k->count + 1), "psioop"));
  methods[k->count] = SchemeMethod{name, code, slot};
  k->methods = methods;
  ++k->count;
  // Appending may break the name order. Sorting waits until a search needs it, so defining many
  // methods in a row costs at most one sort.
  k->flags |= kUnsorted;
  return value(Punspec);
}

ObjectSend class_names(Cell* klass, Cell* args) {
  ObjectSend out;
  if (rest_or_error(cdr(args), "supported-messages", klass, args, &out) == BAD) return out;
  long n = 0;
  if (is_scheme_class(klass))
    n = scheme_rec(klass)->count;
  else
    n = native_rec(klass)->table->method_count;
  Cell* list = newlist(n, nullptr);
  Cell* p = list;
  for (long i = 0; i < n; ++i, p = cdr(p))
    set_car(p, is_scheme_class(klass) ? scheme_rec(klass)->methods[i].name
                                      : native_rec(klass)->table->methods[i].symbol);
  return value(list);
}

// Handles messages sent to the class itself. `new`, `supported-messages`, `trace` and
// `display-procedure` work for both kinds of class; `inherit`, `method` and `constructor` only for
// Scheme classes, so a native class answers them with BADCLASSMESSAGE.
ObjectSend send_class(Cell* klass, Cell** argsp, Cell* env) {
  Cell* args = *argsp;
  if (!klass->d.v) return failed("DELETED-OBJECT", "", cons(klass, args));
  if (args == Pnil) return class_error("LESSARGS", "", klass, args);
  Cell* m = car(args);
  if (!is_symbol(m)) return class_error("WANTMESSAGE", "", klass, args);
  bool scheme = is_scheme_class(klass);
  if (m == msg.new_) {
    if (scheme && !is(scheme_rec(klass)->ctor, CellType::Closure))
      return class_error("WANTPROC", "new", klass, args);
    *argsp = cdr(args);
    return new_instance(klass);
  }
  if (m == msg.supported) return class_names(klass, args);
  if (m == msg.trace) return set_trace(klass, args);
  if (m == msg.display) return set_display(klass, args);
  if (scheme && m == msg.inherit) {
    ObjectSend s = inherit(klass, args);
    // Skips the message, the superclass and the instance, leaving the superclass constructor's own
    // arguments. After an error the list stays whole.
    if (s.result != BAD) *argsp = cdr(cddr(args));
    return s;
  }
  if (scheme && m == msg.method) return add_method(klass, args, env);
  if (scheme && m == msg.constructor) {
    Cell* rest = cdr(args);
    if (rest == Pnil || !is(car(rest), CellType::Closure))
      return class_error("WANTPROC", "constructor", klass, args);
    if (cdr(rest) != Pnil) return class_error("MOREARGS", "constructor", klass, args);
    scheme_rec(klass)->ctor = car(rest);
    return value(Punspec);
  }
  return class_error("BADCLASSMESSAGE", "", klass, args);
}

// ---- printing --------------------------------------------------------------

struct DisplayScope {
  int saved_trace = global_trace;
  DisplayScope() {
    ++display_depth;
    global_trace = 0;
  }
  ~DisplayScope() {
    --display_depth;
    global_trace = saved_trace;
  }
};

void print_display_procedure(Cell* instance, Cell* klass, Cell* port, int mode) {
  GcBracket bracket;
  protect(instance);
  Cell* result;
  {
    // The inner block ends the scope before the result is handled, so an error is reported with
    // the caller's trace setting back in force.
    DisplayScope scope;
    result = apply_procedure_guarded(*class_display(klass), list1(instance));
  }
  if (result == BAD) {
    std::string title = "Scheme error in #<class " + cell_to_std_string(class_name(klass)) +
                        "> display-procedure";
    simple_error_report(title.c_str(), current_error_report());
    return;
  }
  protect(result);
  port_puts(" [", port);
  // Raised again for printing alone: the result may contain this very instance, which must then
  // print without its display part.
  ++display_depth;
  print_to_port(result, port, static_cast<PrintMode>(mode));
  --display_depth;
  port_puts("]", port);
}

void print_describe(ObjectLink* link, Cell* port) {
  // The text is printed after the scope has ended, so describe must answer a string that outlives
  // its own call, or null to add nothing.
  const char* text;
  {
    DisplayScope scope;
    text = link->table->describe(link->native);
  }
  if (!text) return;
  port_puts(" [", port);
  port_puts(text, port);
  port_puts("]", port);
}

void print_instance(Cell* c, Cell* port, int mode) {
  if (!c->d.v) {
    port_puts("#<deleted-instance>", port);
    return;
  }
  InstanceRec* rec = instance_rec(c);
  ObjectLink* first = rec->first;
  port_puts("#<instance ", port);
  if (!first) {
    port_puts("[]", port);
  } else if (class_name(first->klass) == Pnil) {
    port_puts("[unnamed-class]", port);
  } else {
    print_to_port(class_name(first->klass), port, static_cast<PrintMode>(mode));
  }
  if (rec->name != Pnil) {
    port_putc(' ', port);
    print_to_port(rec->name, port, static_cast<PrintMode>(mode));
  }
  // A half-built instance shows only this marker. Its display procedure or describe callback might
  // depend on state that the constructor has yet to set up.
  if (rec->constructing > 0) {
    port_puts(" [", port);
    if (msg.constructing)
      print_to_port(msg.constructing, port, static_cast<PrintMode>(mode));
    else
      port_puts("constructing", port);
    // The class is tested for being live before class_display reads its record, and the depth test
    // keeps nested instances short.
    port_puts("]", port);
  } else if (first && first->klass->d.v && display_depth == 0) {
    if (*class_display(first->klass) != Pnil)
      print_display_procedure(c, first->klass, port, mode);
    else if (!is_scheme_class(first->klass) && first->table->describe)
      print_describe(first, port);
  }
  port_putc('>', port);
}

void print_class(Cell* c, Cell* port, int mode) {
  // Bit 2 of the mode selects the long form. A Scheme class named point prints as #<class point>
  // without it and #<scheme-class point> with it.
  bool detailed = mode & 2;
  bool scheme = is_scheme_class(c);
  if (!c->d.v) {
    if (detailed)
      port_puts(scheme ? "#<deleted-scheme-class>" : "#<deleted-c-class>", port);
    else
      port_puts("#<class>", port);
    return;
  }
  port_puts(!detailed ? "#<class" : scheme ? "#<scheme-class" : "#<c-class", port);
  if (class_name(c) != Pnil) {
    port_putc(' ', port);
    print_to_port(class_name(c), port, static_cast<PrintMode>(mode));
  }
  port_putc('>', port);
}

// ---- primitives ------------------------------------------------------------

Cell* p_make_scheme_instance(Cell*) {
  // search_links writes into the shared closure without testing for null, so it must exist before
  // the first send that finds a Scheme method. It is made once and kept as a permanent root.
  if (!shared_closure) {
    Cell* body = cons(Pnil, Pnil);
    // The body needs a root of its own while the closure cell is allocated, since that may start a
    // collection. Once the closure is a root, the body is reachable through it.
    gc_protect_root(body);
    shared_closure = newcell(CellType::Closure);
    shared_closure->a.p = Pnil;
    shared_closure->d.p = body;
    gc_protect_root(shared_closure);
    gc_unprotect_root(body);
  }
  Cell* c = newcell(CellType::Object);
  c->a.i = static_cast<intptr_t>(ObjectKind::SchemeClass);
  c->d.v = new SchemeClassRec;
  return c;
}

Cell* p_complete_scheme_instance(Cell* args) {
  Cell* x = arg1(args);
  if (!is_kind(x, ObjectKind::Instance))
    return fail("WANTINSTANCE", "*psioop:complete-scheme-instance*", x);
  return psioop_complete_instance(x);
}

Cell* p_class_flag(Cell* args) {
  if (args == Pnil || !is_class(car(args)) || !car(args)->d.v)
    return fail("WANTCLASS", "*psioop:class-flag*", args);
  uint32_t* flags = class_flags(car(args));
  // The old value is saved before the flags are written, because it is the answer in both the
  // reading and the writing form.
  Cell* old = make_fixnum(static_cast<int32_t>(*flags));
  if (cdr(args) == Pnil) return old;
  if (!is_fixnum(cadr(args))) return fail("WANTXNUM", "*psioop:class-flag*", cadr(args));
  if (cddr(args) != Pnil) return fail("MOREARGS", "*psioop:class-flag*", args);
  *flags = static_cast<uint32_t>(fixnum_value(cadr(args)));
  return old;
}

Cell* p_dispatch_tuning(Cell* args) {
  Cell* old = make_fixnum(dispatch_threshold);
  if (args == Pnil) return old;
  if (!is_fixnum(car(args))) return fail("WANTXNUM", "*psioop:method-dispatch-tuning*", car(args));
  // Rejects values below 2, so a class with a single method is always scanned.
  if (fixnum_value(car(args)) < 2) return fail("INVARGS", "*psioop:method-dispatch-tuning*", car(args));
  if (cdr(args) != Pnil) return fail("MOREARGS", "*psioop:method-dispatch-tuning*", args);
  dispatch_threshold = fixnum_value(car(args));
  return old;
}

Cell* p_class_p(Cell* args) { return boolean(is_class(arg1(args))); }
Cell* p_instance_p(Cell* args) { return boolean(is_kind(arg1(args), ObjectKind::Instance)); }
Cell* p_object_p(Cell* args) { return boolean(is_object(arg1(args))); }
Cell* p_deleted_p(Cell* args) { return boolean(is_deleted_object(arg1(args))); }

Cell* p_class_constructor(Cell* args) {
  Cell* k = arg1(args);
  // A deleted native class fails this test and ends in the WANTCLASS error below, like any other
  // argument that is not a live class.
  if (is_native_class(k)) return Pfalse;
  if (!is_scheme_class(k) || !k->d.v) return fail("WANTCLASS", "class->constructor", k);
  return scheme_rec(k)->ctor;
}

// The method of a class by name: Scheme index or native entry.
Cell* class_method_check(Cell* args, const char* who) {
  Cell* k = arg1(args);
  if (!is_class(k) || !k->d.v) return fail("WANTCLASS", who, k);
  if (!is_symbol(arg2(args))) return fail("WANTMESSAGE", who, arg2(args));
  return nullptr;
}

Cell* p_class_method_code(Cell* args) {
  if (Cell* e = class_method_check(args, "class-method->code")) return e;
  Cell* k = arg1(args);
  if (is_native_class(k)) {
    if (find_native_method(native_rec(k)->table, arg2(args)) >= 0) return Pfalse;
    return fail("BADMESSAGE", "class-method->code", args);
  }
  int i = find_scheme_method(scheme_rec(k), arg2(args));
  if (i < 0) return fail("BADMESSAGE", "class-method->code", args);
  return car(scheme_rec(k)->methods[i].code);
}

// A fixed count is answered as a number and an open one as a one-element list: 2 gives 2, while
// 0x1002 gives (2).
Cell* argn_answer(int n) {
  if (n & kRestFlag) return list1(make_fixnum(n & ~kRestFlag));
  return make_fixnum(n);
}

Cell* p_class_method_argn(Cell* args) {
  if (Cell* e = class_method_check(args, "class-method->argn")) return e;
  Cell* k = arg1(args);
  if (is_native_class(k)) {
    NativeClassTable* t = native_rec(k)->table;
    int i = find_native_method(t, arg2(args));
    // (0) says that any number of arguments may do. It stands for an unknown message as well as
    // for a native method that declares a negative count.
    if (i < 0 || t->methods[i].nargs < 0) return list1(make_fixnum(0));
    return argn_answer(t->methods[i].nargs);
  }
  int i = find_scheme_method(scheme_rec(k), arg2(args));
  if (i < 0) return list1(make_fixnum(0));
  return argn_answer(fixnum_value(cdr(scheme_rec(k)->methods[i].code)));
}

// The two entries with count -1 take optional arguments and check the length of their list
// themselves.
const PrimEntry kPrimitives[] = {
    {"*psioop:make-scheme-instance*", p_make_scheme_instance, nullptr, 0, 3},
    {"*psioop:complete-scheme-instance*", p_complete_scheme_instance, nullptr, 1, 3},
    {"*psioop:class-flag*", p_class_flag, nullptr, -1, 3},
    {"*psioop:method-dispatch-tuning*", p_dispatch_tuning, nullptr, -1, 3},
    {"class?", p_class_p, nullptr, 1, 3},
    {"instance?", p_instance_p, nullptr, 1, 3},
    {"object?", p_object_p, nullptr, 1, 3},
    {"deleted-object?", p_deleted_p, nullptr, 1, 3},
    {"class->constructor", p_class_constructor, nullptr, 1, 3},
    {"class-method->code", p_class_method_code, nullptr, 2, 3},
    {"class-method->argn", p_class_method_argn, nullptr, 2, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Ties each message name to the symbol that dispatch compares by address. A new built-in message
// needs a field in Messages, a row here and a test in the dispatch code.
const DefinitionEntry kDefinitions[] = {
    {"new", &msg.new_, nullptr},
    {"inherit", &msg.inherit, nullptr},
    {"constructor", &msg.constructor, nullptr},
    {"method", &msg.method, nullptr},
    {"superclasses", &msg.superclasses, nullptr},
    {"class", &msg.klass, nullptr},
    {"supported-messages", &msg.supported, nullptr},
    {"trace", &msg.trace, nullptr},
    {"instance", &msg.instance, nullptr},
    {"delete", &msg.del, nullptr},
    {"next-class", &msg.next_class, nullptr},
    {"next-class?", &msg.next_class_p, nullptr},
    {"display-procedure", &msg.display, nullptr},
    {"constructing", &msg.constructing, nullptr},
    {nullptr, nullptr, nullptr},
};

void init_psioop() {
  installed = true;
  dispatch_threshold = 30;
}

const ModuleInit kInit[] = {init_psioop, nullptr};

const char* const kHeader[] = {"psioop",       "1.11",          "1.3",       "DELETED-OBJECT",
                               "LESSARGS",     "MOREARGS",      "BADSUPER",  "AMBIGUOUSCLASS",
                               "NOTINCLASS",   "NONEXTCLASS",   "BADMESSAGE", "BADMETHOD",
                               "MULTIPLEMETHOD", "MULTIPLEENV", "INCOMPLETEOBJ", nullptr};

}  // namespace

const ModuleDescriptor psioop_module = {kHeader, kPrimitives, kInit, nullptr,
                                        kDefinitions, nullptr, nullptr, nullptr};

bool psioop_installed() { return installed; }

// True only for a live instance, unlike is_class, which also accepts deleted classes. Code that
// must tell a deleted instance from a foreign object uses is_kind and tests d.v itself.
bool is_instance(const Cell* c) { return is_kind(c, ObjectKind::Instance) && c->d.v; }
bool is_class(const Cell* c) {
  return is_kind(c, ObjectKind::SchemeClass) || is_kind(c, ObjectKind::NativeClass);
}
// False for a deleted native class, so a true answer means that native_rec can be read.
bool is_native_class(const Cell* c) { return is_kind(c, ObjectKind::NativeClass) && c->d.v; }

// `object` must be an object cell. Instance tracing is decided in search_links by the class that
// supplies the method; class tracing is decided here.
ObjectSend psioop_send(Cell* object, Cell** args, Cell* env) {
  if (object_kind(object) == ObjectKind::Instance) return send_instance(object, args, env);
  ObjectSend s = send_class(object, args, env);
  // The flag is read after the send, so the message that switches class tracing on is itself
  // traced. The test for a live class comes first because class_flags reads the record.
  if (object->d.v && (*class_flags(object) & kTraceClass)) s.trace = true;
  return s;
}

// Must be called before the constructor body sends `method` or `next-class`, since current_link
// recognises the link by this environment.
void psioop_set_constructor_env(ObjectLink* link, Cell* env) { link->ctor_env = env; }
void psioop_set_native(ObjectLink* link, void* native) { link->native = native; }

// Answers the new instance for a native class but the bound constructor for a Scheme class.
// `*native_slot` is set only for a native class and points into the link, so it is valid only as
// long as the instance is not destroyed. The class must be live.
Cell* psioop_new_instance(Cell* klass, void*** native_slot) {
  GcBracket bracket;
  Cell* c = newcell(CellType::Object);
  c->a.i = static_cast<intptr_t>(ObjectKind::Instance);
  auto* rec = new InstanceRec;
  rec->first = new_link(klass);
  c->d.v = rec;
  if (is_native_class(klass)) {
    if (native_slot) *native_slot = &rec->first->native;
    return c;
  }
  protect(c);
  return psioop_bind_constructor(klass, c);
}

// Ends one constructor, matching the count begun at creation or by inherit. A deleted instance or
// a count of zero is left alone, so an extra call cannot push the count below zero.
Cell* psioop_complete_instance(Cell* instance) {
  if (instance->d.v && instance_rec(instance)->constructing > 0)
    --instance_rec(instance)->constructing;
  return instance;
}

// Makes a copy of the class's constructor that knows its class and instance; the stored one is
// unchanged and can serve the next instance. The first rib of the constructor's environment is
// replaced: (r1 r2) becomes ((klass instance) r2).
Cell* psioop_bind_constructor(Cell* klass, Cell* instance) {
  GcBracket bracket;
  protect(instance);
  Cell* ctor = scheme_rec(klass)->ctor;
  Cell* code_pair = car(cdr(ctor));
  Cell* env = cdr(cdr(ctor));
  Cell* rib = list2(klass, instance);
  protect(rib);
  Cell* bound_env = cons(rib, is_pair(env) ? cdr(env) : Pnil);
  protect(bound_env);
  Cell* closure = make_closure(code_pair, bound_env);
  set_car(closure, car(ctor));
  return closure;
}

// Frees the record and leaves the cell behind with a null pointer, the mark of a deleted object. A
// second call therefore does nothing.
void psioop_destroy(Cell* object) {
  if (!object->d.v) return;
  switch (object_kind(object)) {
    case ObjectKind::Instance: {
      InstanceRec* rec = instance_rec(object);
      int32_t n = rec->constructing;
      ObjectLink* l = rec->first;
      delete rec;
      // Cleared before the callbacks run, so one that reaches this cell again sees a deleted
      // object and not a chain that is being freed.
      object->d.v = nullptr;
      while (l) {
        ObjectLink* next = l->next;
        // The first `constructing` links get no callback. With a count of 1, the instance's own
        // class is skipped, while a native class inherited behind it is still told to destroy its
        // object.
        if (l->table && n == 0 && l->table->destroy) l->table->destroy(l->native);
        free_link(l);
        if (n > 0) --n;
        l = next;
      }
      return;
    }
    case ObjectKind::SchemeClass: {
      SchemeClassRec* k = scheme_rec(object);
      std::free(k->methods);
      delete k;
      object->d.v = nullptr;
      return;
    }
    case ObjectKind::NativeClass:
      delete native_rec(object);
      object->d.v = nullptr;
      return;
  }
  psi_fatal("trying to destroy an unknown PSIOBJECT%s", "");
}

void psioop_mark(Cell* object) {
  if (!object->d.v) return;
  switch (object_kind(object)) {
    case ObjectKind::Instance:
      mark(instance_rec(object)->name);
      for (ObjectLink* l = instance_rec(object)->first; l; l = l->next) {
        // An instance keeps its classes reachable, so a class cell cannot be collected while a
        // link still points to it.
        mark(l->klass);
        for (int i = l->nslots; i > 0; --i) mark(l->slots[i - 1]);
        if (l->ctor_env) mark(l->ctor_env);
        // An instance whose native constructor failed has no native object
        // but lives until collected.
        if (l->table && l->table->mark && l->native) l->table->mark(l->native);
      }
      return;
    case ObjectKind::SchemeClass: {
      SchemeClassRec* k = scheme_rec(object);
      mark(k->name);
      mark(k->ctor);
      for (int i = 0; i < k->count; ++i) {
        mark(k->methods[i].name);
        mark(k->methods[i].code);
      }
      mark(k->display);
      return;
    }
    case ObjectKind::NativeClass:
      mark(native_rec(object)->name);
      mark(native_rec(object)->display);
      return;
  }
  psi_fatal("trying to mark an unknown PSIOBJECT type%s", "");
}

void psioop_print(Cell* object, Cell* port, int mode) {
  if (object_kind(object) == ObjectKind::Instance) {
    print_instance(object, port, mode);
    return;
  }
  print_class(object, port, mode);
}

// Reports cells of an unexpected type and changes nothing. Pnil is accepted wherever a field may
// be unset.
void psioop_check(Cell* object, CheckReport report) {
  if (!object->d.v) return;
  // Tests for a heap cell first, so that is_procedure is not asked to look at a damaged pointer.
  auto strange_proc = [](Cell* p) { return p != Pnil && !(is_heap_cell(p) && is_procedure(p)); };
  switch (object_kind(object)) {
    case ObjectKind::SchemeClass: {
      SchemeClassRec* k = scheme_rec(object);
      if (k->name != Pnil && !is_symbol(k->name)) report("scmclass object has strange nameSym", 0);
      if (k->ctor != Pnil && !is(k->ctor, CellType::Closure))
        report("scmclass object has strange ctor", 0);
      if (strange_proc(k->display)) report("scmclass object has strange displayProc", 0);
      for (int i = 0; i < k->count; ++i) {
        if (!is_symbol(k->methods[i].name)) report("scmclass method %d has strange nameSym", i);
        if (!is_pair(k->methods[i].code)) report("scmclass method %d has strange code", i);
      }
      return;
    }
    case ObjectKind::Instance: {
      InstanceRec* rec = instance_rec(object);
      if (rec->name != Pnil && !is_symbol(rec->name))
        report("scmclass instance has strange nameSym", 0);
      int i = 0;
      for (ObjectLink* l = rec->first; l; l = l->next, ++i) {
        if (!is_class(l->klass)) report("instance has strange class %d", i);
        for (int j = 0; j < l->nslots; ++j)
          if (l->slots[j] != Pnil && !is_pair(l->slots[j]))
            report("instance class %d has strange envr", i);
        if (l->ctor_env && l->ctor_env != Pnil && !is_pair(l->ctor_env))
          report("instance class %d has strange ctorEnvr", i);
        if (l->table && l->table->check) l->table->check(l->native, report);
      }
      return;
    }
    case ObjectKind::NativeClass:
      return;
  }
  report("PSICLASS object has strange type: %d", static_cast<int>(object->a.i));
}

// Creates the class object and binds it to the class's name. The module's table is written to in
// spite of its const type, so it must lie in writable memory. A module without a class table, or
// with an unnamed one, is ignored.
void psioop_make_native_class(const ModuleDescriptor* module) {
  auto* table = static_cast<NativeClassTable*>(const_cast<void*>(module->classes));
  if (!table || !table->name) return;
  GcBracket bracket;
  Cell* name = intern(table->name);
  Cell* c = newcell(CellType::Object);
  c->a.i = static_cast<intptr_t>(ObjectKind::NativeClass);
  c->d.v = new NativeClassRec{module, table, name, 0, Pnil};
  set_symbol_value(name, c);
  // The same byte order as in binary_search; without it a long native table would miss methods.
  // The symbols are filled in after the sort, each from the name in its own entry.
  std::sort(table->methods, table->methods + table->method_count,
            [](const NativeMethodEntry& a, const NativeMethodEntry& b) {
              return std::strcmp(a.name, b.name) < 0;
            });
  for (int i = 0; i < table->method_count; ++i) table->methods[i].symbol = intern(table->methods[i].name);
}

Cell* psioop_name_symbol(Cell* object) {
  if (!is_object(object) || !object->d.v) return Pnil;
  if (object_kind(object) == ObjectKind::Instance) return instance_rec(object)->name;
  return class_name(object);
}

// Ignores deleted objects and native classes, whose name comes from their table.
void psioop_set_name(Cell* object, Cell* symbol) {
  if (!is_object(object) || !object->d.v) return;
  if (object_kind(object) == ObjectKind::Instance) {
    instance_rec(object)->name = symbol;
    return;
  }
  if (!is_scheme_class(object)) return;
  SchemeClassRec* k = scheme_rec(object);
  k->name = symbol;
  if (is(k->ctor, CellType::Closure) || is(k->ctor, CellType::Primitive)) {
    // The constructor takes its class's name, so point gives point-constructor.
    // psioop_bind_constructor copies that name to each bound constructor.
    std::string name = std::string(symbol_name(symbol)) + "-constructor";
    set_car(k->ctor, intern(name.c_str()));
  }
}

// Copies the cell but not the record behind it. Both cells then share one record, so only one of
// them may be passed to psioop_destroy while it is live.
Cell* psioop_copy_object(Cell* object) {
  Cell* c = newcell(CellType::Object);
  c->a = object->a;
  c->d = object->d;
  return c;
}

// Only the first native link in the chain is considered: its object is the answer if the class
// name matches or no name is given, otherwise null. The object may also be null while the native
// constructor has not stored it yet.
void* c_object_of_instance(Cell* cell, const char* class_name_text) {
  if (!cell || !is_instance(cell)) return nullptr;
  for (ObjectLink* l = instance_rec(cell)->first; l; l = l->next) {
    if (!l->table) continue;
    if (!class_name_text) return l->native;
    return std::strcmp(l->table->name, class_name_text) == 0 ? l->native : nullptr;
  }
  return nullptr;
}
