/*
 * Maps the six table roles to element ids of one document's rules, and uses that mapping to
 * recognize tables in the document tree. The ids come from lookupNames or from read; both gather
 * them in a local array and copy it to ids_ only when all six pass, so a failure leaves the set
 * unusable instead of half filled. The tree queries work on these ids through roleOf and id. A set
 * is written by element names, and read back either from names or from the older form of bare ids.
 */
#include "features/tables/table_element_set.h"

#include <vector>

#include "document/tree/doc_node.h"
#include "libnvlocal/object_stream.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"

namespace {

constexpr int16_t kNamesFollow = -1;

// Roles in the order of the stored form.
constexpr TableRole kStoredOrder[] = {TableRole::Body, TableRole::ColumnDefs, TableRole::Rows,
                                      TableRole::ColumnDef, TableRole::Row, TableRole::Cell};
// Roles in the order names are installed and looked up.
constexpr TableRole kLookupOrder[] = {TableRole::Body, TableRole::ColumnDefs, TableRole::ColumnDef,
                                      TableRole::Rows, TableRole::Row, TableRole::Cell};

// None has no place in the array, so callers must rule it out first, as id() does.
size_t slot(TableRole role) { return static_cast<size_t>(role) - 1; }

bool is_element(const DocNode* node) {
  NodeKind kind = node->nodeKind();
  return kind == NodeKind::PlainElement || kind == NodeKind::Element || kind == NodeKind::TablePart;
}

// Starts with the given node itself, so a search for the next sibling element must begin at
// next().
const DocNode* element_from(const DocNode* node) {
  while (node && !is_element(node)) node = node->next();
  return node;
}

const DocNode* first_element_child(const DocNode* node) { return node ? element_from(node->firstChild()) : nullptr; }

// Gives null when the tree is shallower than the levels asked for.
DocNode* ancestor(DocNode* node, int levels) {
  for (; node && levels > 0; --levels) node = node->parent();
  return node;
}

// How far above a part of the role its body stands.
int levels_to_body(TableRole role) {
  switch (role) {
    case TableRole::None:
      return -1;
    case TableRole::Body:
      return 0;
    case TableRole::ColumnDefs:
    case TableRole::Rows:
      return 1;
    case TableRole::ColumnDef:
    case TableRole::Row:
      return 2;
    case TableRole::Cell:
      return 3;
  }
  return -1;
}

// Whether `bytes` more can be read; raises the file-format failure if not.
bool bytes_left(ObjectStream& stream, uint64_t bytes) {
  int64_t left = stream.remaining();
  // A negative remaining() lets the read go on; only a stream that reports what it has left is
  // held to it.
  if (left < 0 || static_cast<uint64_t>(left) >= bytes) return true;
  raise_damaged_data(stream);
  return false;
}

// Both write and streamSize measure names through this, so the announced size matches the bytes
// written. A name of 200 characters counts as 128 in both.
uint32_t stored_length(const char* name) {
  uint32_t length = name ? static_cast<uint32_t>(std::char_traits<char>::length(name)) : 0;
  return length > TableElementSet::kNameLimit ? TableElementSet::kNameLimit : length;
}

}  // namespace

bool TableElementSet::lookupNames(const std::array<std::string, 6>& names) {
  // Cleared before anything can fail, so a failed lookup also drops ids from an earlier one.
  ids_.fill(-1);
  if (!rules_) return false;
  const EditableRules& elements = rules_->elementRules();
  std::array<int16_t, 6> found{-1, -1, -1, -1, -1, -1};
  for (size_t i = 0; i < names.size(); ++i) {
    int id = elements.elementIndexByName(names[i].c_str());
    if (id < 0) return false;
    // The position in names follows kLookupOrder, while ids_ is indexed by role; slot() translates
    // between the two.
    found[slot(kLookupOrder[i])] = static_cast<int16_t>(id);
  }
  ids_ = found;
  return true;
}

int16_t TableElementSet::id(TableRole role) const { return role == TableRole::None ? -1 : ids_[slot(role)]; }

TableRole TableElementSet::roleOf(int element_id) const {
  if (element_id < 0) return TableRole::None;
  for (TableRole role : kLookupOrder)
    if (ids_[slot(role)] == element_id) return role;
  return TableRole::None;
}

