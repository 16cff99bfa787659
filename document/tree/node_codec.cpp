/*
 * Frames node records with a class byte, so that a reader can create the right node before the
 * node's own read takes over. Writing takes the byte from kind() and reading passes it to
 * make_node_for_class, so the two numberings must agree.
 */
#include "document/tree/node_codec.h"

#include <memory>

#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/node_stream_checks.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

// A new storable class needs a case here equal to its NodeKind number; without one, readNew
// rejects the byte that write stored.
DocNode* make_node_for_class(int code) {
  switch (code) {
    case 1: return new DocNode;
    case 3: return new GeneratedNode;
    case 4: return new EntityRefNode(0);
    case 5: return new CharRefNode;
    case 6: return new TextNode;
    case 7: return new CommentNode;
    case 8: return new ProcessingInstructionNode;
    case 9: return new PlainElementNode(0);
    case 10: return new ElementNode(0);
    case 11: return new MarkedSectionNode;
    case 14: return new AffixNode(true, nullptr);
    case 15: return new TablePartNode(0, 0);
    default: return nullptr;
  }
}

PersistentObject* NodeObjectCodec::readNew(ObjectStream& stream) {
  uint8_t code = read_u8(stream);
  if (code == 0) return nullptr;
  // The node stays owned here until its record has been read in full.
  std::unique_ptr<DocNode> node(make_node_for_class(code));
  if (!node) {
    raise_damaged_node_stream(stream);
    return nullptr;
  }
  node->read(stream);
  // With no catch frame armed a failure leaves the read here: drop the node.
  if (failure_pending()) return nullptr;
  return node.release();
}

ObjectStream& NodeObjectCodec::writeNew(PersistentObject* object, ObjectStream& stream) {
  // A null object takes one byte, which readNew turns back into null without a failure.
  if (!object) return stream.put(static_cast<uint8_t>(0));
  return write(*object, stream);
}

ObjectStream& NodeObjectCodec::readInto(PersistentObject& object, ObjectStream& stream) {
  auto& node = static_cast<DocNode&>(object);
  uint8_t code = read_u8(stream);
  // The byte is consumed even on a mismatch, but the node itself is left unchanged.
  if (code != node.kind()) {
    raise_damaged_node_stream(stream);
    return stream;
  }
  return node.read(stream);
}

ObjectStream& NodeObjectCodec::write(PersistentObject& object, ObjectStream& stream) {
  auto& node = static_cast<DocNode&>(object);
  stream.put(static_cast<uint8_t>(node.kind()));
  return node.write(stream);
}

uint32_t NodeObjectCodec::streamSize(PersistentObject& object, ObjectStream& stream) {
  // The 1 is the class byte.
  return 1 + object.streamSize(stream);
}
