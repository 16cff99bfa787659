/*
 * Gives scripts key maps they can fill and install, and turns key names into key codes and back. A
 * method call arrives with the native object and a list of script arguments; the two key methods
 * read the same five leading arguments through read_key, and the command symbol table translates
 * between symbols and the numbers the map works with. Installing puts the table on the key map
 * chain and registers it as a collector root, and uninstalling, which the destructor also does,
 * reverses both.
 */
#include "scripting/script_command_key_table.h"

#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_class_support.h"

// The chain and the root set let go of the table first; only then is its twin destroyed, so
// neither still refers to an object being torn down.
ScriptCommandKeyTable::~ScriptCommandKeyTable() {
  uninstallTable();
  script_class::destroy_twin(*this);
}

void ScriptCommandKeyTable::installTable() {
  KeyMap::install(this);
  // A table may be installed again while it is installed. The flag keeps the root registered once,
  // to match the one unregistration in uninstallTable.
  if (rooted_) return;
  // The root is registered under the ScriptObj address, which can differ from `this` of the
  // derived class; uninstallTable must use the same cast to name the same root.
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
  rooted_ = true;
}

void ScriptCommandKeyTable::uninstallTable() {
  KeyMap::uninstall(this);
  // The destructor comes here too, perhaps for a table that was never installed, so only a root
  // that was registered is taken back.
  if (!rooted_) return;
  unreg_this_root(static_cast<ScriptObj*>(this));
  rooted_ = false;
}

namespace {

ScriptCommandKeyTable& table_of(void* object) { return *static_cast<ScriptCommandKeyTable*>(object); }

struct KeyArguments {
  int32_t key = 0;
  bool meta = false;
  bool shift = false;
  bool control = false;
  bool command = false;
};

// The reading order is the script's argument order: key, meta, shift, control, command. Bad
// arguments are not reported here; the callers test failure_pending() once they have read
// everything.
KeyArguments read_key(ArgCursor& cursor) {
  KeyArguments key;
  key.key = cursor.getInt();
  key.meta = cursor.getBool();
  key.shift = cursor.getBool();
  key.control = cursor.getBool();
  key.command = cursor.getBool();
  return key;
}

Cell* construct(void* instance, Cell*) {
  auto* table = new ScriptCommandKeyTable;
  table->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(table);
}

Cell* m_add_key_mapping(void* object, Cell* args) {
  ArgCursor cursor("command-key-table:add-key-mapping", args);
  KeyArguments key = read_key(cursor);
  Cell* symbol = cursor.getSymbol();
  cursor.finish();
  // Tested before the table is touched, so a call with a bad argument leaves the bindings as they
  // were.
  if (failure_pending()) return BAD;
  table_of(object).bind(key.key, key.meta, key.shift, key.control, key.command,
                        command_symbol_table().numberOf(symbol));
  return Punspec;
}

Cell* m_key_mapping_to_request(void* object, Cell* args) {
  ArgCursor cursor("command-key-table:key-mapping->command-request", args);
  KeyArguments key = read_key(cursor);
  cursor.finish();
  if (failure_pending()) return BAD;
  int16_t number = table_of(object).lookup(key.key, key.meta, key.shift, key.control, key.command);
  return command_symbol_table().symbolOf(number);
}

Cell* m_install(void* object, Cell*) {
  table_of(object).installTable();
  return Punspec;
}

Cell* m_uninstall(void* object, Cell*) {
  table_of(object).uninstallTable();
  return Punspec;
}

Cell* m_installed(void* object, Cell*) { return script_class::boolean(KeyMap::isInstalled(&table_of(object))); }

Cell* p_string_to_keysym(Cell* args) {
  ArgCursor cursor("string->keysym", args);
  const char* text = cursor.getString();
  if (!text) return failure_pending() ? BAD : Pfalse;
  int32_t key = KeyBinding::fromText(text).keyCode();
  // Key code 0 counts as no key and becomes #f, so a script never gets 0 as a keysym.
  return key ? make_fixnum(key) : Pfalse;
}

Cell* p_keysym_to_string(Cell* args) {
  ArgCursor cursor("keysym->string", args);
  int32_t key = cursor.getInt();
  if (failure_pending()) return BAD;
  // One byte more than kKeyTextMax leaves room for the terminator. The zero fill makes the text
  // empty if nothing is written, and an empty text is answered as #f.
  char text[kKeyTextMax + 1] = {};
  format_key_description(text, false, false, false, false, key);
  return text[0] ? make_cstring(text) : Pfalse;
}

// One line per method: name, argument count, flags, function.
NativeMethodEntry methods[] = {
    {"add-key-mapping", 6, 0, m_add_key_mapping, nullptr},
    {"key-mapping->command-request", 5, 0, m_key_mapping_to_request, nullptr},
    {"install", 0, 0, m_install, nullptr},
    {"uninstall", 0, 0, m_uninstall, nullptr},
    {"installed?", 0, 0, m_installed, nullptr},
};

NativeClassTable key_table_class = {"command-key-table",
                                    {"command-key-table:constructor", 0, 0, construct, nullptr},
                                    script_class::destroy_when_collected<ScriptCommandKeyTable>,
                                    script_class::mark_native<ScriptCommandKeyTable>,
                                    nullptr,
                                    nullptr,
                                    static_cast<int>(sizeof methods / sizeof methods[0]),
                                    methods,
                                    nullptr};

const PrimEntry kPrimitives[] = {
    {"string->keysym", p_string_to_keysym, nullptr, 1, 0},
    {"keysym->string", p_keysym_to_string, nullptr, 1, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

const char* const kHeader[] = {"SLCmdKey", "1.17", "1.3", nullptr};

}  // namespace

const ModuleDescriptor command_key_table_module = {kHeader, kPrimitives, nullptr, nullptr,
                                                   nullptr, nullptr,     nullptr, &key_table_class};
