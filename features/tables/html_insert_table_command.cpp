/*
 * Builds a detached fragment holding a new table and leaves the caret in its first cell once the
 * fragment is in the document. buildFragment checks the rules, reads the request through
 * readRecord, has GraphicalTable create the table body, wraps it in a TABLE element unless one is
 * selected, and adds the caption. The members filled on the way carry state to the later calls:
 * afterInsert needs firstCell_, and makeMacroString writes out the sizes and texts that were read.
 */
#include "features/tables/html_insert_table_command.h"

#include <strings.h>

#include <algorithm>
#include <memory>

#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/html_table_properties.h"
#include "features/tables/table_element_set.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "styles/style_value.h"
#include "views/html/html_view.h"

namespace html_tables {

namespace {

void cancel() { raise_failure(&cancel_failure()); }

// An absent text and an empty one come out alike, and setTableAttributes skips both.
std::string text_of(const TableText& text) { return text ? *text : std::string(); }

// The editor's own table elements, looked up in the order the set wants:
// body, column-definitions container, column definition, rows container,
// row, cell.
const std::array<std::string, 6> kElements = {"NVTBody", "ColDefs", "ColDef", "Rows", "TR", "TD"};

// Puts the node at the start or the end of the container.
void put(Document& fragment, DocNode* container, DocNode* node, bool atEnd) {
  // Start and end of the location are equal, so the node goes in at a point and displaces nothing.
  const uint32_t at = atEnd ? content_span(container) : 0;
  DocLocation place(container, at, at);
  fragment.insertNodeAt(place, node);
}

}  // namespace

InsertTableCommand::InsertTableCommand(int16_t number, HtmlView* view) : SplitInsertCommand(number, view) {}

bool InsertTableCommand::readRecord(CommandRequest& request) {
  // A script's cursor takes precedence over a record. False with no failure pending means that the
  // request carried nothing usable; buildFragment turns that into a silent cancel, while a pending
  // failure is left to travel on.
  if (ArgCursor* cursor = request.argCursor()) {
    rows_ = cursor->getInt();
    if (failure_pending()) return false;
    columns_ = cursor->getInt();
    if (failure_pending()) return false;
    // The texts are positional and may stop early: with only "red" given, bgcolor_ is set while
    // width_ and border_ stay as they were.
    for (std::string* text : {&bgcolor_, &width_, &border_}) {
      if (cursor->atEnd()) break;
      const char* value = cursor->getString();
      if (failure_pending()) return false;
      *text = value ? value : "";
    }
    cursor->finish();
    return !failure_pending();
  }
  if (request.argType() != arg_kind::kPointer || !request.argPointer()) return false;
  const auto& record = *static_cast<const InsertTableRecord*>(request.argPointer());
  rows_ = record.rows;
  columns_ = record.columns;
  bgcolor_ = text_of(record.bgcolor);
  // Number and unit are joined into one attribute value: "50" and "%" give "50%". A unit without a
  // number gives an empty text, so no WIDTH is written.
  width_ = record.width && !record.width->empty() ? *record.width + text_of(record.widthUnit) : std::string();
  border_ = text_of(record.border);
  caption_ = text_of(record.captionPosition);
  return true;
}

void InsertTableCommand::setTableAttributes(ElementNode* table) {
  BuilderAttributeRules rules(*document()->elementRules());
  for (auto [name, value] : {std::pair{"BGCOLOR", &bgcolor_}, {"WIDTH", &width_}, {"BORDER", &border_}})
    if (!value->empty()) table->setAttribute(name, rules, value->c_str());
}

Document* InsertTableCommand::buildFragment(CommandRequest& request) {
  HtmlView& view = *htmlView();
  Document* doc = document();
  if (!doc || !doc->rules() || !doc->elementRules()) return nullptr;
  const int tableId = view.htmlElementId("TABLE");
  if (tableId < 0) return nullptr;
  TableElementSet set(doc->rules());
  if (!set.lookupNames(kElements)) return nullptr;
  DocNode* selected = view.selection().node();
  // True only when the selection's node is the TABLE itself; a caret inside one of its cells does
  // not count.
  const bool intoTable = selected && selected->isElement() && selected->elementId() == tableId;
  // Asked before the arguments are read, so a refused selection beeps and cancels whatever the
  // request holds.
  if (intoTable && view.canInsert(view.selection(), set.id(TableRole::Body), false) == 0) {
    beep_refusal();
    cancel();
    return nullptr;
  }
  if (!readRecord(request)) {
    if (!failure_pending()) cancel();
    return nullptr;
  }
  rows_ = std::max(rows_, 1);
  columns_ = std::max(columns_, 1);

  GraphicalTable table(&view, nullptr);
  std::unique_ptr<Document> fragment(table.create(columns_, rows_, StyleValue(), StyleValue(), set));
  if (!fragment) return nullptr;
  table.firstRow();
  // Points into the fragment's own tree, so it stays meaningful only as long as those nodes live;
  // afterInsert relies on it.
  firstCell_ = table.firstCell();

  DocNode* container = fragment->root();
  // For a selected TABLE the body stays bare at the fragment's root, and the colour, width and
  // border texts are not applied.
  if (!intoTable) {
    auto* element = static_cast<ElementNode*>(new_element_node(*doc, tableId));
    setTableAttributes(element);
    // The range covers the root's whole content, so the body ends up inside the new TABLE; from
    // here on the caption's container is that element, not the root.
    DocLocation whole(container, 0, content_span(container));
    fragment->surroundRange(whole, element);
    container = element;
  }
  const int captionId = view.htmlElementId("CAPTION");
  // Permission for a CAPTION is asked only for an existing TABLE. If the rules refuse it there,
  // the rows still go in, without a caption.
  const bool captionFits = !intoTable || (captionId >= 0 && view.canInsert(view.selection(), captionId, false) != 0);
  if (!caption_.empty() && captionId >= 0 && captionFits) {
    auto* caption = static_cast<ElementNode*>(new_element_node(*doc, captionId));
    BuilderAttributeRules rules(*doc->elementRules());
    caption->setAttribute("VALIGN", rules, caption_.c_str());
    // Below: the structure first, the caption after it.
    put(*fragment, container, caption, strcasecmp(caption_.c_str(), "BELOW") == 0);
  }
  // Ownership passes to the caller; the earlier returns hand back null, and the unique_ptr frees
  // nothing but a fragment not yet released.
  return fragment.release();
}

void InsertTableCommand::afterInsert(const DocLocation*) {
  // A first cell without a parent hangs in no tree, so the selection is then left as it is.
  if (firstCell_ && firstCell_->parent()) htmlView()->setSelection(DocLocation(firstCell_, 0, 0));
}

std::string InsertTableCommand::makeMacroString() {
  // The three texts are written even when empty, which keeps their positions: without a colour, a
  // width of "50%" still comes second, after "". The caption position is left out because
  // readRecord takes none from a script.
  return std::string("(") + commandName() + " " + std::to_string(rows_) + " " + std::to_string(columns_) + " \"" +
         escape_macro_string(bgcolor_.c_str()) + "\" \"" + escape_macro_string(width_.c_str()) + "\" \"" +
         escape_macro_string(border_.c_str()) + "\"\n)";
}

}  // namespace html_tables
