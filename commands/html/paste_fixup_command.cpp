/*
 * Makes room for a paste by sending editing requests until the rules accept it at the window's
 * selection. fixUp starts from the paste's target, alternates between asking, wrapping and
 * stepping out, and finally copies the window's selection back into the target, which is how the
 * paste learns where to go. The helpers work on the live selection, so each request moves the
 * place that the next question is about.
 */
#include "commands/html/paste_fixup_command.h"

#include <climits>

#include "commands/html/html_window_hooks.h"
#include "commands/html/pasted_content.h"
#include "commands/clipboard/paste_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/undo_history.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"
#include "views/window/selection_span.h"

namespace {

// The wrappers the paste may go into, in the order they are tried.
const char* const kWrappers[] = {"UL", "OL", "DL", "MENU", "P", "LI", "DIV"};
// The elements the caret never leaves to make room.
const char* const kNoWayOut[] = {"BODY", "TD", "TH"};

}  // namespace

// The paste is held by reference and its fragment is read anew at each step, so this object can be
// made before the paste has one.
PasteFixupCommand::PasteFixupCommand(PasteCommand& paste, DocView& view)
    : FixupGroupCommand(paste.commandNumber(), view),
      paste_(paste),
      rules_(view.document() ? view.document()->rules() : nullptr) {}

bool PasteFixupCommand::canPasteHere() {
  Document* pasted = paste_.pasteFragment();
  return pasted && view_.canPaste(view_.selection(), pasted, false) != 0;
}

bool PasteFixupCommand::canInsertHere(int element) {
  if (element < 0) return false;
  if (auto* html = dynamic_cast<HtmlView*>(&view_)) return html->canInsertQuietly(element);
  return view_.canInsert(view_.selection(), element, false) != 0;
}

bool PasteFixupCommand::insertWrapper() {
  EditableRules* rules = view_.document()->elementRules();
  Document* pasted = paste_.pasteFragment();
  if (!rules || !pasted) return false;
  for (const char* name : kWrappers) {
    int element = element_index_by_name(*rules, name);
    if (!canInsertHere(element) || !content_fits_inside(*pasted, element)) continue;
    // A request that fails returns false just like finding no wrapper, and fixUp then tries to
    // move out.
    return send(cmd::kInsertElement, name);
  }
  return false;
}

bool PasteFixupCommand::moveOut() {
  DocLocation& selection = view_.selection();
  DocNode* node = selection.node();
  DocNode* parent = node ? node->parent() : nullptr;
  if (!parent) return false;
  EditableRules* rules = view_.document()->elementRules();
  for (const char* name : kNoWayOut)
    if (rules && node->elementId() == element_index_by_name(*rules, name)) return false;
  // A selected range goes first, as any paste replaces it.
  if (!selection.isCaret() && !send(cmd::kClear, nullptr)) return false;
  // Read again because clearing may have changed where the selection stands; if it is no longer
  // directly below the same parent, the attempt ends.
  node = view_.selection().node();
  if (!node || node->parent() != parent) return false;
  return stepOutOf(node);
}

bool PasteFixupCommand::fixUp() {
  Document* pasted = paste_.pasteFragment();
  DocLocation* target = paste_.selectionLocation();
  if (!pasted || !target) return false;
  view_.setSelection(*target);
  if (!DocRootNode::isWritableAt(view_.selection())) return false;
  Document* doc = view_.document();
  // Skipped for a selection in the root itself and for an empty document.
  if (view_.selection().node()->parent() && !canPasteHere() && doc->root()->length() > 0 && !goIntoBody(html_body_element(&view_)))
    return false;
  // Each step out climbs one level, so the loop ends. From B inside P inside BODY, the caret can
  // leave B and then P; in BODY, moveOut returns false. An inserted wrapper ends the loop without
  // asking again.
  while (!canPasteHere()) {
    if (insertWrapper()) break;
    if (!moveOut()) return false;
  }
  target->assignFields(view_.selection());
  return true;
}
