// The module "standard-procedures": the core subset of the standard
// procedures (pairs, lists, equivalence, symbols, strings, vectors, apply).
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/hooks.h"
#include "libpsi/prim_util.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "standard-procedures";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}

bool eqv(Cell* a, Cell* b) {
  if (a == b) return true;
  if (is(a, CellType::Char) && is(b, CellType::Char)) return char_code(a) == char_code(b);
  if (is_fixnum(a) && is_fixnum(b)) return fixnum_value(a) == fixnum_value(b);
  if (is_number(a) && is_number(b) && !(is_fixnum(a) && is_fixnum(b)))
    return number_hooks().eqv(a, b) != 0;
  return false;
}

bool equal_atoms(Cell* a, Cell* b) {
  if (is_string_like(a) && is_string_like(b))
    return string_length(a) == string_length(b) &&
           std::memcmp(string_bytes(a), string_bytes(b), string_length(a)) == 0;
  if (a->type != b->type) return false;
  return eqv(a, b);
}

// Structural equality over an explicit work list, so deeply nested data
// never deepens the native stack.
bool equal(Cell* a, Cell* b) {
  std::vector<std::pair<Cell*, Cell*>> work{{a, b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x == y) continue;
    if (is_pair(x) && is_pair(y)) {
      work.push_back({cdr(x), cdr(y)});
      work.push_back({car(x), car(y)});
      continue;
    }
    if (is(x, CellType::Vector) && is(y, CellType::Vector)) {
      if (vector_count(x) != vector_count(y)) return false;
      for (intptr_t i = 0; i < vector_count(x); ++i)
        work.push_back({vector_items(x)[i], vector_items(y)[i]});
      continue;
    }
    if (!equal_atoms(x, y)) return false;
  }
  return true;
}

Cell* p_boolean_p(Cell* a) { return boolean(is(arg1(a), CellType::Boolean)); }
Cell* p_not(Cell* a) { return boolean(arg1(a) == Pfalse); }
Cell* p_eq(Cell* a) { return boolean(arg1(a) == arg2(a)); }
Cell* p_eqv(Cell* a) { return boolean(eqv(arg1(a), arg2(a))); }
Cell* p_equal(Cell* a) { return boolean(equal(arg1(a), arg2(a))); }
Cell* p_pair_p(Cell* a) { return boolean(is_pair(arg1(a))); }

// cons answers its own argument list's first pair.
Cell* p_cons(Cell* a) {
  set_cdr(a, arg2(a));
  return a;
}

Cell* p_car(Cell* a) { return is_pair(arg1(a)) ? car(arg1(a)) : invargs("car", arg1(a)); }
Cell* p_cdr(Cell* a) { return is_pair(arg1(a)) ? cdr(arg1(a)) : invargs("cdr", arg1(a)); }

Cell* set_field(Cell* a, const char* name, bool first) {
  Cell* p = arg1(a);
  if (!is_pair(p)) return invargs(name, p);
  if (is_readonly(p)) return psi_error_obj("READONLY", kModule, name, p);
  if (first)
    set_car(p, arg2(a));
  else
    set_cdr(p, arg2(a));
  return Punspec;
}
Cell* p_set_car(Cell* a) { return set_field(a, "set-car!", true); }
Cell* p_set_cdr(Cell* a) { return set_field(a, "set-cdr!", false); }

Cell* path(Cell* a, const char* name, const char* letters) {
  Cell* c = arg1(a);
  for (size_t i = std::strlen(letters); i > 0; --i) {
    if (!is_pair(c)) return invargs(name, arg1(a));
    c = letters[i - 1] == 'd' ? cdr(c) : car(c);
  }
  return c;
}
Cell* p_caar(Cell* a) { return path(a, "caar", "aa"); }
Cell* p_cadr(Cell* a) { return path(a, "cadr", "ad"); }
Cell* p_cdar(Cell* a) { return path(a, "cdar", "da"); }
Cell* p_cddr(Cell* a) { return path(a, "cddr", "dd"); }
Cell* p_caddr(Cell* a) { return path(a, "caddr", "add"); }
Cell* p_cdddr(Cell* a) { return path(a, "cdddr", "ddd"); }
Cell* p_cadddr(Cell* a) { return path(a, "cadddr", "addd"); }

