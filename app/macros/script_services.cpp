/*
 * Runs the interpreter's loading, module set-up and calls by name through a table of replaceable
 * function pointers, and turns menu-bar descriptions into script lists and back. The public
 * functions forward to the table, whose first entries are the plain_ functions here. The list
 * conversions also ask the table for command numbers and symbols, so replacing those entries
 * changes what a menu list accepts. ScriptListBuilder roots each list under construction against
 * the collector; it serves both the menu conversions and callers that build procedure arguments.
 */
#include "app/macros/script_services.h"

#include <memory>
#include <string>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/menus/menu_bar_spec.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_names.h"
#include "libnvlocal/path_list.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/flonum.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/psiipc.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "Script";

// A relative name is taken from the folder of the script library.
std::string library_path(const char* file) {
  std::string name = file ? file : "";
  if (!name.empty() && name[0] == '/') return name;
  std::string folder = setting_text(app_settings().scmlib_dir);
  // Without a configured folder the name stays relative. With "/opt/scm" and "psilib.scm" the
  // result is "/opt/scm/psilib.scm", whether or not the setting ends in a slash.
  if (folder.empty()) return name;
  if (folder.back() != '/') folder += '/';
  return folder + name;
}

void plain_load_standard_libraries() { load_standard_library(library_path("psilib.scm").c_str()); }

bool plain_load_library_file(const char* file, const char* variable) {
  std::string path = library_path(file);
  Cell* result = psi_load(path.c_str(), false);
  gc_prot_reset();
  if (result == BAD) {
    run_default_error_handler();
    return false;
  }
  // The variable receives the resolved path, not the name passed in, and keeps its old value when
  // loading fails.
  if (variable) set_symbol_value(intern(variable), make_cstring(path.c_str()));
  return true;
}

bool plain_load_startup_script(const char* file, const char* search_path) {
  std::string path = file ? file : "";
  // Only a relative, non-empty name is searched for. When the search finds nothing the name is
  // kept as given, so that psi_load makes the attempt and a failure is reported in the one place
  // below.
  if (search_path && *search_path && !path.empty() && path[0] != '/')
    if (const char* found = find_file_on_path(path.c_str(), search_path, nullptr)) path = found;
  Cell* result = psi_load(path.c_str(), false);
  gc_prot_reset();
  if (result != BAD) return true;
  run_default_error_handler();
  return false;
}

void plain_register_base_script_modules() {
  static bool registered = false;
  if (registered) return;
  // Set before the installs, so a call made while they run also returns at once.
  registered = true;
  install_module_tree(&script_module);
  install_module_tree(&regular_expressions_module);
  install_module_tree(&development_tools_module);
  install_module_tree(&nvrc_module);
  install_module_tree(&io_module);
  install_module_tree(&ipc_module);
  install_module_tree(&psidll_module);
  install_module_tree(&flonum_module);
}

// Null means that nothing was applied, BAD that the procedure ran into an error already reported
// here; callers have to tell the two apart.
Cell* plain_apply_named_procedure(const char* name, Cell* arguments) {
  if (interp_state != InterpState::Ready || !name) return nullptr;
  Cell* symbol = lookup_symbol(name);
  if (!symbol || !is_procedure(symbol_value(symbol))) return nullptr;
  Cell* result = apply_procedure(symbol_value(symbol), arguments);
  if (result == BAD) run_default_error_handler();
  return result;
}

int plain_command_number_of(Cell* symbol) {
  int number = command_number(symbol_name(symbol));
  // The menu lists use 0 for "no command", so the table's -1 for an unknown name is mapped to it.
  return number == -1 ? 0 : number;
}

Cell* plain_command_symbol_of(int number) { return intern(command_name(number)); }

