// The scripting services the shell needs before the application scripting
// interface exists: loading the standard and application libraries and the
// start-up scripts, registering the base primitive modules, calling a
// procedure by name, and building lists of strings for it.
//
// Each operation goes through script_service_hooks(); the entries start
// with the plain forms here, and the scripting interface puts its full
// operations in their place.  The "Script" module here holds only
// `do-command`, which dispatches a request through the dispatcher context.
#pragma once

#include <cstdint>

#include "libpsi/cell.h"
#include "libpsi/module.h"

struct ScriptServiceHooks {
  void (*loadStandardLibraries)();
  bool (*loadLibraryFile)(const char* file, const char* variable);
  bool (*loadStartupScript)(const char* file, const char* search_path);
  void (*registerBaseScriptModules)();
  Cell* (*applyNamedProcedure)(const char* name, Cell* arguments);
  // A command symbol's number and a number's symbol, for the menu-bar
  // lists: the command-name table's until the scripting layer puts its
  // symbol table here (which numbers new symbols instead of answering 0).
  int (*commandNumberOf)(Cell* symbol);
  Cell* (*commandSymbolOf)(int number);
  // The application's own modules ("SGMLPrim"), registered before the
  // product's; nothing until the scripting interface is installed.
  void (*registerApplicationScriptModules)();
};
ScriptServiceHooks& script_service_hooks();

// "psilib.scm" from `scmlib_dir`; the program cannot run without it (a
// failure reports and ends the program).
void load_standard_libraries();
// Loads the file (a relative name from `scmlib_dir`) and sets the
// variable to its path; false after the interpreter's report when it
// cannot be loaded.
bool load_library_file(const char* file, const char* variable);
// Loads a script file, searched on the path when one is given; false after
// the interpreter's default error report when it is not found ("CANTOPEN")
// or loading ends in a script error.
bool load_startup_script(const char* file, const char* search_path);
// "Script", "regular-expressions", "development-tools", "nvrc", "io",
// "ipc", "psidll" and "flonum", once per process.
void register_base_script_modules();
// The hook's application modules, once the base ones are in.
void register_application_script_modules();
// Applies the procedure bound to the symbol to the arguments; null when
// the interpreter is not running or the symbol is not bound to a
// procedure.  A script error in the procedure is reported by the
// interpreter and answers BAD.
Cell* apply_named_procedure(const char* name, Cell* arguments);

// Builds an interpreter list item by item, the list protected from the
// collector from start to finish.
class ScriptListBuilder {
 public:
  ScriptListBuilder();
  ~ScriptListBuilder();
  ScriptListBuilder(const ScriptListBuilder&) = delete;
  ScriptListBuilder& operator=(const ScriptListBuilder&) = delete;

  void start();
  void appendString(const char* text);
  void appendValue(Cell* value);
  // The list so far (still protected until finish).
  Cell* take() const { return head_; }
  void finish();

 private:
  Cell* head_;
  Cell* tail_;
  Cell* holder_ = nullptr;
  bool protected_ = false;
};

// The least "Script" module: (do-command number [string]) answers whether
// the request was handled; (set-default-menu-bar list) gives the
// application a new menu-bar description, (get-default-menu-bar) answers
// it as a list (empty without one).
extern const ModuleDescriptor script_module;

class MenuBarSpec;
// A menu-bar list ((title ((command-symbol label) ...)) ...) as a new
// description in *out; answers null, or the script error (INVARGS) of the
// primitive for a malformed list, leaving *out alone.  An entry whose
// command is none is kept only as a separator (label beginning "-").
Cell* menu_bar_spec_from_list(const char* primitive, Cell* list, MenuBarSpec** out);
// The description as a menu-bar list, the same rule for entries of no
// command; the empty list without a description.
Cell* menu_bar_spec_to_list(const MenuBarSpec* spec);
