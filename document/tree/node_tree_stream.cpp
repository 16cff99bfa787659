/*
 * Saves a subtree as one flat run of depth bytes and node records, and rebuilds the links from
 * those depths alone. Writing checks the whole subtree before the first byte goes out, then walks
 * it in document order. Reading links each node by comparing its depth with that of the node
 * before it, and checks the finished tree before it trusts its order for the format values. Both
 * sides swap the stream's codec for the node codec, and for the format codec in a second pass, so
 * a scope object puts the caller's codec back on every way out.
 */
#include "document/tree/node_tree_stream.h"

#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/node_codec.h"
#include "document/tree/node_path.h"
#include "document/tree/node_stream_checks.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

namespace {
constexpr uint32_t kNewFormMarker = 0xffffffffu;

// A subtree the stream cannot hold.
class NodeStreamRefusal : public AppFail {
 public:
  explicit NodeStreamRefusal(std::string cause) : AppFail(Application), cause_(std::move(cause)) {}
  const char* actionText() override { return "save the document"; }
  const char* causeText() override { return cause_.c_str(); }
  const char* adviceText() override { return ""; }

 private:
  // Kept by value because causeText hands out a pointer into it, which must stay good as long as
  // the failure object lives.
  std::string cause_;
};

// Calls visit(node, depth below top) for the subtree in document order;
// stops early when visit answers false.  Depths are kept as the walk goes,
// so any depth costs one pass.
template <class Visit>
bool walk_with_depth(DocNode* top, Visit visit) {
  DocNode* n = top;
  uint32_t depth = 0;
  while (n) {
    if (!visit(n, depth)) return false;
    if (n->firstChild()) {
      n = n->firstChild();
      ++depth;
      continue;
    }
    // Climbs to the nearest node that has a next sibling, one level off the depth per step.
    // Testing for top first keeps the walk from running on into top's own siblings. For top A with
    // children B and D, and C inside B, the visits are A 0, B 1, C 2, D 1.
    while (n != top && !n->next()) {
      n = n->parent();
      --depth;
    }
    n = n == top ? nullptr : n->next();
  }
  return true;
}

// Answers false so that a check can raise and return in one statement. If the refusal itself
// cannot be allocated, the out-of-memory failure is raised in its place.
bool refuse(const char* cause) {
  AppFail* failure = new (std::nothrow) NodeStreamRefusal(cause);
  raise_failure(failure ? failure : &out_of_memory_failure());
  return false;
}

// Restores the stream's codec however the body ends.
class CodecScope {
 public:
  CodecScope(ObjectStream& stream, ObjectStreamCodec* codec)
      : stream_(stream), previous_(stream.swapObjectCodec(codec)) {}
  ~CodecScope() { stream_.swapObjectCodec(previous_); }
  CodecScope(const CodecScope&) = delete;
  CodecScope& operator=(const CodecScope&) = delete;
  // Drops the codec it displaces, since the destructor must restore the one that was in place
  // before the scope began.
  void install(ObjectStreamCodec* codec) { stream_.swapObjectCodec(codec); }

 private:
  ObjectStream& stream_;
  ObjectStreamCodec* previous_;
};

// Whether one node can be stored at that depth; raises the refusal if not.
bool node_storable(DocNode* n, uint32_t depth) {
  // The depth is stored in one byte: 256 would wrap to 0, which a reader takes for the end of the
  // tree.
  if (depth > kMaxStoredDepth)
    return refuse("the document nests elements more than 255 levels deep");
  switch (n->nodeKind()) {
    case NodeKind::Typing:
      // Saving ends typing first: a typing node here is our bug.
      return refuse("typing was still in progress");
    case NodeKind::Element:
    case NodeKind::TablePart: {
      auto* e = static_cast<ElementNode*>(n);
      if (e->bufferLength() > ElementNode::kBufferLimit || e->attributeCount() > 0xffff)
        return refuse("an element's attribute values exceed 64 KiB");
      break;
    }
    case NodeKind::MarkedSection:
      if (static_cast<MarkedSectionNode*>(n)->parameterCount() > 0xffff)
        return refuse("a marked section has too many parameters");
      break;
    // These kinds have no limit of their own here; the depth limit still holds for them.
    case NodeKind::Container:
    case NodeKind::Generated:
    case NodeKind::EntityRef:
    case NodeKind::CharRef:
    case NodeKind::Text:
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::PlainElement:
    case NodeKind::Root:
    case NodeKind::Affix:
      break;
  }
  return true;
}
}  // namespace

bool check_tree_storable(DocNode* top) {
  return walk_with_depth(top, [](DocNode* n, uint32_t depth) { return node_storable(n, depth); });
}