Cell* p_null_p(Cell* a) { return boolean(arg1(a) == Pnil); }
Cell* p_list(Cell* a) { return a; }
Cell* p_list_p(Cell* a) { return boolean(is_proper_list(arg1(a))); }
Cell* p_length(Cell* a) {
  Cell* l = arg1(a);
  if (l != Pnil && !is_pair(l)) return invargs("length", l);
  return make_fixnum(static_cast<int32_t>(list_length(l)));
}

Cell* p_append(Cell* args) {
  if (args == Pnil) return Pnil;
  GC_BEGIN;
  protect(args);
  Cell* head = Pnil;
  Cell* tail = Pnil;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    if (cdr(p) == Pnil) {
      if (tail == Pnil) return car(p);
      set_cdr(tail, car(p));
      return head;
    }
    Cell* l = car(p);
    if (!is_proper_list(l)) return invargs("append", l);
    for (; is_pair(l); l = cdr(l)) {
      Cell* pair = cons(car(l), Pnil);
      if (tail == Pnil) {
        head = pair;
        protect(head);
      } else {
        set_cdr(tail, pair);
      }
      tail = pair;
    }
  }
  return head;
}

template <bool (*Same)(Cell*, Cell*)>
Cell* member(Cell* a, const char* name) {
  Cell* x = arg1(a);
  Cell* l = arg2(a);
  for (; is_pair(l); l = cdr(l))
    if (Same(x, car(l))) return l;
  if (l != Pnil) return invargs(name, arg2(a));
  return Pfalse;
}
bool same_eq(Cell* a, Cell* b) { return a == b; }
Cell* p_memq(Cell* a) { return member<same_eq>(a, "memq"); }
Cell* p_memv(Cell* a) { return member<eqv>(a, "memv"); }
Cell* p_member(Cell* a) { return member<equal>(a, "member"); }

template <bool (*Same)(Cell*, Cell*)>
Cell* assoc(Cell* a, const char* name) {
  Cell* x = arg1(a);
  Cell* l = arg2(a);
  for (; is_pair(l); l = cdr(l)) {
    if (!is_pair(car(l))) return invargs(name, arg2(a));
    if (Same(x, car(car(l)))) return car(l);
  }
  if (l != Pnil) return invargs(name, arg2(a));
  return Pfalse;
}
Cell* p_assq(Cell* a) { return assoc<same_eq>(a, "assq"); }
Cell* p_assv(Cell* a) { return assoc<eqv>(a, "assv"); }
Cell* p_assoc(Cell* a) { return assoc<equal>(a, "assoc"); }

Cell* p_symbol_p(Cell* a) { return boolean(is_symbol(arg1(a))); }

Cell* p_string_to_symbol(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("string->symbol", arg1(a));
  CaseMode saved = symbol_case_mode;
  symbol_case_mode = CaseMode::None;
  Cell* s = intern(string_bytes(arg1(a)));
  symbol_case_mode = saved;
  return s;
}

Cell* p_symbol_to_string(Cell* a) {
  if (!is_symbol(arg1(a))) return invargs("symbol->string", arg1(a));
  Cell* s = make_cstring(symbol_name(arg1(a)));
  make_readonly(s);
  return s;
}

long gensym_counter = 0;

Cell* p_gensym(Cell* args) {
  const char* prefix = "S";
  if (args != Pnil) {
    if (!is_string_like(arg1(args))) return invargs("gensym", arg1(args));
    prefix = string_bytes(arg1(args));
  }
  char name[1024];
  std::snprintf(name, sizeof name, "*g-%s%ld*", prefix, gensym_counter++);
  return make_uninterned_symbol(name);
}

Cell* p_char_p(Cell* a) { return boolean(is(arg1(a), CellType::Char)); }
Cell* p_string_p(Cell* a) { return boolean(is_string_like(arg1(a))); }
Cell* p_string_length(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("string-length", arg1(a));
  return make_fixnum(static_cast<int32_t>(string_length(arg1(a))));
}

Cell* p_string_append(Cell* args) {
  std::string text;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    if (!is_string_like(car(p))) return invargs("string-append", car(p));
    text.append(string_bytes(car(p)), static_cast<size_t>(string_length(car(p))));
  }
  return make_string_n(text.data(), static_cast<intptr_t>(text.size()));
}

