// The HTML window's context menu: up to three item tables chosen by what
// lies at the selection, around the standard editing and inspector lists.
// The first rule that matches decides:
//   1. a design-time control at or above the selection;
//   2. an image;
//   3. a form control (its properties item named after its kind);
//   4. an OBJECT at or above the selection;
//   5. an APPLET at or above the selection;
//   6. the offer element, with the offer editor's own menu;
//   7. lists, links and tables in their combinations;
//   8. otherwise the standard lists alone.
// A menu is made once per choice of tables and kept; the object and
// design-time-control menus are made anew each time.
#include <array>
#include <map>
#include <memory>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "gui/toolkit/popup_menu.h"
#include "h/command_numbers.h"
#include "views/docwindow/context_menu.h"
#include "views/html/html_view.h"

namespace {

constexpr PopupEntry kLink[] = {
    {"&Edit Linked Item", cmd::kFollowLinkEdit}, {"&View Linked Item", cmd::kFollowLinkView}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kImage[] = {
    {"&Edit Image File", cmd::kFollowLinkEdit}, {"&View Image File", cmd::kFollowLinkView}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kImageProperties[] = {{"Image &Properties...", cmd::kEditImageAttrs}, {nullptr, 0}};
constexpr PopupEntry kLinkAndList[] = {{"&Edit Linked Item", cmd::kFollowLinkEdit},
                                       {"&View Linked Item", cmd::kFollowLinkView},
                                       {"-", 0},
                                       {"<- Pro&mote", cmd::kListPromote},
                                       {"-> &Demote", cmd::kListDemote},
                                       {"-", 0},
                                       {nullptr, 0}};
constexpr PopupEntry kList[] = {
    {"<- Pro&mote", cmd::kListPromote}, {"-> &Demote", cmd::kListDemote}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kHeaderCell[] = {{"Change to &Header cell", cmd::kChangeTableCellType}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kDataCell[] = {{"Change to &Data cell", cmd::kChangeTableCellType}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kTableProperties[] = {{"Table &Properties...", cmd::kEditTable}, {nullptr, 0}};
constexpr PopupEntry kObjectMarkup[] = {{"Show Object &Markup", cmd::kShowObjectMarkup}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kObjectControl[] = {{"Show Active&X Control", cmd::kShowObjectMarkup}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kObjectProperties[] = {{"Object &Properties...", cmd::kEditObjectParams}, {nullptr, 0}};
constexpr PopupEntry kDesignTimeControl[] = {{"Delete &DTC", cmd::kClearDtcRunTimeText}, {"-", 0}, {nullptr, 0}};
constexpr PopupEntry kDesignTimeControlProperties[] = {{"DTC &Properties...", cmd::kEditDtcProperties},
                                                       {nullptr, 0}};
constexpr PopupEntry kAppletProperties[] = {{"Applet &Properties...", cmd::kEditAppletParams}, {nullptr, 0}};
constexpr PopupEntry kFormFieldProperties[] = {{"Form Field &Properties...", cmd::kEditInputAttrs}, {nullptr, 0}};

// The one node a range covers whole (an image selected by a click), else
// the selection's node.
DocNode* node_at(const DocLocation& selection) {
  if (selection.end() == selection.start() + 1) {
    DocNode* child = selection.firstChildInRange();
    if (child && child->index() == selection.start()) return child;
  }
  return selection.node();
}

}  // namespace

HtmlView::ContextTables HtmlView::contextTables() {
  DocNode* s = node_at(selection());
  if (hasDesignTimeControl()) return {kDesignTimeControl, nullptr, kDesignTimeControlProperties, true};
  if (isImageElement(s)) return {kImage, nullptr, kImageProperties, false};
  if (isFormControl(s)) return {nullptr, nullptr, kFormFieldProperties, false};
  if (DocNode* object = findAncestorElement(s, objectId()))
    return {isObjectShownAsControl(object) ? kObjectMarkup : kObjectControl, nullptr, kObjectProperties, true};
  if (findAncestorElement(s, appletId())) return {nullptr, nullptr, kAppletProperties, false};
  if (auto offerMenu = html_view_hooks().pdoPopupMenu)
    if (PopupMenu* own = offerMenu(*this, s)) return {nullptr, nullptr, nullptr, false, own};
  const int id = s && s->isElement() ? s->elementId() : -1;
  const bool list = (id >= 0 && (isListElementId(id) || isListItemId(id))) || nearestListItem(s) != nullptr;
  const bool link = linkAttributeOf(s).front() >= 0;
  const bool table = findAncestorElement(s, elementId(kTable)) != nullptr;
  DocNode* cell = nearestTableCell(s);
  const PopupEntry* cellType = !cell || isElement(cell, tdId()) ? kHeaderCell : kDataCell;
  ContextTables tables;
  if (list && link)
    tables.first = kLinkAndList;
  else if (list)
    tables.first = kList;
  else if (link)
    tables.first = kLink;
  if (!table) return tables;
  if (tables.first)
    tables.second = cellType;
  else
    tables.first = cellType;
  tables.third = kTableProperties;
  return tables;
}

PopupMenu* HtmlView::fillContextMenu(const DocLocation&) {
  if (!document()) return nullptr;
  const ContextTables tables = contextTables();
  PopupMenu* menu = nullptr;
  if (tables.own) {
    menu = tables.own;
  } else if (tables.madeEachTime) {
    transientMenu_.reset(make_popup_menu(win::HWND(), tables.first, tables.second, tables.third));
    menu = transientMenu_.get();
  } else {
    std::unique_ptr<PopupMenu>& kept = contextMenus_[{tables.first, tables.second, tables.third}];
    if (!kept) kept.reset(make_popup_menu(win::HWND(), tables.first, tables.second, tables.third));
    menu = kept.get();
  }
  if (tables.third == kFormFieldProperties)
    if (const char* text = formFieldMenuText(node_at(selection()))) menu->setEntryText(cmd::kEditInputAttrs, text);
  DocView::fillContextMenu(menu);
  return menu;
}

void HtmlView::runContextMenuEntry(PopupMenu* menu, int index) {
  if (menu) run_context_menu_item(*menu, index);
}
