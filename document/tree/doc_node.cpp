/*
 * Gives a tree node its own state outside the sibling links: flags, format value, named
 * attachments, script value and the base stream record. The script value is held in a named
 * attachment, so setting, reading and streaming it all go through the attachment list. Writing
 * prints that value as text behind a flag and a length, and reading parses the text back under the
 * same flag. The write, read and size routines share one layout and must change together. Helpers
 * for kinds, content extent and small node lists complete it.
 */
#include "document/tree/doc_node.h"

#include <cstring>
#include <string>

#include "document/tree/node_attachment.h"
#include "document/tree/node_stream_checks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/print.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"

namespace {
// Printed script data longer than this is refused when read back: a
// stored value is a small datum, not a program.
constexpr uint32_t kScriptTextLimit = 1u << 20;
}  // namespace

NodeDestroyHook& node_destroy_hook() {
  static NodeDestroyHook hook = nullptr;
  return hook;
}

DocNode::DocNode() = default;

// The copy starts without links, children, format value or attachments, since only the index and
// flags are carried over. It counts as changed and loses kMarked.
DocNode::DocNode(const DocNode& other)
    : PersistentObject(other),
      index_(other.index_),
      flags_(static_cast<uint16_t>((other.flags_ & ~node_flag::kMarked) | node_flag::kChanged)) {}

// Children are not destroyed here. The format value goes only under kOwnsFormat, and an attachment
// that declines deleteWithNode() survives, unlinked.
DocNode::~DocNode() {
  releaseChildTable();
  if (hasFlag(node_flag::kOwnsFormat)) delete format_;
  while (attachments_) {
    NodeAttachment* a = attachments_;
    attachments_ = a->next;
    a->next = nullptr;
    if (a->deleteWithNode()) delete a;
  }
}

ObjectBase* DocNode::clone() { return new DocNode(*this); }

// kOwnsFormat is left as it is, so it now governs the new value. The old one is handed back
// undeleted.
PersistentObject* DocNode::setFormatValue(PersistentObject* value) {
  PersistentObject* old = format_;
  format_ = value;
  return old;
}

// Detaching first keeps one entry per name; the caller receives the displaced attachment.
NodeAttachment* DocNode::attachNamed(NodeAttachment* attachment) {
  NodeAttachment* old = detachNamed(attachment->name());
  pushAttachment(attachment);
  return old;
}

NodeAttachment* DocNode::detachNamed(const char* name) {
  // Walking the links rather than the entries lets the head be removed like any other entry.
  for (NodeAttachment** link = &attachments_; *link; link = &(*link)->next) {
    NodeAttachment* a = *link;
    if (std::strcmp(a->name(), name) != 0) continue;
    *link = a->next;
    a->next = nullptr;
    return a;
  }
  return nullptr;
}

NodeAttachment* DocNode::attachment(const char* name) const {
  for (NodeAttachment* a = attachments_; a; a = a->next)
    if (std::strcmp(a->name(), name) == 0) return a;
  return nullptr;
}

// No check for a duplicate name is made here; attachNamed does that.
void DocNode::pushAttachment(NodeAttachment* attachment) {
  attachment->next = attachments_;
  attachments_ = attachment;
}

Cell* DocNode::scriptData() const {
  auto* data = static_cast<NodeScriptData*>(attachment(NodeScriptData::kName));
  return data ? data->value() : nullptr;
}

Cell* DocNode::setScriptData(Cell* value) {
  auto* data = static_cast<NodeScriptData*>(attachment(NodeScriptData::kName));
  if (!value) {
    if (!data) return nullptr;
    // Fetched before the delete, because the attachment holding it goes away.
    Cell* old = data->value();
    delete detachNamed(NodeScriptData::kName);
    return old;
  }
  if (!data) {
    data = new NodeScriptData;
    pushAttachment(data);
  }
  return data->setValue(value);
}

const char* DocNode::kindName(int kind, const char* fallback) {
  switch (kind) {
    case 7: return "Comment";
    case 8: return "Processing Instruction";
    case 11: return "Marked Section";
    case 12: return "Default";
    default: return fallback;
  }
}

bool DocNode::isElement() const {
  int k = kind();
  return k == 9 || k == 10 || k == 15;
}
bool DocNode::isReference() const {
  int k = kind();
  return k == 4 || k == 5;
}
bool DocNode::isMarkupNode() const {
  int k = kind();
  return (k >= 7 && k <= 11) || k == 15;
}
bool DocNode::hasAttributeList() const {
  int k = kind();
  return k == 10 || k == 15;
}

// This is the last child's index, not a count: children at 0 and 3 give 3. An empty node and one
// with a single child at 0 both give 0.
uint32_t DocNode::length() const {
  DocNode* last = lastChild();
  return last ? last->index_ : 0;
}