Cell* p_string_eq(Cell* a) {
  Cell* x = arg1(a);
  Cell* y = arg2(a);
  if (!is_string_like(x)) return invargs("string=?", x);
  if (!is_string_like(y)) return invargs("string=?", y);
  return boolean(string_length(x) == string_length(y) &&
                 std::memcmp(string_bytes(x), string_bytes(y), string_length(x)) == 0);
}

Cell* p_vector_p(Cell* a) { return boolean(is(arg1(a), CellType::Vector)); }
Cell* p_vector_length(Cell* a) {
  if (!is(arg1(a), CellType::Vector)) return invargs("vector-length", arg1(a));
  return make_fixnum(static_cast<int32_t>(vector_count(arg1(a))));
}

bool vector_index(Cell* a, const char* name, intptr_t& index, Cell*& error) {
  Cell* v = arg1(a);
  Cell* k = arg2(a);
  if (!is(v, CellType::Vector)) {
    error = invargs(name, v);
    return false;
  }
  if (!is_fixnum(k)) {
    error = invargs(name, k);
    return false;
  }
  index = fixnum_value(k);
  if (index < 0 || index >= vector_count(v)) {
    error = psi_error_obj("RANGECHECK", kModule, name, k);
    return false;
  }
  return true;
}

Cell* p_vector_ref(Cell* a) {
  intptr_t i;
  Cell* error;
  if (!vector_index(a, "vector-ref", i, error)) return error;
  return vector_items(arg1(a))[i];
}

Cell* p_vector_set(Cell* a) {
  if (is(arg1(a), CellType::Vector) && is_readonly(arg1(a)))
    return psi_error_obj("READONLY", kModule, "vector-set!", arg1(a));
  intptr_t i;
  Cell* error;
  if (!vector_index(a, "vector-set!", i, error)) return error;
  vector_items(arg1(a))[i] = arg3(a);
  return Punspec;
}

Cell* p_vector(Cell* a) { return list_to_vector(a); }

Cell* p_make_vector(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "make-vector", a);
  Cell* n = arg1(a);
  if (!is_fixnum(n)) return invargs("make-vector", n);
  if (fixnum_value(n) < 0) return psi_error_obj("RANGECHECK", kModule, "make-vector", n);
  Cell* rest = cdr(a);
  if (is_pair(rest) && cdr(rest) != Pnil)
    return psi_error_obj("MOREARGS", kModule, "make-vector", cdr(rest));
  Cell* fill = is_pair(rest) ? car(rest) : Punspec;
  return make_filled_vector(fill, fixnum_value(n));
}

Cell* p_list_to_vector(Cell* a) {
  Cell* l = arg1(a);
  if (l != Pnil && !is_pair(l)) return invargs("list->vector", l);
  return list_to_vector(l);
}

Cell* p_vector_to_list(Cell* a) {
  if (!is(arg1(a), CellType::Vector)) return invargs("vector->list", arg1(a));
  return vector_to_list(arg1(a));
}

Cell* p_procedure_p(Cell* a) { return boolean(is_procedure(arg1(a))); }
Cell* p_primitive_p(Cell* a) { return boolean(is(arg1(a), CellType::Primitive)); }

// apply answers code that the evaluator runs, so it adds no native depth.
Cell* p_apply(Cell* args) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, "apply", args);
  Cell* procedure = car(args);
  if (!is_procedure(procedure)) return psi_error_obj("WANTPROC", kModule, "apply", procedure);
  if (cdr(args) == Pnil) return psi_error_obj("LESSARGS", kModule, "apply", args);
  GC_BEGIN;
  protect(args);
  // Splice: (p a b ... list) -> arguments a b ... followed by list.
  Cell* head = Pnil;
  Cell* tail = Pnil;
  Cell* p = cdr(args);
  for (; cdr(p) != Pnil; p = cdr(p)) {
    Cell* pair = cons(car(p), Pnil);
    if (tail == Pnil) {
      head = pair;
      protect(head);
    } else {
      set_cdr(tail, pair);
    }
    tail = pair;
  }
  Cell* last = car(p);
  if (!is_proper_list(last)) return psi_error_obj("WANTLIST", kModule, "apply", last);
  if (tail == Pnil)
    head = last;
  else
    set_cdr(tail, last);
  protect(head);
  Cell* operand = cons(procedure, head);
  protect(operand);
  Cell* body = make_code(Op::ApplyWithArgs, operand, code_return);
  protect(body);
  return make_code(Op::Eval, code_return, body);
}