// (do-command number-or-name [argument]): a request with a string or an
// integer argument, dispatched from the head of the command chain.
Cell* p_do_command(Cell* a) {
  if (a == Pnil) return psi_error("INVARGS", kModule, "do-command");
  Cell* which = car(a);
  // A value that is neither a fixnum, a symbol nor a string leaves -1 here and meets the same
  // range test as the rest.
  int number = -1;
  if (is_fixnum(which)) number = fixnum_value(which);
  if (is_symbol(which)) number = command_number(symbol_name(which));
  if (is_string_like(which)) number = command_number(string_bytes(which));
  // The request holds 16 bits, so the range is tested before the cast: 40000 is refused here,
  // where the cast would turn it into -25536. Among negative numbers only kTypingCommand passes.
  if (number < -32768 || number > 32767 || (number < 0 && number != kTypingCommand))
    return psi_error_obj("INVARGS", kModule, "do-command", which);
  CommandRequest request(static_cast<int16_t>(number));
  Cell* rest = cdr(a);
  // Declared outside the branch so that the pointer given to setStringArg stays valid until the
  // dispatch below has returned.
  std::string text;
  if (is_pair(rest)) {
    Cell* argument = car(rest);
    if (is_string_like(argument)) {
      text.assign(string_bytes(argument), static_cast<size_t>(string_length(argument)));
      request.setStringArg(text.c_str());
    } else if (is_fixnum(argument)) {
      request.setIntArg(fixnum_value(argument));
    } else {
      return psi_error_obj("INVARGS", kModule, "do-command", argument);
    }
  }
  CommandContext* head = CommandContext::chainHead();
  // An empty chain answers false, the same as a request that no context handled, and is not a
  // script error.
  if (!head) return Pfalse;
  return dispatch_command(head, request) ? Ptrue : Pfalse;
}

// ---- menu bars ----
// A menu-bar list is ((title ((symbol label) ...)) ...).

bool is_text(Cell* cell) { return is_string_like(cell); }

std::string text_of(Cell* cell) {
  return std::string(string_bytes(cell), static_cast<size_t>(string_length(cell)));
}

// The list's two elements; false unless it is a proper two-element list.
bool two_elements(Cell* list, Cell** first, Cell** second) {
  // The tests run left to right, each making the next cdr valid. The outputs are written only on
  // success, so callers must not read them after false.
  if (!is_pair(list) || !is_pair(cdr(list)) || cdr(cdr(list)) != Pnil) return false;
  *first = car(list);
  *second = car(cdr(list));
  return true;
}

}  // namespace

Cell* menu_bar_spec_from_list(const char* primitive, Cell* list, MenuBarSpec** out) {
  // Held by the unique_ptr until the whole list has been read, so each error return below frees
  // the columns built so far.
  auto spec = std::make_unique<MenuBarSpec>();
  for (Cell* columns = list; columns != Pnil; columns = cdr(columns)) {
    // An improper tail ends up here too, and the error then shows the whole list; a bad column
    // below is shown by itself.
    if (!is_pair(columns)) return psi_error_obj("INVARGS", kModule, primitive, list);
    Cell* title;
    Cell* entries;
    if (!two_elements(car(columns), &title, &entries) || !is_text(title))
      return psi_error_obj("INVARGS", kModule, primitive, car(columns));
    MenuSpec* column = spec->addColumn(text_of(title).c_str());
    for (; entries != Pnil; entries = cdr(entries)) {
      Cell* symbol;
      Cell* label;
      if (!is_pair(entries) || !two_elements(car(entries), &symbol, &label) || !is_symbol(symbol) ||
          !is_text(label))
        return psi_error_obj("INVARGS", kModule, primitive, is_pair(entries) ? car(entries) : entries);
      int number = script_service_hooks().commandNumberOf(symbol);
      // A number that does not fit the entry's 16 bits becomes "no command": 40000 with the label
      // "Open" is dropped below, while with the label "-" it stays as a separator.
      if (number < -32768 || number > 32767) number = 0;
      std::string text = text_of(label);
      // "no-command" stays only as a separator.
      if (number == 0 && !is_separator_label(text.c_str())) continue;
      column->addEntry(static_cast<int16_t>(number), text.c_str());
    }
  }
  *out = spec.release();
  return nullptr;
}

// Works with three nested builders: bar, entries of one column, and one pair. Each inner list is
// linked into its outer one while its own builder still roots it, so no finished part is
// unreachable when the next allocation runs.
Cell* menu_bar_spec_to_list(const MenuBarSpec* spec) {
  if (!spec) return Pnil;
  ScriptListBuilder bar;
  bar.start();
  for (int c = 0; c < spec->count(); ++c) {
    const MenuSpec* column = spec->column(c);
    ScriptListBuilder entries;
    entries.start();
    for (int e = 0; e < column->count(); ++e) {
      const MenuSpec::Entry& entry = column->entry(e);
      // The same filter as in menu_bar_spec_from_list, needed because a description can also be
      // filled through addEntry, which accepts such entries.
      if (entry.command == 0 && !is_separator_label(entry.label.c_str())) continue;
      ScriptListBuilder pair;
      pair.start();
      pair.appendValue(script_service_hooks().commandSymbolOf(entry.command));
      pair.appendString(entry.label.c_str());
      entries.appendValue(pair.take());
    }
    ScriptListBuilder columnList;
    columnList.start();
    columnList.appendString(column->title().c_str());
    columnList.appendValue(entries.take());
    bar.appendValue(columnList.take());
  }
  Cell* result = bar.take();
  // After this the builder no longer roots the list, so a caller that allocates again must protect
  // the result first.
  bar.finish();
  return result;
}

