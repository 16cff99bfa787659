// InsertAnchorCommand: insert-anchor (192) on anything but a selected A:
// a link around the selection.  The URL dialog gives the HREF and the
// TARGET; what was selected becomes the link's content.  On an empty
// selection where an A may not stand but a P may (directly in BODY), the
// link comes inside a new P; an empty link shows its URL (or its target)
// as its text.  An object shown as a box (an image), selected or holding
// the caret, is linked as a whole.
//
// Do and redo are two exchanges with the fragment that holds the new
// structure: the selected content moves into the new A, then the new
// structure moves to where the selection was.  When the second exchange
// fails, the first is exchanged back before the failure travels on, so
// the selected content is never left behind in the fragment.
#pragma once

#include <memory>

#include "commands/core/document_command.h"
#include "document/tree/doc_location.h"

class Document;
class DocNode;
class HtmlView;

class InsertAnchorCommand : public DocumentCommand {
 public:
  InsertAnchorCommand(int16_t number, HtmlView* view);
  ~InsertAnchorCommand() override;

  // Refused (the cancel failure) where neither an A nor a P may go (with a
  // beep) and when the URL dialog is cancelled.
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  int rulesPermission() override;

 private:
  void buildFragment(const std::string& url, const std::string& target);
  void insert();

  HtmlView* html_;
  std::unique_ptr<Document> fragment_;
  std::unique_ptr<DocLocation> selection_;
  int wrapper_ = -1;
  DocNode* anchor_ = nullptr;
  DocNode* object_ = nullptr;
  bool hasContent_ = false;
};
