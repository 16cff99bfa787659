/*
 * Sends two requests to the view as steps of one group: the new address, then the TARGET attribute
 * of the anchor.
 */
#include "commands/html/anchor_link_edit_command.h"

#include <utility>

#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_request_rewriting.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "views/html/html_view.h"

AnchorLinkEditCommand::AnchorLinkEditCommand(int16_t number, HtmlView* view, DocNode* anchor, std::string url,
                                             std::string target)
    : RequestGroupCommand(number, view), html_(view), anchor_(anchor), url_(std::move(url)),
      target_(std::move(target)) {}

void AnchorLinkEditCommand::doIt() {
  DocLocation before(html_->selection());
  runSteps([this] { return steps(); }, before);
}

bool AnchorLinkEditCommand::steps() {
  CommandRequest url(cmd::kEditUrl);
  url.setStringArg(url_.c_str());
  // If the address is refused, the target is not sent, and false goes back to runSteps.
  if (!send_html_sub_request(*html_, url)) return false;
  OneAttributeChange change{"TARGET", target_.c_str(), anchor_};
  // The request is given a pointer to change, so it must be sent while change is in scope.
  CommandRequest attribute(cmd::kChangeOneAttr, &change);
  return send_html_sub_request(*html_, attribute);
}
