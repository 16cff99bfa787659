// TypingRunClient: what the document window asks of the command whose
// typing run is open (the context's pending typing command): the limits
// the rules put on the run, where erased older characters go, and the end
// of the run.  The typing command implements it; the window knows it only
// through this interface.
#pragma once

#include <cstdint>

class DocNode;

class TypingRunClient {
 public:
  virtual ~TypingRunClient() = default;
  // The run may only take backspaces.
  virtual bool backspacesOnly() const = 0;
  // The run may only take spaces, tabs and line ends (element content).
  virtual bool whiteSpaceOnly() const = 0;
  // A character from before the run was erased (most recent first).
  virtual void appendChar(char character) = 0;
  // The run was closed in the document: its `count` typed characters
  // stand at `start` in the node.
  virtual void finishRun(DocNode* node, uint32_t start, uint32_t count) = 0;
};
