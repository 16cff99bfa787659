// HtmlSplitCommand: qv-split (172), the split an HTML author expects.
// Without a named element, a block (a heading, a paragraph) split where
// the rules allow a P to follow gets a P as its second part: Enter at the
// end of a heading starts a paragraph.  In the empty half it inserts
// what the rules require, an LI in an OL or UL, or, in a DD or DT whose
// first content is an image bullet, a copy of that image (the caret then
// after it).  It never asks about attributes and never opens the Element
// Attributes dialog.
#pragma once

#include "commands/edit/split_element_command.h"

class HtmlView;

class HtmlSplitCommand : public SplitElementCommand {
 public:
  HtmlSplitCommand(int16_t number, HtmlView* view);
  ~HtmlSplitCommand() override;

  void parseArguments(CommandRequest& request) override;
  bool askAboutRequiredAttributes(ElementNode* element, bool ask) override;

 protected:
  DocNode* requiredElement(const DocLocation& location) override;
  void selectAfterRequired(const DocLocation& location) override;
  bool opensAttributeDialog() const override { return false; }

 private:
  HtmlView* html_;
};
