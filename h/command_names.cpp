#include "h/command_names.h"

#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <unordered_map>

namespace {

// One record per number, in number order.
constexpr CommandNameRecord kRecords[] = {
#define QV_COMMAND(number, name, constant) {name, number},
#define QV_NO_COMMAND(number) {nullptr, number},
#include "h/command_table.def"
#undef QV_COMMAND
#undef QV_NO_COMMAND
};
static_assert(std::size(kRecords) == kStaticCommandCount, "one record per static number");

constexpr bool numbered_in_order() {
  for (int i = 0; i < kStaticCommandCount; ++i)
    if (kRecords[i].number != i) return false;
  return true;
}
static_assert(numbered_in_order(), "each record's number is its place");

constexpr int kFirstAddedNumber = kStaticCommandCount;
constexpr int kLastNumber = 32767;

// The added names in number order, and each name's number: scripts may
// add thousands, and every look-up by name goes through the index.  A
// deque, so that a name handed out stays where it is as names are added.
struct AddedNames {
  std::deque<std::string> names;
  std::unordered_map<std::string, int> numbers;
};

AddedNames& added() {
  static AddedNames table;
  return table;
}

}  // namespace

std::span<const CommandNameRecord> command_name_table() { return kRecords; }

const char* command_name(int number) {
  if (number == kTypingCommand) return "typing";
  if (number > 0 && number < kStaticCommandCount && kRecords[number].name) return kRecords[number].name;
  const auto& names = added().names;
  int index = number - kFirstAddedNumber;
  if (index >= 0 && index < static_cast<int>(names.size())) return names[static_cast<size_t>(index)].c_str();
  return "no-command";
}

int command_number(const char* name) {
  if (!name || !*name) return -1;
  if (std::strcmp(name, "typing") == 0) return kTypingCommand;
  for (const CommandNameRecord& r : kRecords)
    if (r.name && std::strcmp(r.name, name) == 0) return r.number;
  const auto& numbers = added().numbers;
  auto found = numbers.find(name);
  return found == numbers.end() ? -1 : found->second;
}

int add_command_name(const char* name) {
  int known = command_number(name);
  if (known != -1 || !name || !*name) return known;
  AddedNames& table = added();
  int number = kFirstAddedNumber + static_cast<int>(table.names.size());
  if (number > kLastNumber) return -1;
  table.names.emplace_back(name);
  table.numbers.emplace(name, number);
  return number;
}

void clear_added_command_names() {
  added().names.clear();
  added().numbers.clear();
}
