// The node stream codec: a node is stored as one class byte (its kind)
// followed by its record; the byte 0 stands for no node.
//
// make_node_for_class is the class-code factory: it creates the empty node
// of a stored class and answers null for codes that are never stored (2,
// the document root 12, typing nodes 13, anything unknown).
#pragma once

#include "libnvlocal/object_stream_codec.h"

class DocNode;

DocNode* make_node_for_class(int code);

class NodeObjectCodec : public ObjectStreamCodec {
 public:
  // Damaged data (unknown class, record that does not read) raises the
  // file-format failure; no node is left behind.
  PersistentObject* readNew(ObjectStream& stream) override;
  ObjectStream& writeNew(PersistentObject* object, ObjectStream& stream) override;
  // The class byte must equal the existing node's kind; otherwise the
  // record is not read and the file-format failure is raised.
  ObjectStream& readInto(PersistentObject& object, ObjectStream& stream) override;
  ObjectStream& write(PersistentObject& object, ObjectStream& stream) override;
  uint32_t streamSize(PersistentObject& object, ObjectStream& stream) override;
};
