// HtmlSelectElementCommand: select-element in the HTML window.  The node
// the selection lies in must stand at least three levels down (a parent, a
// grandparent and a great-grandparent), so that BODY, HEAD, HTML and the
// root are never selected this way; otherwise the silent cancel failure.
#pragma once

#include "commands/caret/select_element_command.h"

class HtmlSelectElementCommand : public SelectElementCommand {
 public:
  using SelectElementCommand::SelectElementCommand;
  void doIt() override;
};
