// ChangeBlockCommand: change-block (16), Format's paragraph styles.  The
// block that holds the caret (the nearest styled block) becomes another
// element; from one list to another the items and headers change with it
// (LI and LH in OL, UL, DIR and MENU; DD and DT in DL).  The new nodes
// carry no attributes: an ALIGN of a P does not pass to the H2 it becomes.
// Undo and redo run the same exchange of nodes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/core/document_command.h"
#include "document/tree/doc_location.h"

class Document;
class DocNode;
class HtmlView;

class ChangeBlockCommand : public DocumentCommand {
 public:
  ChangeBlockCommand(int16_t number, HtmlView* view);
  ~ChangeBlockCommand() override;

  // Refused (the cancel failure) without a styled block, for an unknown
  // name or the block's own element, and (with a beep) where the rules do
  // not allow the new element in the block's place.
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  // The reading asked the rules.
  int rulesPermission() override { return 2; }

 private:
  // Each listed node and its fragment counterpart change places.
  void exchange();
  // The exchange inside one update of the view, then the redisplay: doing,
  // undoing and redoing are all this one swap.
  void exchangeInUpdate();

  HtmlView* html_;
  std::unique_ptr<Document> fragment_;
  // The nodes in the document at this moment: the block, then the items.
  std::vector<DocNode*> nodes_;
  std::unique_ptr<DocLocation> selection_;
  std::string name_;
};
