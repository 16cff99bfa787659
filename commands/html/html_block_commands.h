// Small block commands of the HTML window, each an exchange of one new
// node with an empty place (or of one node with another):
//
// ContainerParagraphCommand: go-to-after-container (152) and
// go-to-before-container (153) from a list item: an empty P after or
// before the item's list, the caret in it.  Undone, the caret goes back
// to where it was.
//
// InsertCaptionCommand: insert-caption (197): an empty CAPTION at the
// start of the TABLE around the caret (refused without a TABLE and for a
// table that has its caption), the caret in it.
//
// ChangeCellTypeCommand: change-table-cell-type (27): the TD or TH around
// the caret becomes the other, with the attributes the two share; the
// caret stays where it was.
#pragma once

#include <memory>

#include "commands/elements/change_element_command.h"
#include "commands/core/element_command.h"
#include "document/tree/doc_location.h"

class HtmlView;

class ContainerParagraphCommand : public ElementCommand {
 public:
  ContainerParagraphCommand(int16_t number, HtmlView* view);
  ~ContainerParagraphCommand() override;

  void parseArguments(CommandRequest& request) override;
  void newFragment() override;
  // The dispatcher asked the rules.
  int rulesPermission() override { return 2; }
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void caretInParagraph();

  HtmlView* html_;
  std::unique_ptr<DocLocation> saved_;
};

class InsertCaptionCommand : public ElementCommand {
 public:
  InsertCaptionCommand(int16_t number, HtmlView* view);
  ~InsertCaptionCommand() override;

  void parseArguments(CommandRequest& request) override;
  void newFragment() override;
  int rulesPermission() override { return 2; }
  void swapFragment() override;

 private:
  HtmlView* html_;
  DocNode* caption_ = nullptr;
  std::unique_ptr<DocLocation> saved_;
};

class ChangeCellTypeCommand : public ChangeElementCommand {
 public:
  ChangeCellTypeCommand(int16_t number, HtmlView* view);
  ~ChangeCellTypeCommand() override;

  void parseArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void selectInCell();

  HtmlView* html_;
  DocNode* cell_ = nullptr;
  std::unique_ptr<DocLocation> saved_;
};
