/*
 * Gives each processing instruction its own copy of its name, null meaning none.
 */
#include "document/tree/markup_nodes.h"

ProcessingInstructionNode::ProcessingInstructionNode(const ProcessingInstructionNode& other)
    : TextNode(other) {
  setName(other.name());
}

void ProcessingInstructionNode::setName(const char* name) {
  name_.reset(name ? new std::string(name) : nullptr);
}