namespace {

Cell* p_set_default_menu_bar(Cell* a) {
  MenuBarSpec* spec = nullptr;
  if (Cell* error = menu_bar_spec_from_list("set-default-menu-bar", car(a), &spec)) return error;
  // The application takes over the description; without one nobody would own it, so it is freed
  // here.
  if (GeneralApplication* application = the_application())
    application->setMenuBarSpec(spec);
  else
    delete spec;
  return Punspec;
}

Cell* p_get_default_menu_bar(Cell*) {
  GeneralApplication* application = the_application();
  return menu_bar_spec_to_list(application ? application->menuBarSpec() : nullptr);
}

const char* const kHeader[] = {kModule, "1.0", "1.3", "INVARGS", nullptr};

const PrimEntry kPrimitives[] = {
    {"do-command", p_do_command, nullptr, -1, 2},
    {"set-default-menu-bar", p_set_default_menu_bar, nullptr, 1, 2},
    {"get-default-menu-bar", p_get_default_menu_bar, nullptr, 0, 2},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

const ModuleDescriptor script_module = {kHeader, kPrimitives, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The table is built on the first call and handed out by reference, so an entry assigned by a
// caller takes effect for later calls. Only the last entry may be null; the others are called
// without a test.
ScriptServiceHooks& script_service_hooks() {
  static ScriptServiceHooks hooks{plain_load_standard_libraries, plain_load_library_file,
                                  plain_load_startup_script, plain_register_base_script_modules,
                                  plain_apply_named_procedure, plain_command_number_of,
                                  plain_command_symbol_of, nullptr};
  return hooks;
}

void load_standard_libraries() { script_service_hooks().loadStandardLibraries(); }
bool load_library_file(const char* file, const char* variable) {
  return script_service_hooks().loadLibraryFile(file, variable);
}
bool load_startup_script(const char* file, const char* search_path) {
  return script_service_hooks().loadStartupScript(file, search_path);
}
void register_base_script_modules() { script_service_hooks().registerBaseScriptModules(); }
void register_application_script_modules() {
  if (void (*hook)() = script_service_hooks().registerApplicationScriptModules) hook();
}
Cell* apply_named_procedure(const char* name, Cell* arguments) {
  return script_service_hooks().applyNamedProcedure(name, arguments);
}

// ---- ScriptListBuilder ----
// The holder pair is a permanent root while the list is built; its car is
// the list, so every item is reachable from the moment it is linked.

ScriptListBuilder::ScriptListBuilder() : head_(Pnil), tail_(nullptr) {}

// Lets a builder that goes out of scope early, as on a return in mid-list, give up its root.
ScriptListBuilder::~ScriptListBuilder() { finish(); }

void ScriptListBuilder::start() {
  // Restarting a running builder must release the old holder first, since holder_ is about to be
  // overwritten and its root could no longer be removed.
  finish();
  head_ = Pnil;
  tail_ = nullptr;
  holder_ = cons(Pnil, Pnil);
  gc_protect_root(holder_);
  protected_ = true;
}

void ScriptListBuilder::appendString(const char* text) { appendValue(make_cstring(text ? text : "")); }

void ScriptListBuilder::appendValue(Cell* value) {
  if (!protected_) start();
  GC_BEGIN;
  // Until it is linked, the new value may be known only to this function, and the cons below can
  // start a collection.
  protect(value);
  Cell* pair = cons(value, Pnil);
  // Keeping the last pair makes an append cost the same at any length. The first item has no pair
  // before it, so it is hung on the holder's car, which is what makes the list reachable.
  if (tail_)
    set_cdr(tail_, pair);
  else
    set_car(holder_, head_ = pair);
  tail_ = pair;
}

void ScriptListBuilder::finish() {
  // Makes a second finish harmless, as when the destructor follows an explicit call. head_ is left
  // alone, so take() still answers the list, now without a root.
  if (!protected_) return;
  gc_unprotect_root(holder_);
  protected_ = false;
  holder_ = nullptr;
}
