// NodeAttachment: a named object hung on a document node.
//
// A node keeps at most one attachment per name, in a singly linked list.
// NodeScriptData ("SLData") holds one script value; while it holds one it
// is a collector root, so the value lives as long as the attachment.
#pragma once

#include "libnvlocal/persistent_object.h"

struct Cell;

class NodeAttachment : public PersistentObject {
 public:
  virtual const char* name() const = 0;
  // Whether the node's destructor deletes the attachment.
  virtual bool deleteWithNode() const = 0;

  NodeAttachment* next = nullptr;
};

class NodeScriptData : public NodeAttachment {
 public:
  static constexpr const char* kName = "SLData";

  NodeScriptData() = default;
  NodeScriptData(const NodeScriptData&) = delete;
  NodeScriptData& operator=(const NodeScriptData&) = delete;
  ~NodeScriptData() override;

  const char* name() const override { return kName; }
  bool deleteWithNode() const override { return true; }

  Cell* value() const { return value_; }
  // Stores a value (null drops it), registering or unregistering the root.
  Cell* setValue(Cell* value);

 private:
  Cell* value_ = nullptr;
};
