/*
 * Turns the difference between two table property records, the wanted one sent with the request
 * and the current one read from the window, into replacement nodes for a table and its cells.
 * readArguments finds the table and the selected cell, then feeds cells to a Collector level by
 * level: column, row, cell, and last the TABLE element. The Collector leaves the document's nodes
 * alone; it sets attributes on copies, one for a cell however often it is touched, and hands them
 * over as old and new pairs. With no pair the command cancels.
 */
#include "features/tables/edit_table_command.h"

#include <strings.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/html_table_properties.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

// WIDTH as the page gives it: the number and its unit.
std::string with_unit(const TableText& number, const TableText& unit) {
  // Without a number the unit is dropped too, and set() then removes the attribute. The number 50
  // with the unit % gives 50%, 50 without a unit gives 50, and % alone gives an empty text.
  if (!number || number->empty()) return std::string();
  return *number + (unit ? *unit : std::string());
}

// The fields of one level of the record (column, row or cell).
struct Level {
  // A null member marks a field the level does not have, such as the height of a column; changed()
  // answers false for it, so apply passes over it.
  TablePropertyField element, bgcolor, valign, align, height, width, widthUnit;
};
constexpr Level kColumn = {&TableProperties::columnElement, &TableProperties::columnBgcolor,
                           &TableProperties::columnValign,  &TableProperties::columnAlign,
                           nullptr,                         &TableProperties::columnWidth,
                           &TableProperties::columnWidthUnit};
constexpr Level kRow = {&TableProperties::rowElement, &TableProperties::rowBgcolor, &TableProperties::rowValign,
                        &TableProperties::rowAlign,   &TableProperties::rowHeight,  nullptr,
                        nullptr};
constexpr Level kCell = {&TableProperties::cellElement, &TableProperties::cellBgcolor, &TableProperties::cellValign,
                         &TableProperties::cellAlign,   &TableProperties::cellHeight,  &TableProperties::cellWidth,
                         &TableProperties::cellWidthUnit};

// Collects the new node of each cell (and of the table) in the order they
// were first touched.
class Collector {
 public:
  // The null node makes the walker bind to the table at the view's selection. Both records are
  // kept by reference and must outlive the collector.
  Collector(HtmlView& view, const TableProperties& wanted, const TableProperties& now)
      : view_(view), table_(&view, nullptr), rules_(*view.document()->elementRules()), wanted_(wanted), now_(now) {}

  GraphicalTable& table() { return table_; }

  bool changed(TablePropertyField field) const { return field && table_text_changed(wanted_.*field, now_.*field); }

  // Sets (an empty text removes) the attribute of the new node.
  void set(DocNode* node, const char* name, const std::string& value) {
    auto* element = static_cast<ElementNode*>(node);
    // The index belongs to the node's own element, so it is looked up anew for each node. An
    // attribute the rules do not list for that element is passed over without a failure.
    int index = rules_.attributeIndexByName(node->elementId(), name);
    if (index < 0) return;
    element->setAttributeByIndex(index, rules_, value.empty() ? nullptr : value.c_str());
  }

  // The level's changed fields applied to the cell's new node.
  void apply(DocNode* cell, const Level& level) {
    Entry& entry = entryOf(cell);
    // Conversion comes before the attributes, so that this level's names are looked up under the
    // element the cell ends up with.
    if (changed(level.element)) convert(entry, wanted_.*level.element);
    auto setIf = [&](TablePropertyField field, const char* name) {
      if (!changed(field)) return;
      node(entry);
      const TableText& text = wanted_.*field;
      set(entry.node.get(), name, text ? *text : std::string());
    };
    setIf(level.bgcolor, "BGCOLOR");
    setIf(level.valign, "VALIGN");
    setIf(level.align, "ALIGN");
    setIf(level.height, "HEIGHT");
    // Number and unit share one attribute, so a change of either rewrites both: 50 whose unit
    // alone changes to % is written as 50%.
    if (level.width && (changed(level.width) || changed(level.widthUnit))) {
      node(entry);
      set(entry.node.get(), "WIDTH", with_unit(wanted_.*level.width, wanted_.*level.widthUnit));
    }
  }

  // A copy of the TABLE with the changed table values.
  void applyTable(DocNode* table) {
    if (!changed(&TableProperties::tableBgcolor) && !changed(&TableProperties::tableBorder) &&
        !changed(&TableProperties::tableWidth) && !changed(&TableProperties::tableWidthUnit))
      return;
    auto* copy = static_cast<ElementNode*>(new_element_node(*view_.document(), table->elementId()));
    // The entry owns the copy from here on; the raw pointer only borrows it for the calls below.
    Entry& entry = entries_.emplace_back(Entry{table, std::unique_ptr<DocNode>(copy)});
    copy->copyAttributesFrom(*static_cast<ElementNode*>(table));
    auto text = [&](TablePropertyField field) { return wanted_.*field ? *(wanted_.*field) : std::string(); };
    if (changed(&TableProperties::tableBgcolor)) set(copy, "BGCOLOR", text(&TableProperties::tableBgcolor));
    if (changed(&TableProperties::tableBorder)) set(copy, "BORDER", text(&TableProperties::tableBorder));
    if (changed(&TableProperties::tableWidth) || changed(&TableProperties::tableWidthUnit))
      set(copy, "WIDTH", with_unit(wanted_.tableWidth, wanted_.tableWidthUnit));
    (void)entry;
  }