// Text inside a cell has no role, so the loop climbs to the cell and then jumps three parents:
// row, rows container, body. The nearest node with a role decides; if its body fails the check, no
// outer table is tried.
DocNode* TableElementSet::findTableBody(DocNode* node) const {
  for (DocNode* n = node; n; n = n->parent()) {
    int levels = levels_to_body(roleOf(n->elementId()));
    if (levels < 0) continue;
    DocNode* body = ancestor(n, levels);
    return body && checkStructure(body) ? body : nullptr;
  }
  return nullptr;
}

// Tests only the first element at each level and skips nodes that are not elements. The rows
// container must be the next element after the column definitions; later rows and cells are not
// examined.
bool TableElementSet::checkStructure(const DocNode* body) const {
  if (!body || !usable() || body->elementId() != id(TableRole::Body)) return false;
  auto has_role = [this](const DocNode* n, TableRole role) { return n && n->elementId() == id(role); };
  const DocNode* columns = first_element_child(body);
  if (!has_role(columns, TableRole::ColumnDefs) || !has_role(first_element_child(columns), TableRole::ColumnDef))
    return false;
  const DocNode* rows = element_from(columns->next());
  if (!has_role(rows, TableRole::Rows)) return false;
  const DocNode* row = first_element_child(rows);
  return has_role(row, TableRole::Row) && has_role(first_element_child(row), TableRole::Cell);
}

const char* TableElementSet::nameOf(TableRole role) const {
  int16_t element = id(role);
  return rules_ && element >= 0 ? rules_->elementRules().elementName(element) : nullptr;
}

ObjectStream& TableElementSet::write(ObjectStream& stream) {
  stream.put(kNamesFollow);
  for (TableRole role : kStoredOrder) {
    const char* name = nameOf(role);
    uint32_t length = stored_length(name);
    stream.put(length);
    if (length) stream.putArray(name, length);
  }
  return stream;
}

// Must add up to what write puts out. With no names known that is 2 + 6 * 4 = 26 bytes.
uint32_t TableElementSet::streamSize(ObjectStream&) {
  uint32_t size = 2;
  for (TableRole role : kStoredOrder) size += 4 + stored_length(nameOf(role));
  return size;
}

ObjectStream& TableElementSet::read(ObjectStream& stream) {
  ids_.fill(-1);
  if (!bytes_left(stream, 2)) return stream;
  // This value is either the marker or already the body id of an older record, which is why it is
  // handed on to readIds.
  int16_t first = 0;
  stream.get(&first);
  if (first == kNamesFollow)
    readNames(stream);
  else
    readIds(stream, first);
  return stream;
}

// An unknown name does not end the loop: the remaining names are still consumed, so the stream
// stands behind the record. True therefore means that the record was read, not that the set is
// usable.
bool TableElementSet::readNames(ObjectStream& stream) {
  std::array<int16_t, 6> found{-1, -1, -1, -1, -1, -1};
  bool all_known = rules_ != nullptr;
  for (TableRole role : kStoredOrder) {
    uint32_t length = 0;
    if (!bytes_left(stream, 4)) return false;
    stream.get(&length);
    if (length > kNameLimit) {
      raise_damaged_data(stream);
      return false;
    }
    if (!bytes_left(stream, length)) return false;
    std::string name(length, '\0');
    stream.getArray(name.data(), length);
    int element = rules_ ? rules_->elementRules().elementIndexByName(name.c_str()) : -1;
    // The lookup sees a name only up to its first zero byte. Comparing the lengths rejects a
    // stored name with a zero inside, which could otherwise match a shorter element name.
    if (element < 0 || name.size() != std::char_traits<char>::length(name.c_str())) all_known = false;
    found[slot(role)] = static_cast<int16_t>(element);
  }
  if (all_known) ids_ = found;
  return true;
}

bool TableElementSet::readIds(ObjectStream& stream, int16_t body) {
  // Five ids of two bytes each; read has already taken the sixth, the body id.
  if (!bytes_left(stream, 10)) return false;
  std::array<int16_t, 6> found{};
  found[slot(TableRole::Body)] = body;
  for (TableRole role : kStoredOrder)
    if (role != TableRole::Body) stream.get(&found[slot(role)]);
  // Ids of an older record name elements by number; one the rules do not
  // have leaves the set unusable rather than pointing past the tables, and
  // so does one whose name finds another element, since the set is stored
  // again by its names.
  for (int16_t element : found) {
    const char* name = rules_ && element >= 0 ? rules_->elementRules().elementName(element) : nullptr;
    if (!name || rules_->elementRules().elementIndexByName(name) != element) return true;
  }
  ids_ = found;
  return true;
}
