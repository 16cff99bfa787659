/*
 * Works out a place or a cell from the current selection, has the element command base make the
 * exchange, and then sets the selection to suit the result. Each parseArguments saves the user's
 * selection before pointing the command elsewhere, and undo returns to that saved location. Where
 * a command opens an update or an edit around the base call, the failure handler closes it as
 * well.
 */
#include "commands/html/html_block_commands.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/markup_nodes.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

}  // namespace

// ---- ContainerParagraphCommand ----

ContainerParagraphCommand::ContainerParagraphCommand(int16_t number, HtmlView* view)
    : ElementCommand(number, view), html_(view) {}

ContainerParagraphCommand::~ContainerParagraphCommand() = default;

// The caret's node counts as the item, its parent as the list and the list's parent as the holder
// of the new P. A missing holder or a document without a P element refuses the command before
// anything is saved for the exchange.
void ContainerParagraphCommand::parseArguments(CommandRequest&) {
  if (!document() || html_->pId() < 0) return refuse();
  saved_ = std::make_unique<DocLocation>(html_->selection());
  DocNode* item = saved_->node();
  DocNode* list = item ? item->parent() : nullptr;
  DocNode* holder = list ? list->parent() : nullptr;
  if (!holder) return refuse();
  // With the list at index 3, going before gives place 3 and going after gives place 4. The same
  // value as start and end makes an empty place, so nothing is taken out.
  uint32_t at = list->index() + (commandNumber() == cmd::kGoToBeforeContainer ? 0 : 1);
  copyViewSelection();
  selection_->set(at, at, holder);
}

void ContainerParagraphCommand::newFragment() {
  // The base call comes first because the insertion below needs fragment_ and its root.
  ElementCommand::newFragment();
  DocLocation start(fragment_->root(), 0, 0);
  fragment_->insertNodeAt(start, new_element_node(*document(), html_->pId()));
}

void ContainerParagraphCommand::caretInParagraph() {
  // When the range holds no child, the search goes on from its start, so a collapsed selection_
  // can still lead to the paragraph.
  DocNode* paragraph = selection_->firstChildInRange();
  if (!paragraph) paragraph = selection_->node()->childAtOrAfter(selection_->start());
  if (!paragraph) return;
  html_->setSelection(DocLocation(paragraph, content_start(paragraph), content_start(paragraph)));
}

void ContainerParagraphCommand::doIt() {
  html_->beginUpdate();
  // If the base command fails, the handler ends the update, so beginUpdate does not stay without
  // its partner.
  catch_frame([&] { ElementCommand::doIt(); }, [&] { html_->endUpdate(false); });
  html_->endUpdate(false);
  caretInParagraph();
  html_->redisplay();
}

void ContainerParagraphCommand::undo() {
  html_->beginUpdate();
  catch_frame([&] { ElementCommand::undo(); }, [&] { html_->endUpdate(false); });
  html_->endUpdate(false);
  // The P that held the caret is out of the document now, so the caret needs the location saved
  // before the command.
  html_->setSelection(*saved_);
  html_->redisplay();
}

void ContainerParagraphCommand::redo() {
  html_->beginUpdate();
  catch_frame([&] { ElementCommand::redo(); }, [&] { html_->endUpdate(false); });
  html_->endUpdate(false);
  caretInParagraph();
  html_->redisplay();
}

// ---- InsertCaptionCommand ----

InsertCaptionCommand::InsertCaptionCommand(int16_t number, HtmlView* view)
    : ElementCommand(number, view), html_(view) {}

InsertCaptionCommand::~InsertCaptionCommand() = default;

void InsertCaptionCommand::parseArguments(CommandRequest&) {
  int tableId = html_->elementId(HtmlView::kTable);
  int captionId = html_->elementId(HtmlView::kCaption);
  // An id below 0 means the rules have no such element, and the search for a table is then
  // skipped.
  DocNode* table = tableId >= 0 ? html_->findAncestorElement(html_->selection().node(), tableId) : nullptr;
  if (!table || captionId < 0 || html_->tableCaption(table)) return refuse();
  saved_ = std::make_unique<DocLocation>(html_->selection());
  copyViewSelection();
  // The empty place at the start of the table's content makes the caption its first content.
  selection_->set(content_start(table), content_start(table), table);
}

void InsertCaptionCommand::newFragment() {
  ElementCommand::newFragment();
  caption_ = new_element_node(*document(), html_->elementId(HtmlView::kCaption));
  DocLocation start(fragment_->root(), 0, 0);
  fragment_->insertNodeAt(start, caption_);
}

// Doing, undoing and redoing all come through here, so the direction is read from the state on
// entry, before the base swap can change it.
void InsertCaptionCommand::swapFragment() {
  // Doing for the first time or redoing: the caption comes in.
  const bool inserting = state() == CommandState::NotDone || state() == CommandState::Undone;
  RulesCheckedView* v = view();
  v->beginEdit();
  catch_frame([&] { ElementCommand::swapFragment(); }, [&] { v->endEdit(); });
  v->endEdit();
  if (inserting)
    html_->setSelection(DocLocation(caption_, content_start(caption_), content_start(caption_)));
  else
    html_->setSelection(*saved_);
  html_->redisplay();
}

// ---- ChangeCellTypeCommand ----

ChangeCellTypeCommand::ChangeCellTypeCommand(int16_t number, HtmlView* view)
    : ChangeElementCommand(number, view), html_(view) {}

ChangeCellTypeCommand::~ChangeCellTypeCommand() = default;

void ChangeCellTypeCommand::parseArguments(CommandRequest& request) {
  saved_ = std::make_unique<DocLocation>(html_->selection());
  cell_ = html_->nearestTableCell(saved_->node());
  if (!cell_) return refuse();
  // The base changes the selected node: the cell, through a caret at its
  // start, whatever the selection is inside it.
  CommandRequest named(request);
  // The changes go to a copy, so the caller's request keeps its own argument. A TD asks for TH,
  // and a cell that is not a TD asks for TD.
  named.clearArgCursor();
  named.setStringArg(html_->isElement(cell_, html_->tdId()) ? "TH" : "TD");
  // The qualified call runs DocView's own version. The caret in the cell is temporary and is taken
  // back on both the failing and the normal path.
  html_->DocView::setSelection(DocLocation(cell_, 0, 0));
  catch_frame([&] { ChangeElementCommand::parseArguments(named); }, [&] { html_->DocView::setSelection(*saved_); });
  html_->DocView::setSelection(*saved_);
}

// The call is written without an argument because the new type follows from the cell found when it
// runs.
std::string ChangeCellTypeCommand::makeMacroString() { return format_command_call(commandName(), nullptr, false); }

// The caret stays where it was: in the new cell when it stood in the
// cell's own text.
void ChangeCellTypeCommand::selectInCell() {
  // A location in cell_ itself would name the node that was exchanged, so its offsets move to the
  // selected node: 2 to 5 in the old cell becomes 2 to 5 in the new one.
  if (saved_->node() == cell_ && newNode() && selectedNode() != cell_)
    html_->setSelection(DocLocation(selectedNode(), saved_->start(), saved_->end()));
  else
    html_->setSelection(*saved_);
}

void ChangeCellTypeCommand::doIt() {
  ChangeElementCommand::doIt();
  selectInCell();
}

void ChangeCellTypeCommand::undo() {
  ChangeElementCommand::undo();
  html_->setSelection(*saved_);
}

void ChangeCellTypeCommand::redo() {
  ChangeElementCommand::redo();
  selectInCell();
}
