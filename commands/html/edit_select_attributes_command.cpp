/*
 * Recasts a change to a list control as a paste over it: the document built by the dialog becomes
 * the paste fragment, and the selection is set to cover exactly the old SELECT. The inherited
 * paste code can then do the exchange.
 */
#include "commands/html/edit_select_attributes_command.h"

#include "commands/html/html_attribute_command.h"
#include "commands/html/html_property_dialogs.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

EditSelectAttributesCommand::EditSelectAttributesCommand(int16_t number, HtmlView* view)
    : PasteCommand(number, view), htmlView_(view) {}

EditSelectAttributesCommand::~EditSelectAttributesCommand() = default;

void EditSelectAttributesCommand::readArguments(CommandRequest& request) {
  auto refuse = [] { raise_failure(&cancel_failure()); };
  auto* dialog = request.argType() == arg_kind::kPointer ? static_cast<ListPropertiesDialog*>(request.argPointer())
                                                           : nullptr;
  if (!dialog) return refuse();
  HtmlView& view = *htmlView_;
  DocNode* select = view.findAncestorElement(html_selected_node(view.selection()), view.selectId());
  // A parent is required because the range to replace is expressed as offsets in it.
  if (!select || !select->parent()) return refuse();
  Document* built = dialog->buildSelect();
  if (!built) return refuse();
  // Handed over before the cursor is finished, so the built document already belongs to the paste
  // when that step fails.
  setPasteFragment(built, true);
  if (ArgCursor* cursor = request.argCursor()) {
    cursor->finish();
    if (failure_pending()) return;
  }
  delete selection_;
  selection_ = nullptr;
  // Covers the one child: a SELECT at index 3 gives the range 3 to 4 in its parent.
  selection_ = new DocLocation(select->parent(), select->index(), select->index() + 1);
  newFragment();
}
