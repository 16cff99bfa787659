#include "h/command_names.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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

std::vector<std::string>& added_names() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

std::span<const CommandNameRecord> command_name_table() { return kRecords; }

const char* command_name(int number) {
  if (number == kTypingCommand) return "typing";
  if (number > 0 && number < kStaticCommandCount && kRecords[number].name) return kRecords[number].name;
  const auto& added = added_names();
  int index = number - kFirstAddedNumber;
  if (index >= 0 && index < static_cast<int>(added.size())) return added[static_cast<size_t>(index)].c_str();
  return "no-command";
}

int command_number(const char* name) {
  if (!name || !*name) return -1;
  if (std::strcmp(name, "typing") == 0) return kTypingCommand;
  for (const CommandNameRecord& r : kRecords)
    if (r.name && std::strcmp(r.name, name) == 0) return r.number;
  const auto& added = added_names();
  for (size_t i = 0; i < added.size(); ++i)
    if (added[i] == name) return kFirstAddedNumber + static_cast<int>(i);
  return -1;
}

int add_command_name(const char* name) {
  int known = command_number(name);
  if (known != -1 || !name || !*name) return known;
  auto& added = added_names();
  if (kFirstAddedNumber + static_cast<int>(added.size()) > kLastNumber) return -1;
  added.emplace_back(name);
  return kFirstAddedNumber + static_cast<int>(added.size()) - 1;
}

void clear_added_command_names() { added_names().clear(); }
