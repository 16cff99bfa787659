/*
 * Makes, stores and reads back element sets for a document's rules. Sets leave here as raw
 * pointers that the caller owns and gives back through destroy_table_set.
 */
#include "features/tables/table_set_hooks.h"

#include <memory>

#include "app/shell/table_definitions.h"
#include "document/model/document.h"
#include "features/tables/table_element_set.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

namespace {

// The shortest stored set: the older form's six ids.
constexpr uint64_t kShortestSet = 12;

}  // namespace

std::vector<TableElementSet*> make_table_sets(Document& document) {
  std::vector<TableElementSet*> sets;
  for (const TableDefinition& definition : table_definitions())
    if (TableElementSet* set = make_table_set(document, definition)) sets.push_back(set);
  return sets;
}

// The set is freed when a name is missing; release passes it to the caller only after the lookup
// succeeds.
TableElementSet* make_table_set(Document& document, const std::array<std::string, 6>& names) {
  auto set = std::make_unique<TableElementSet>(document.rules());
  return set->lookupNames(names) ? set.release() : nullptr;
}

void destroy_table_set(TableElementSet* set) { delete set; }

int table_set_body_element(const TableElementSet* set) { return set ? set->id(TableRole::Body) : -1; }

void write_table_set(ObjectStream& stream, TableElementSet* set) { set->write(stream); }

uint32_t table_set_size(ObjectStream& stream, TableElementSet* set) { return set->streamSize(stream); }

bool read_table_sets(ObjectStream& stream, Document& document, uint32_t count, std::vector<TableElementSet*>& sets) {
  int64_t left = stream.remaining();
  // Checked before anything is read: 3 sets need at least 36 bytes. The product is 64 bits wide,
  // so a huge count cannot wrap, and a negative remainder skips the test.
  if (left >= 0 && count * kShortestSet > static_cast<uint64_t>(left)) {
    raise_damaged_data(stream);
    return false;
  }
  std::vector<std::unique_ptr<TableElementSet>> kept;
  for (uint32_t i = 0; i < count; ++i) {
    auto set = std::make_unique<TableElementSet>(document.rules());
    set->read(stream);
    if (failure_pending()) return false;
    // An unusable set is dropped only after it was read, so the stream already stands at the next
    // one.
    if (set->usable()) kept.push_back(std::move(set));
  }
  for (auto& set : kept) sets.push_back(set.release());
  return true;
}