int64_t DocNode::writeTree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec) {
  if (!check_tree_storable(top)) return 0;
  NodeObjectCodec codec;
  int64_t start = stream.tell();
  // Declared after the codec, so it is destroyed first and the stream does not keep a pointer to a
  // dead codec.
  CodecScope scope(stream, &codec);
  stream.put(kNewFormMarker);
  walk_with_depth(top, [&](DocNode* n, uint32_t depth) {
    stream.put(static_cast<uint8_t>(depth));
    stream.putObject(*n);
    return true;
  });
  // Depth 0 belongs to the top alone, so a second 0 can end the list without a stored node count.
  stream.put(static_cast<uint8_t>(0));
  if (format_codec) {
    scope.install(format_codec);
    // No count is written for the values either: the reader walks its rebuilt tree in this same
    // order and takes one value per node.
    for (DocNode* n = top; n; n = n->nextInTreeWithin(top)) stream.putNewObject(n->formatValue());
  }
  return stream.tell() - start;
}

// Rebuilds the links of a tree as the depth bytes describe it.
class NodeTreeReader {
 public:
  static void read(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec) {
    NodeObjectCodec codec;
    CodecScope scope(stream, &codec);
    NodeStreamLimit limit(stream);
    bool older_form = read_u32(stream) != kNewFormMarker;
    // Later depths are compared with this byte and not with 0, so a top stored at another depth
    // still reads correctly.
    uint8_t top_depth = read_u8(stream);
    stream.getObject(*top);
    if (failure_pending()) return;
    DocNode* previous = top;
    uint32_t previous_depth = top_depth;
    for (;;) {
      // In the older form this word also stands before the closing depth byte, so it is taken
      // before the end test.
      if (older_form) read_u32(stream);
      uint32_t d = read_u8(stream);
      if (failure_pending() || d <= top_depth) break;
      // After a node at depth 2, a 3 is its child; a 4 would have no parent to hang from.
      if (d > previous_depth + 1) return raise_damaged_node_stream(stream);
      auto* node = static_cast<DocNode*>(stream.getNewObject());
      if (!node) return raise_damaged_node_stream(stream);
      // Linked before anything more is read, so a later failure finds the node already owned by
      // the tree.
      link(previous, previous_depth, node, d);
      previous = node;
      previous_depth = d;
    }
    if (failure_pending()) return;
    if (!check_tree(top).empty()) return raise_damaged_node_stream(stream);
    if (format_codec) readFormats(top, stream, format_codec, scope);
  }

 private:
  // Places the node by the change in depth. For depths 0, 1, 2, 1 the second node goes under the
  // top and the third under the second; for the fourth, up is 2 - 1 = 1, so it climbs once and
  // lands after the second.
  static void link(DocNode* previous, uint32_t previous_depth, DocNode* node, uint32_t d) {
    if (d > previous_depth) {
      previous->linkChildAfter(nullptr, node);
      return;
    }
    // The caller lets through only depths below the top's level, so the climb ends at a node that
    // still has a parent.
    for (uint32_t up = previous_depth - d; up > 0; --up) previous = previous->parent_;
    previous->parent_->linkChildAfter(previous, node);
  }

  static void readFormats(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec,
                          CodecScope& scope) {
    scope.install(format_codec);
    for (DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
      PersistentObject* value = stream.getNewObject();
      if (failure_pending()) return;
      // The reader created it, so the node owns it.
      PersistentObject* old = n->setFormatValue(value);
      // Tested before the flag is set below: an old value the node did not own must not be
      // deleted.
      if (n->hasFlag(node_flag::kOwnsFormat)) delete old;
      n->setFlags(n->flags() | node_flag::kOwnsFormat);
    }
  }
};

void DocNode::readTree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec) {
  // Inside a frame every raise unwinds, so a damaged record stops the read
  // at once; the failure then travels on to the caller's frame.
  catch_frame([&] { NodeTreeReader::read(top, stream, format_codec); }, [] {});
}

uint32_t DocNode::treeStreamSize(DocNode* top, ObjectStream& stream) {
  NodeObjectCodec codec;
  // The marker word and the closing zero byte; the loop adds one depth byte to the size of each
  // node.
  uint32_t size = 4 + 1;
  for (DocNode* n = top; n; n = n->nextInTreeWithin(top)) size += 1 + codec.streamSize(*n, stream);
  return size;
}

int64_t write_subtree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec) {
  // The result counts the tree without the address that follows it, unlike subtree_stream_size.
  int64_t written = DocNode::writeTree(top, stream, format_codec);
  if (failure_pending()) return written;
  NodeAddress::empty().write(stream);
  return written;
}

void read_subtree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec) {
  DocNode::readTree(top, stream, format_codec);
  if (failure_pending()) return;
  NodeAddress address;
  address.read(stream);
}

uint32_t subtree_stream_size(DocNode* top, ObjectStream& stream) {
  return DocNode::treeStreamSize(top, stream) + NodeAddress::empty().streamSize(stream);
}
