// The module "nvrc": the configuration system for scripts (settings,
// saving, qualifying names and paths, tracing, expansion).
#include <cstdlib>
#include <cstring>

#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libnvlocal/rc_trace.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/prim_util.h"

namespace {

constexpr const char* kModule = "nvrc";

// The object is what the error shows: get-config passes its whole argument list, the other
// procedures the offending argument.
Cell* want_string(const char* prim, Cell* object) {
  return psi_error_obj("WANTSTRING", kModule, prim, object);
}

// A new string of a configuration routine's heap text, freed unless it is
// the argument itself; #f for null.
Cell* answer(char* text, const char* argument) {
  if (!text) return Pfalse;
  // Must come before the free, because the string is built from text.
  Cell* s = make_cstring(text);
  // A routine may hand back the pointer it was given. Those bytes belong to a string cell or are
  // null, not to the heap text of the routine, so freeing them would corrupt the cell.
  if (text != argument) std::free(text);
  return s;
}

// Takes a name and an optional fallback string. The table lets any count through, so the empty
// list is tested before arg1 is read.
Cell* p_get_config(Cell* a) {
  if (a == Pnil) return psi_error_obj("WRONGNARGS", kModule, "get-config", a);
  if (!is_string_like(arg1(a))) return want_string("get-config", a);
  const char* fallback = nullptr;
  if (cdr(a) != Pnil) {
    if (!is_string_like(arg2(a))) return want_string("get-config", a);
    fallback = string_bytes(arg2(a));
  }
  // The fallback doubles as the pointer answer must not free. Without one it is null, and a null
  // result becomes #f.
  return answer(getrc_value(string_bytes(arg1(a)), fallback), fallback);
}

Cell* p_set_config(Cell* a) {
  if (!is_string_like(arg1(a))) return want_string("set-config", arg1(a));
  if (!is_string_like(arg2(a))) return want_string("set-config", arg2(a));
  // Only a return of exactly 1 counts as success; any other value gives #f.
  return boolean(setrc(string_bytes(arg1(a)), string_bytes(arg2(a))) == 1);
}

Cell* p_write_config_file(Cell* a) {
  if (!is_string_like(arg1(a))) return want_string("write-config-file", arg1(a));
  return boolean(rewrite_config_file(string_bytes(arg1(a))) == 1);
}

Cell* p_config_qualify(Cell* a) {
  if (!is_string_like(arg1(a))) return want_string("config-qualify", arg1(a));
  char* text = string_bytes(arg1(a));
  // text is passed twice so that a result which is the input itself is not freed.
  return answer(rcqualify(text), text);
}

Cell* p_config_path_qualify(Cell* a) {
  if (!is_string_like(arg1(a))) return want_string("config-path-qualify", arg1(a));
  // With null as the argument, any text returned is treated as owned here and freed.
  return answer(qualify_path_list(string_bytes(arg1(a))), nullptr);
}

// Sets the trace level and answers the old one, with level 0 shown as #f. The answer is itself a
// valid argument, so a script can restore the setting: after (config-trace #t) from level 0 it
// holds #f, and passing that back gives 0 again.
Cell* p_config_trace(Cell* a) {
  Cell* v = arg1(a);
  int level;
  if (v == Ptrue || v == Pfalse)
    level = v == Ptrue ? 1 : 0;
  else if (is_fixnum(v))
    level = fixnum_value(v);
  else
    return psi_error_obj("INVARGS", kModule, "config-trace", v);
  int old = set_rc_trace(level);
  return old == 0 ? Pfalse : make_fixnum(old);
}

Cell* p_config_expand(Cell* a) {
  if (!is_string_like(arg1(a))) return want_string("config-expand", arg1(a));
  char* text = string_bytes(arg1(a));
  // As in p_config_qualify, the input pointer guards against freeing the cell's own bytes.
  return answer(rc_expand_text(text), text);
}

const char* const kHeader[] = {kModule, "1.32", "1.3", "WANTSTRING", "INVARGS", nullptr};

// The nvrc names are aliases that share a function with the longer names, so an error raised
// through nvrcget is reported as get-config. Only get-config checks its own count; the other
// functions rely on the number given here.
const PrimEntry kPrimitives[] = {
    {"get-config", p_get_config, nullptr, -1, 2},
    {"nvrcget", p_get_config, nullptr, -1, 2},
    {"set-config", p_set_config, nullptr, 2, 2},
    {"write-config-file", p_write_config_file, nullptr, 1, 2},
    {"config-qualify", p_config_qualify, nullptr, 1, 2},
    {"nvrcqualify", p_config_qualify, nullptr, 1, 2},
    {"config-path-qualify", p_config_path_qualify, nullptr, 1, 2},
    {"nvrcpathqualify", p_config_path_qualify, nullptr, 1, 2},
    {"config-trace", p_config_trace, nullptr, 1, 2},
    {"nvrctrace", p_config_trace, nullptr, 1, 2},
    {"config-expand", p_config_expand, nullptr, 1, 2},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

// Exports the private tables; the slots this module does not use are null.
const ModuleDescriptor nvrc_module = {kHeader, kPrimitives, nullptr, nullptr,
                                      nullptr, nullptr,     nullptr, nullptr};
