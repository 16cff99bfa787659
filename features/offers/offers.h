// Digital offers on a page.
//
// An offer is kept, edited and checked by an outside offer library, which
// alone defines the offer's server-side-include form in a saved page; no
// such library exists on this system.  Offers are therefore never
// enabled: the comment pairs that hold them stay comments (and are saved
// back as they were), no element stands for an offer, and the offer
// requests (edit-pdo, insert-pdo) count as handled and do nothing.  What
// depends only on the rules (whether they define OM-PDO with `pdo`)
// still answers from them.
#pragma once

class Document;
class DocNode;
class EditCommand;
class HtmlView;
class PopupMenu;
class RulesCheckState;
struct HtmlDispatchCall;

namespace offers {

// Whether offer editing is on: never without the library.
bool offersEnabled();
// Offers are on and the document's rules define OM-PDO with `pdo`.
bool pdoAvailable(Document* document);
// The OM-PDO element id, -1 while offers are not available.
int pdoElementId(HtmlView& view);

// Turns the page's offer comment pairs into offer elements: none here.
void refreshAllOffers(HtmlView& view);
// The server-side-include text an offer element is saved as: none here,
// so the writer writes every node as it is.
const char* offerSsiText(DocNode* node);
// The offer items' states: nothing is set while offers are not available.
void updatePdoMenuItems(HtmlView& view);
// The offer element's context menu; null (the standard menu) otherwise.
PopupMenu* pdoPopupMenu(HtmlView& view, DocNode* node);
// Adds the offer element to an insertion set when offers are available.
void canInsertPdo(HtmlView& view, RulesCheckState& elements);
// The offer requests: handled, and nothing happens, while offers are not
// available.
EditCommand* makePdoCommand(HtmlDispatchCall& call);

// Fills the offer entries of the layers below with the above.
void installOffers();

}  // namespace offers