// Children at 0 and 3 give 4 here, and only an empty node gives 0.
uint32_t DocNode::positionSpan() const {
  if (hasText()) return length();
  DocNode* last = lastChild();
  return last ? last->index_ + 1 : 0;
}

// The base record: index, flags and, when flagged, the printed script value.
ObjectStream& DocNode::write(ObjectStream& stream) {
  Cell* value = scriptData();
  // Cleared before the flags are stored, so the record never carries it. kScriptData is then
  // recomputed from the attachment, because it tells the reader whether text follows.
  flags_ &= static_cast<uint16_t>(~node_flag::kChanged);
  if (value)
    flags_ |= node_flag::kScriptData;
  else
    flags_ &= static_cast<uint16_t>(~node_flag::kScriptData);
  stream.put(index_);
  stream.put(flags_);
  if (!value) return stream;
  std::string text = cell_to_std_string(value, PrintMode::Write);
  stream.put(static_cast<uint32_t>(text.size()));
  stream.putArray(text.data(), static_cast<uint32_t>(text.size()));
  return stream;
}

namespace {
// Reads the printed value as data (never evaluated) and answers it, or null
// for the end of the text or text the reader refuses.
Cell* read_script_value(const std::string& text) {
  if (interp_state != InterpState::Ready) return nullptr;
  GcBracket bracket;
  Cell* port = mopen(text.data(), static_cast<long>(text.size()), CellType::InputString);
  // Reading allocates cells, so the port must be protected from a collection meanwhile.
  protect(port);
  Cell* value = psi_read(port);
  port_close(port);
  if (value == ENDF || value == BAD) return nullptr;
  return value;
}
}  // namespace

ObjectStream& DocNode::read(ObjectStream& stream) {
  index_ = read_u32(stream);
  flags_ = static_cast<uint16_t>(read_u16(stream) & ~node_flag::kChanged);
  if (!hasFlag(node_flag::kScriptData)) return stream;
  uint32_t n = read_stored_length(stream, 1);
  // Checked before the string is allocated; exactly 1048576 bytes still pass.
  if (n > kScriptTextLimit) {
    raise_damaged_node_stream(stream);
    return stream;
  }
  std::string text(n, '\0');
  stream.getArray(text.data(), n);
  GcBracket bracket;
  Cell* value = read_script_value(text);
  // Refused text leaves the node without a script value, but its bytes are already consumed, so
  // the stream stands at the next record.
  if (value) {
    protect(value);
    setScriptData(value);
  }
  return stream;
}

// Must match write: a value printing as 5 characters takes 6 + 4 + 5 = 15 bytes.
uint32_t DocNode::streamSize(ObjectStream&) {
  uint32_t size = 4 + 2;
  Cell* value = scriptData();
  if (value) size += 4 + static_cast<uint32_t>(cell_to_std_string(value, PrintMode::Write).size());
  return size;
}

void DocNode::setVisible() { flags_ |= node_flag::kVisible | node_flag::kChanged; }
void DocNode::clearVisible() {
  flags_ &= static_cast<uint16_t>(~(node_flag::kVisible | node_flag::kChanged));
}
void DocNode::setReadOnly() { flags_ |= node_flag::kReadOnly | node_flag::kChanged; }
void DocNode::clearReadOnly() {
  flags_ &= static_cast<uint16_t>(~(node_flag::kReadOnly | node_flag::kChanged));
}
// Leaves kChanged alone, unlike setVisible and setReadOnly.
void DocNode::setFlag0800() { flags_ |= node_flag::kMarked; }
void DocNode::clearFlag0800() { flags_ &= static_cast<uint16_t>(~node_flag::kMarked); }

// The caller must keep the returned head, which is new when the list was empty. Each append walks
// the whole list.
NodeListEntry* NodeListEntry::append(NodeListEntry* head, DocNode* node) {
  auto* entry = new NodeListEntry{node, nullptr};
  if (!head) return entry;
  NodeListEntry* tail = head;
  while (tail->next) tail = tail->next;
  tail->next = entry;
  return head;
}

NodePairListEntry* NodePairListEntry::append(NodePairListEntry* head, DocNode* node,
                                             void* object) {
  auto* entry = new NodePairListEntry{node, object, nullptr};
  if (!head) return entry;
  NodePairListEntry* tail = head;
  while (tail->next) tail = tail->next;
  tail->next = entry;
  return head;
}

// Text of 5 characters gives 5, while a last child at index 5 in a node without text gives 6.
uint32_t content_span(const DocNode* node) {
  if (node->hasText()) return node->length();
  DocNode* last = node->lastChild();
  return last ? last->index() + 1 : 0;
}
