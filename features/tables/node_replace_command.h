// NodeReplaceCommand: replaces nodes of the document by new nodes that
// take their places and their content, as one undoable step.
//
// The new nodes wait in a scratch document of the command.  Doing puts
// each new node in its old node's place, pair by pair in order, inside one
// edit bracket of the view; the old node, now empty, goes to the scratch
// document and becomes the pair's new node, so that undoing and redoing
// are the same exchange run again.  The selection copy stands in for the
// location of the node the selection is in, so that the selection follows
// the exchange; it is selected again at the end.  Without a selection
// copy the command is cancelled silently.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "commands/core/document_command.h"
#include "document/tree/doc_location.h"

class DocNode;
class DocView;
class Document;

class NodeReplaceCommand : public DocumentCommand {
 public:
  NodeReplaceCommand(int16_t number, DocView* view);
  ~NodeReplaceCommand() override;

  // The reading asked the rules what it needed.
  int rulesPermission() override { return 2; }
  void doIt() override;
  void undo() override;
  void redo() override;

  const std::vector<std::pair<DocNode*, DocNode*>>& pairs() const { return pairs_; }

 protected:
  // The selection as it stands now.
  void copySelection();
  // The new node (not in any document) joins the scratch document; the
  // command owns it from then on.
  void addPair(DocNode* old, DocNode* replacement);

  DocView* docView() const { return docView_; }

 private:
  void exchange();
  void swapAll();

  DocView* docView_;
  std::unique_ptr<Document> scratch_;
  std::unique_ptr<DocLocation> selection_;
  std::vector<std::pair<DocNode*, DocNode*>> pairs_;
};

// A table part's layout record filled again from its attributes (a cell's
// grid place from where the table has it).
void refill_part_record(DocView& view, DocNode* node);
