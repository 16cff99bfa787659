/*
 * Makes the commands for naming an anchor, connecting a link and toggling images. A link row with
 * an argument makes its command at once; without one it shows a dialog and carries out the outcome
 * through sub-requests and calls on the view. The connect path passes its choice on through the
 * pending link start, which is set before ConnectLinkCommand is made. The dialog functions return
 * handled_command() when no further command is needed, and null after raising the out-of-memory
 * failure.
 */
#include "commands/html/html_link_rows.h"

#include <string>
#include <vector>

#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_link_dialog_answers.h"
#include "commands/html/link_commands.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "gui/builder/builder_library.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

namespace {

// The search climbs from the selection's node, so a caret deep inside an anchor's text counts too.
// A negative aId() answers false before any search.
bool selected_anchor(HtmlView& view) {
  DocNode* node = view.selection().node();
  return node && view.aId() >= 0 && view.findAncestorElement(node, view.aId()) != nullptr;
}

// Where no A may stand but a P may, the selection goes into a new P
// first, so that the link has a place.
void make_room_for_anchor(HtmlView& view) {
  if (selected_anchor(view) || view.canInsertQuietly(view.aId())) return;
  CommandRequest surround(cmd::kSurround);
  surround.setStringArg("P");
  send_html_sub_request(view, surround);
}

// The request is given the address of the local content, which stays alive until the sub-request
// has returned.
void select_anchor_content(HtmlView& view, DocNode* anchor) {
  DocLocation content(anchor, content_start(anchor), content_end(anchor));
  CommandRequest selecting(cmd::kSetSelection, &content);
  send_html_sub_request(view, selecting);
  view.redisplay();
}

void remove_anchor(HtmlView& view, DocNode* anchor) {
  view.beginUpdate();
  // selectNode makes the location cover the anchor element itself, so that remove has the element
  // as its selection and not a place inside it.
  DocLocation whole(anchor);
  whole.selectNode();
  view.setSelection(whole);
  CommandRequest remove(cmd::kRemove);
  // A refusal only beeps; the code still goes on to endUpdate, which has to match the beginUpdate
  // above.
  if (!send_html_sub_request(view, remove)) beep_refusal();
  view.redisplay();
  view.endUpdate(true);
}

EditCommand* link_name_dialog(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  LinkNameOutcome outcome =
      ask_link_name(builder_library(), all_link_anchor_names(&view), view.isUnnamedAnchor(view.selection().node()));
  switch (outcome.action) {
    case LinkNameAction::nameAnchor: {
      // The same number goes out again, now with a string, so the request takes the path with an
      // argument and no second dialog opens.
      CommandRequest again(call.request.commandNumber());
      again.setStringArg(outcome.name.c_str());
      send_html_sub_request(view, again);
      break;
    }
    case LinkNameAction::selectAnchor:
      // The outcome holds only an index, so the node is looked up here, and a null result leaves
      // the selection as it is.
      if (DocNode* anchor = link_anchor_by_index(outcome.anchorIndex, &view)) select_anchor_content(view, anchor);
      break;
    case LinkNameAction::removeAnchor:
      if (DocNode* anchor = link_anchor_by_index(outcome.anchorIndex, &view)) remove_anchor(view, anchor);
      break;
    case LinkNameAction::outOfMemory:
      raise_failure(&out_of_memory_failure());
      return nullptr;
    case LinkNameAction::nothing:
      break;
  }
  return handled_command();
}

EditCommand* link_target_dialog(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  LinkTargetProposal proposal;
  if (PendingLinkStart* start = pending_link_start()) {
    // The walk ends at the first index without a window. The index kept is the one that
    // link_document_by_index understands, which is also how the chosen document is found again
    // below.
    for (int i = 0; DocView* window = link_document_by_index(i); ++i) {
      // Windows are matched by the root of their document: the one sought shows the tree that
      // holds the pending start's node.
      if (!window->document() || window->document()->root() != DocLocation::rootOf(start->node())) continue;
      proposal.documentIndex = i;
      auto* html = dynamic_cast<HtmlView*>(window);
      DocNode* node = start->node();
      // The pending start may lie inside an anchor, so the search climbs to the A whose NAME is to
      // be proposed.
      if (html && node && html->aId() >= 0) node = html->findAncestorElement(node, html->aId());
      // The anchor's own name, unless an earlier anchor has the same NAME.
      const char* name = name_of_anchor(html, node);
      if (name && *name && link_anchor_by_name(name, window) == node) proposal.anchorName = name;
      break;
    }
  }
  // Both facts are taken before the dialog opens, and the decision about the P rests on them.
  LinkSelection selection{selected_anchor(view), view.canInsertQuietly(view.aId())};
  LinkTargetOutcome outcome =
      ask_link_target(builder_library(), all_link_document_names(), proposal,
                      [](int index) { return all_link_anchor_names(link_document_by_index(index)); }, selection);
  if (outcome.action == LinkTargetAction::outOfMemory) {
    raise_failure(&out_of_memory_failure());
    return nullptr;
  }
  if (outcome.action != LinkTargetAction::connect) return handled_command();
  DocView* target = link_document_by_index(outcome.documentIndex);
  // Only the index and the name came back, so the node is looked up now. If it is missing, the
  // request ends before the pending link start is changed.
  ElementNode* anchor = link_anchor_by_name(outcome.anchorName.c_str(), target);
  if (!anchor) return handled_command();
  DocLocation at(anchor);
  at.selectNode();
  set_pending_link_start(&at, target);
  // make_room_for_anchor tests the selection again itself, so a P is added only if it is still
  // needed at this point.
  if (outcome.surroundWithParagraph) make_room_for_anchor(view);
  return new ConnectLinkCommand(cmd::kConnectLink, &view);
}

}  // namespace

EditCommand* name_anchor_row(HtmlDispatchCall& call) {
  if (!call.hasArgument) return link_name_dialog(call);
  // The P is put in place before the command is made, so NameAnchorCommand starts from a selection
  // where the A has been given room.
  make_room_for_anchor(call.view);
  return new NameAnchorCommand(call.request.commandNumber(), &call.view);
}

EditCommand* connect_link_row(HtmlDispatchCall& call) {
  // With an argument the dialog is skipped and this function leaves the pending link start as it
  // stands.
  if (!call.hasArgument) return link_target_dialog(call);
  return new ConnectLinkCommand(call.request.commandNumber(), &call.view);
}

EditCommand* show_inline_images_row(HtmlDispatchCall& call) {
  return new ImageDisplayToggleCommand(call.request.commandNumber(), &call.view);
}