void init_standard_procedures() {
  set_symbol_value(sym.s_version, list2(Pnil, Pnil));
  add_feature("psi-version", "1.62 96/02/28");
  Cell* entry = car(cddr(symbol_value(sym.s_version)));
  add_sub_feature(entry, "date", "96/02/28");
  add_sub_feature(entry, "number", "1.62");
  add_feature("system-name", "LINUX");
  add_feature_object("path-separators", list1(make_char(':')));
  add_feature_object("directory-separators", list1(make_char('/')));
}

const char* const kHeader[] = {kModule, "1.209", "1.3", "INVARGS", "LESSARGS", "MOREARGS",
                               "RANGECHECK", "READONLY", "WANTLIST", "WANTPROC", nullptr};

const PrimEntry kPrimitives[] = {
    {"boolean?", p_boolean_p, nullptr, 1, 3},
    {"not", p_not, nullptr, 1, 3},
    {"eq?", p_eq, nullptr, 2, 3},
    {"eqv?", p_eqv, nullptr, 2, 3},
    {"equal?", p_equal, nullptr, 2, 3},
    {"pair?", p_pair_p, nullptr, 1, 3},
    {"cons", p_cons, nullptr, 2, 1},
    {"car", p_car, nullptr, 1, 3},
    {"cdr", p_cdr, nullptr, 1, 3},
    {"set-car!", p_set_car, nullptr, 2, 3},
    {"set-cdr!", p_set_cdr, nullptr, 2, 3},
    {"caar", p_caar, nullptr, 1, 3},
    {"cadr", p_cadr, nullptr, 1, 3},
    {"cdar", p_cdar, nullptr, 1, 3},
    {"cddr", p_cddr, nullptr, 1, 3},
    {"caddr", p_caddr, nullptr, 1, 3},
    {"cdddr", p_cdddr, nullptr, 1, 3},
    {"cadddr", p_cadddr, nullptr, 1, 3},
    {"null?", p_null_p, nullptr, 1, 3},
    {"list", p_list, nullptr, -1, 1},
    {"list?", p_list_p, nullptr, 1, 3},
    {"length", p_length, nullptr, 1, 3},
    {"append", p_append, nullptr, -1, 3},
    {"memq", p_memq, nullptr, 2, 3},
    {"memv", p_memv, nullptr, 2, 3},
    {"member", p_member, nullptr, 2, 3},
    {"assq", p_assq, nullptr, 2, 3},
    {"assv", p_assv, nullptr, 2, 3},
    {"assoc", p_assoc, nullptr, 2, 3},
    {"symbol?", p_symbol_p, nullptr, 1, 3},
    {"string->symbol", p_string_to_symbol, nullptr, 1, 3},
    {"symbol->string", p_symbol_to_string, nullptr, 1, 3},
    {"gensym", p_gensym, nullptr, -1, 3},
    {"char?", p_char_p, nullptr, 1, 3},
    {"string?", p_string_p, nullptr, 1, 3},
    {"string-length", p_string_length, nullptr, 1, 3},
    {"string-append", p_string_append, nullptr, -1, 3},
    {"string=?", p_string_eq, nullptr, 2, 3},
    {"vector?", p_vector_p, nullptr, 1, 3},
    {"vector-length", p_vector_length, nullptr, 1, 3},
    {"vector-ref", p_vector_ref, nullptr, 2, 3},
    {"vector-set!", p_vector_set, nullptr, 3, 3},
    {"vector", p_vector, nullptr, -1, 3},
    {"make-vector", p_make_vector, nullptr, -1, 3},
    {"list->vector", p_list_to_vector, nullptr, 1, 3},
    {"vector->list", p_vector_to_list, nullptr, 1, 3},
    {"procedure?", p_procedure_p, nullptr, 1, 3},
    {"primitive?", p_primitive_p, nullptr, 1, 3},
    {"apply", p_apply, nullptr, -1, 0x21},
    {nullptr, nullptr, nullptr, 0, 0},
};

const ModuleInit kInit[] = {init_standard_procedures, nullptr};
const DefinitionEntry kDefinitions[] = {{"*version*", nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const ModuleDescriptor* const kSubModules[] = {&extensions_module, nullptr};

}  // namespace

const ModuleDescriptor standard_procedures_module = {
    kHeader, kPrimitives, kInit, nullptr, kDefinitions, kSubModules, nullptr, nullptr};