  template <class Add>
  void handOver(Add add) {
    // release() passes ownership to the receiver. An entry may have no node, because apply makes
    // an entry for each cell it visits, even when none of the level's fields changed.
    for (Entry& entry : entries_)
      if (entry.node) add(entry.cell, entry.node.release());
  }

 private:
  struct Entry {
    DocNode* cell;
    std::unique_ptr<DocNode> node;
  };

  // Each cell has one entry, so the column, row and cell passes build on the same copy. The
  // reference holds only until another entry is added, since the vector may then move its
  // elements.
  Entry& entryOf(DocNode* cell) {
    for (Entry& entry : entries_)
      if (entry.cell == cell) return entry;
    return entries_.emplace_back(Entry{cell, nullptr});
  }

  // The entry's new node, a copy of the cell when it has none yet.
  DocNode* node(Entry& entry) {
    if (!entry.node) entry.node.reset(table_.newElementLike(entry.cell, -1));
    if (!entry.node) cancel();
    return entry.node.get();
  }

  // A cell of the other element (TD or TH) keeping the attributes.
  void convert(Entry& entry, const TableText& name) {
    if (!name) return;
    // Names other than TD and TH, compared without regard to case, leave this at -1 and the cell
    // keeps its element.
    int element = -1;
    if (strcasecmp(name->c_str(), "TD") == 0) element = view_.tdId();
    if (strcasecmp(name->c_str(), "TH") == 0) element = view_.thId();
    // Starting from the entry's own copy, when it has one, carries over what an earlier level has
    // set. That copy must live until the new node is made from it; the reset below then frees it.
    DocNode* current = entry.node ? entry.node.get() : entry.cell;
    if (element < 0 || element == current->elementId()) return;
    DocNode* made = table_.newElementLike(current, element);
    if (!made) cancel();
    entry.node.reset(made);
  }

  HtmlView& view_;
  GraphicalTable table_;
  BuilderAttributeRules rules_;
  const TableProperties& wanted_;
  const TableProperties& now_;
  std::vector<Entry> entries_;
};

}  // namespace

EditTableCommand::EditTableCommand(int16_t number, HtmlView* view) : NodeReplaceCommand(number, view), html_(view) {}

void EditTableCommand::readArguments(CommandRequest& request) {
  if (request.argType() != arg_kind::kPointer || !request.argPointer()) return cancel();
  // The pointer carries no type, so the sender must have put a TableProperties behind it. The
  // record is read only during this call.
  const auto& wanted = *static_cast<const TableProperties*>(request.argPointer());
  DocNode* node = html_->selection().node();
  DocNode* table = html_->findAncestorElement(node, html_->htmlElementId("TABLE"));
  if (!table) return cancel();
  std::optional<TableProperties> now = read_table_properties(*html_);
  if (!now) return cancel();
  copySelection();

  Collector collector(*html_, wanted, *now);
  GraphicalTable& walker = collector.table();
  DocNode* cell = walker.body() ? walker.cellOf(node) : nullptr;
  // gotoCell puts the walker on the selected cell, and its column and row are saved before the
  // loops below move the walker on. When there is no such cell, only the table's own values are
  // applied.
  if (cell && holds_attributes(cell) && walker.gotoCell(cell)) {
    const int32_t column = walker.columnStart();
    DocNode* row = walker.currentRow();
    // Cells are matched by the column they start in: one that starts a column earlier and spans
    // two covers this column but is left alone.
    for (DocNode* r = walker.firstRow(); r; r = walker.nextRow())
      for (DocNode* c = walker.firstCell(r); c; c = walker.nextCell())
        if (holds_attributes(c) && walker.columnStart() == column) collector.apply(c, kColumn);
    for (DocNode* c = walker.firstCell(row); c; c = walker.nextCell())
      if (holds_attributes(c)) collector.apply(c, kRow);
    // The cell level comes last and so wins. If the column's and the cell's BGCOLOR both changed,
    // the selected cell's copy first takes the column's colour and then its own.
    collector.apply(cell, kCell);
  }
  collector.applyTable(table);
  collector.handOver([&](DocNode* old, DocNode* replacement) { addPair(old, replacement); });
  // Nothing changed: no step to undo.
  if (pairs().empty()) return cancel();
}
