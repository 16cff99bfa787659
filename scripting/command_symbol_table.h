// The command-symbol table: the run-time map between command numbers and
// the script symbols that name them.  Every primitive that takes or
// answers a command (do-command, menu bars, key tables) goes through it.
//
// Records, in order: one for each static number of the command-name table
// (h/command_names.h, numbers 0 to 438; 321 and 433 have no name), then
// {0 "no-command"} and {-2 "typing"}, then one for each symbol a script
// used that no command has, numbered from 439 in order of first use.
// Look-ups scan from the first record, so number 0 answers the table's own
// record.  Records are never removed (but see forgetScriptNumbers).
//
// The symbols are interned on the first use of the table, which comes
// after the interpreter is running; a record without a name takes the
// symbol `no-command`.  Script-made names are added to the command-name
// table too, so that it stays the one number-to-name map of the program.
// When the 16-bit numbers are used up a new symbol gets no number and
// answers 0, never a number that already means something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Cell;

class CommandSymbolTable {
 public:
  struct Record {
    int16_t number;
    const char* name;  // not owned: the static names or a symbol's print name
    Cell* symbol;      // interned; null until the first use
  };

  CommandSymbolTable();

  // The first record's number for this very symbol cell; a symbol no
  // record has gets a new number (0 when none is left).
  int16_t numberOf(Cell* symbol);
  // Appends a record for the symbol; answers its number, 0 when the
  // numbers are used up (nothing is appended then).
  int32_t addSymbol(Cell* symbol);
  // The symbol of the first record with this number; `no-command` when none.
  Cell* symbolOf(int number);
  // The name of the first record with this number; "no-command" when none.
  const char* commandName(int number);

  size_t count() const { return records_.size(); }
  // The record at a place, its symbol interned.
  const Record& at(size_t index);

  // Drops the script-made records and the command-name table's added
  // names, so that the next new symbol gets 439 again (tests).
  void forgetScriptNumbers();

 private:
  void internAll();

  std::vector<Record> records_;
  size_t staticCount_ = 0;
  bool interned_ = false;
  Cell* noCommand_ = nullptr;
};

// The program's one table.
CommandSymbolTable& command_symbol_table();
