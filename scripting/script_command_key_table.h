// ScriptCommandKeyTable: a key map that a script builds (key with
// modifiers to command), the native object of the class
// `command-key-table` (module "SLCmdKey").  Installed, it is asked before
// the application's own key maps.
//
// An installed table is in the program-wide chain of installed maps, so
// it must outlive its place there: while installed it is a collector root
// (keeping its twin, and so itself, alive); uninstalled, it lives as long
// as scripts reach its instance.  The destructor takes it off the chain.
#pragma once

#include "app/windows/key_map.h"
#include "libpsi/module.h"

class ScriptCommandKeyTable : public KeyMap {
  DECLARESCRIPTOBJ("command-key-table")
 public:
  ScriptCommandKeyTable() = default;
  ScriptCommandKeyTable(const ScriptCommandKeyTable&) = delete;
  ScriptCommandKeyTable& operator=(const ScriptCommandKeyTable&) = delete;
  ~ScriptCommandKeyTable() override;

  void installTable();
  void uninstallTable();

 private:
  bool rooted_ = false;
};

// The module "SLCmdKey": the class and `string->keysym`, `keysym->string`.
extern const ModuleDescriptor command_key_table_module;
