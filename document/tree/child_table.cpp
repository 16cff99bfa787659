#include "document/tree/child_table.h"

#include <deque>

namespace {

struct Registry {
  // A deque keeps every table where it is while others are added.
  std::deque<ChildTable> tables;
  std::vector<uint16_t> unused;
  uint32_t live = 0;
};

// Never destroyed: nodes may still be destroyed after static destructors
// have begun.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

constexpr uint32_t kMaxTables = 0xFFFF;

}  // namespace

ChildTable& child_table(uint16_t number) { return registry().tables[number - 1u]; }

uint16_t new_child_table(const DocNode* parent) {
  Registry& r = registry();
  uint16_t number = 0;
  if (!r.unused.empty()) {
    number = r.unused.back();
    r.unused.pop_back();
  } else if (r.tables.size() < kMaxTables) {
    r.tables.emplace_back();
    number = static_cast<uint16_t>(r.tables.size());
  } else {
    return 0;
  }
  ChildTable& table = child_table(number);
  table.parent = parent;
  table.valid = 0;
  ++r.live;
  return number;
}

void release_child_table(uint16_t number) {
  Registry& r = registry();
  ChildTable& table = child_table(number);
  table.parent = nullptr;
  table.valid = 0;
  std::vector<DocNode*>().swap(table.children);
  r.unused.push_back(number);
  --r.live;
}

uint32_t child_table_count() { return registry().live; }
