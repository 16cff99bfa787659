#include "features/offers/offers.h"

#include "commands/html/html_command_dispatcher.h"
#include "commands/services/commands_services.h"
#include "document/command/command_dispatch.h"
#include "document/model/document.h"
#include "document/rules/rules_check_state.h"
#include "document/writer/doc_writer_html.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace offers {

bool offersEnabled() { return false; }

bool pdoAvailable(Document* document) {
  if (!offersEnabled() || !document || !document->rules()) return false;
  const EditableRules& rules = document->rules()->elementRules();
  const int element = rules.elementIndexByName("OM-PDO");
  // The rules must declare both the element and its attribute.
  return element >= 0 && rules.attributeIndexByName(element, "pdo") >= 0;
}

int pdoElementId(HtmlView& view) {
  if (!pdoAvailable(view.document())) return -1;
  return view.document()->rules()->elementRules().elementIndexByName("OM-PDO");
}

void refreshAllOffers(HtmlView&) {}

const char* offerSsiText(DocNode*) { return nullptr; }

void updatePdoMenuItems(HtmlView&) {}

PopupMenu* pdoPopupMenu(HtmlView&, DocNode*) { return nullptr; }

void canInsertPdo(HtmlView& view, RulesCheckState& elements) {
  const int element = pdoElementId(view);
  // The contains test keeps an element already listed from being added twice.
  if (element >= 0 && !elements.contains(element)) elements.addUnique(element, false, false);
}

EditCommand* makePdoCommand(HtmlDispatchCall&) { return handled_command(); }

void installOffers() {
  commands_services().htmlCommands.offer = makePdoCommand;
  offer_ssi_text_hook() = offerSsiText;
  html_view_hooks().refreshAllOffers = refreshAllOffers;
  html_view_hooks().pdoPopupMenu = pdoPopupMenu;
}

}  // namespace offers
