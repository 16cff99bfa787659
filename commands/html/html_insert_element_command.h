// HtmlInsertElementCommand: insert-element (207) and insert-element-with-req
// (209) in an HTML window, made for an empty selection.  It inserts like
// InsertElementCommand but never stops to ask about attributes and never
// opens the Element Attributes dialog: an author typing into an empty
// page, or a toolbar button, gets the element at once.
//
// The argument text may carry more than the element name: "UL COMPACT"
// inserts a compact UL, "P intro" a P of CLASS intro.  The whole text is
// what the macro form writes, so a replay does the same.
#pragma once

#include <string>

#include "commands/elements/insert_element_command.h"

class HtmlInsertElementCommand : public InsertElementCommand {
 public:
  HtmlInsertElementCommand(int16_t number, RulesCheckedView* view);
  ~HtmlInsertElementCommand() override;

  // The base reads only the name, the text before the first blank; what
  // follows the blanks is COMPACT or a CLASS for the new element.
  void readArguments(CommandRequest& request) override;
  bool askAboutRequiredAttributes(ElementNode* element, bool ask) override;

 private:
  void applyRest(const std::string& rest);
};
