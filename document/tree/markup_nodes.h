// Comments and processing instructions: text nodes whose text is the
// markup's content.  A processing instruction may carry a name, which is
// not stored in the node stream.
#pragma once

#include <memory>
#include <string>

#include "document/tree/text_node.h"

class CommentNode : public TextNode {
 public:
  CommentNode() = default;
  explicit CommentNode(const char* text) : TextNode(text) {}
  CommentNode(const CommentNode& other) = default;

  ObjectBase* clone() override { return new CommentNode(*this); }
  int kind() const override { return static_cast<int>(NodeKind::Comment); }
  int elementId() const override { return -2; }
};

class ProcessingInstructionNode : public TextNode {
 public:
  ProcessingInstructionNode() = default;
  explicit ProcessingInstructionNode(const char* text) : TextNode(text) {}
  ProcessingInstructionNode(const ProcessingInstructionNode& other);

  ObjectBase* clone() override { return new ProcessingInstructionNode(*this); }
  int kind() const override { return static_cast<int>(NodeKind::ProcessingInstruction); }
  int elementId() const override { return -3; }

  const char* name() const { return name_ ? name_->c_str() : nullptr; }
  void setName(const char* name);

 private:
  std::unique_ptr<std::string> name_;
};
