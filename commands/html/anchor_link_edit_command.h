// AnchorLinkEditCommand: insert-anchor on a selected A.  The URL dialog's
// new address and target reach the anchor through edit-url and
// change-one-attr, sent as one request group: one undo step and one
// change for what the person did once.
#pragma once

#include <string>

#include "commands/core/request_group_command.h"

class DocNode;
class HtmlView;

class AnchorLinkEditCommand : public RequestGroupCommand {
 public:
  AnchorLinkEditCommand(int16_t number, HtmlView* view, DocNode* anchor, std::string url, std::string target);

  void doIt() override;

 private:
  bool steps();

  HtmlView* html_;
  DocNode* anchor_;
  std::string url_;
  std::string target_;
};
