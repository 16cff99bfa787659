/*
 * Keeps one vector of number, name and symbol records and answers look-ups in both directions by
 * scanning it from the front. Each look-up runs internAll first, so the constructor needs no
 * interpreter. Symbols not found are appended behind the static records, whose count marks where
 * forgetScriptNumbers cuts.
 */
#include "scripting/command_symbol_table.h"

#include "h/command_names.h"
#include "h/command_numbers.h"
#include "libpsi/cell.h"
#include "libpsi/util.h"

namespace {
constexpr const char* kNoCommandName = "no-command";
}  // namespace

CommandSymbolTable::CommandSymbolTable() {
  for (const CommandNameRecord& r : command_name_table()) records_.push_back({r.number, r.name, nullptr});
  records_.push_back({0, kNoCommandName, nullptr});
  records_.push_back({kTypingCommand, "typing", nullptr});
  staticCount_ = records_.size();
}

// The symbols are interned once, on the first operation, when the
// interpreter is surely running.
void CommandSymbolTable::internAll() {
  if (interned_) return;
  // Interned before the loop, which gives it to records with neither name nor symbol.
  noCommand_ = intern(kNoCommandName);
  for (Record& r : records_) {
    if (r.symbol && !r.name)
      r.name = symbol_name(r.symbol);
    else if (r.name && !r.symbol)
      r.symbol = intern(r.name);
    else if (!r.symbol)
      r.symbol = noCommand_;
  }
  interned_ = true;
}

int16_t CommandSymbolTable::numberOf(Cell* symbol) {
  internAll();
  // Cells are compared by address, so the symbol must be an interned one.
  for (const Record& r : records_)
    if (r.symbol == symbol) return r.number;
  return static_cast<int16_t>(addSymbol(symbol));
}

int32_t CommandSymbolTable::addSymbol(Cell* symbol) {
  internAll();
  // The command-name table hands out the number; it refuses once 32767 is
  // taken, and the symbol then names no command.
  int number = add_command_name(symbol_name(symbol));
  if (number < 0) return 0;
  records_.push_back({static_cast<int16_t>(number), symbol_name(symbol), symbol});
  return number;
}

Cell* CommandSymbolTable::symbolOf(int number) {
  internAll();
  // The round trip catches numbers beyond 16 bits: 65537 narrows to 1, differs from the original,
  // and so answers `no-command` instead of the symbol of command 1.
  auto wanted = static_cast<int16_t>(number);
  if (wanted == number)
    for (const Record& r : records_)
      if (r.number == wanted) return r.symbol;
  return noCommand_;
}

const char* CommandSymbolTable::commandName(int number) {
  internAll();
  auto wanted = static_cast<int16_t>(number);
  if (wanted == number)
    for (const Record& r : records_)
      if (r.number == wanted && r.name) return r.name;
  return kNoCommandName;
}

const CommandSymbolTable::Record& CommandSymbolTable::at(size_t index) {
  internAll();
  return records_.at(index);
}

void CommandSymbolTable::forgetScriptNumbers() {
  // The static records keep their symbols, so interned_ can stay true.
  records_.resize(staticCount_);
  clear_added_command_names();
}

CommandSymbolTable& command_symbol_table() {
  static CommandSymbolTable table;
  return table;
}
