// NodeAttachment: a named object hung on a document node.
//
// A node keeps at most one attachment per name, in a singly linked list.
// NodeScriptData ("SLData") holds one script value; while it holds one it
// is a collector root, so the value lives as long as the attachment.
#pragma once

#include <string>
#include <utility>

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

// NodeText: a named text on a node.  "FEName" holds the name the editors
// show for an element in place of its element name.
class NodeText : public NodeAttachment {
 public:
  static constexpr const char* kFormEditorName = "FEName";

  NodeText(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
  const char* name() const override { return name_.c_str(); }
  bool deleteWithNode() const override { return true; }
  const std::string& text() const { return text_; }

 private:
  std::string name_;
  std::string text_;
};
