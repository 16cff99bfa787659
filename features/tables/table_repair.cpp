/*
 * Turns the tables of an HTML page into regular grids that the graphical table code can use.
 * repairDocumentTables walks the document, wraps stray TR runs in a body and repairs each table it
 * meets. TableRepair first secures a rows container, then measures the width, and only after that
 * places cells, fills gaps and adds column definitions. Failures stay pending, so steps that build
 * on an insertion check for one first. A flag shared by the whole file records whether a column
 * span was cut.
 */
#include "features/tables/table_repair.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_tree.h"
#include "features/tables/table_walker.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/xml_str.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

// Only fixRow sets this. Single repairs leave it standing until someone clears it, while a repair
// of the whole document clears it at the start.
bool tables_changed = false;

// The widest span HTML's table processing allows, and the most grid
// positions a repaired table may have.
constexpr int64_t kMostColumnSpan = 1000;
constexpr int64_t kMostPositions = 1000000;

// Without a document or rules the answer is -1, which is() matches with no node.
int element_named(const DocView& window, const char* name) {
  const Document* document = window.document();
  if (!document || !document->rules()) return -1;
  return document->rules()->elementRules().elementIndexByName(name);
}

bool is(const DocNode* node, int element) { return node && element >= 0 && node->isElement() && node->elementId() == element; }

bool is_interstitial(const DocNode* node) {
  return node->nodeKind() == NodeKind::Comment || node->nodeKind() == NodeKind::ProcessingInstruction;
}

// A decimal attribute read saturating at `limit`; a text that is no
// number reads as 0, an absent one as the fallback.
int64_t number_of(const TableWalker& walker, const char* name, const DocNode* node, int64_t fallback, int64_t limit) {
  const char* text = walker.getAttribute(name, node, nullptr);
  if (!text) return fallback;
  while (isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t n = 0;
  // Holding n at the limit on each digit keeps the next n * 10 + 9 well inside 64 bits. Reading
  // stops at the first character that is no digit, so "12px" gives 12.
  for (; isdigit(static_cast<unsigned char>(*text)); ++text) n = std::min(n * 10 + (*text - '0'), limit);
  return negative ? -n : n;
}

// Zero, negative and unreadable spans count as 1, so each cell takes up at least one position.
int64_t span_of(const TableWalker& walker, const char* name, const DocNode* node, int64_t limit) {
  return std::max<int64_t>(number_of(walker, name, node, 1, limit), 1);
}

void set_number(TableWalker& walker, DocNode* node, const char* name, int64_t value) {
  walker.setAttribute(node, name, std::to_string(value).c_str(), true);
}

// The span written when it is 2 or more, else taken away.
void set_span(TableWalker& walker, DocNode* node, const char* name, int64_t span) {
  if (span >= 2)
    set_number(walker, node, name, span);
  else
    walker.setAttribute(node, name, nullptr, true);
}

// The run of `element` children of the parent from the first one, through
// comments and processing instructions between them; false when the
// parent has none.
bool row_run(DocNode* parent, int element, DocLocation& run) {
  DocNode* first = parent->firstChild();
  while (first && !is(first, element)) first = first->next();
  if (!first) return false;
  // Only a matching element moves the end, so trailing comments stay outside. For TR, comment, TR,
  // comment the run covers the first three children.
  DocNode* last = first;
  for (DocNode* n = first->next(); n && (is(n, element) || is_interstitial(n)); n = n->next())
    if (is(n, element)) last = n;
  run.set(first->index(), last->index() + 1, parent);
  return true;
}

DocNode* new_element(DocView& window, int element) {
  DocNode* node = new_element_node(*window.document(), element);
  raise_if_null(node);
  return node;
}

// Inserts the node at the location; it is deleted when that fails.
void insert(DocView& window, DocLocation at, DocNode* node) {
  catch_frame([&] { window.insertNodeAt(at, node); },
              [&] {
                // A failure may come after the node has entered the tree, which then owns it; only
                // a node still detached may be deleted here.
                if (node->isDetached()) delete node;
              });
}

DocNode* surround(DocView& window, DocLocation& run, int element) {
  DocNode* wrapper = new_element(window, element);
  if (!wrapper) return nullptr;
  DocNode* made = nullptr;
  catch_frame(
      [&] {
        window.wrapRangeWithNode(run, wrapper);
        // Set only once the wrap has gone through, so a failed wrap answers null and not a deleted
        // wrapper.
        made = wrapper;
      },
      [&] {
        if (wrapper->isDetached()) delete wrapper;
      });
  return made;
}

// One table's grid while its cells are fixed.
class TableRepair {
 public:
  TableRepair(DocView& window, const TableElementSet& set, DocNode* table)
      : window_(window), set_(set), table_(table), attributes_(nullptr, window.document()) {}

  void run();

 private:
  bool readOccupancy();
  void fixCells();
  void fixRow(size_t i);
  void fillGaps(size_t i);
  void makeColumnDefinitions();
  // Positions are stored row by row: with a width of 4, row 2 and column 1 is index 9. Usable only
  // after readOccupancy has set width_ and sized the grid.
  DocNode*& at(size_t row, int64_t column) { return grid_[row * static_cast<size_t>(width_) + static_cast<size_t>(column)]; }

  DocView& window_;
  const TableElementSet& set_;
  DocNode* table_;
  TableWalker attributes_;
  DocNode* rowsContainer_ = nullptr;
  std::vector<DocNode*> rows_;
  // Columns claimed in each row, including those reached by a ROWSPAN from above.
  std::vector<int64_t> occupancy_;
  // The cell covering each position, null while it is free. A spanning cell appears at every
  // position it covers.
  std::vector<DocNode*> grid_;
  int64_t width_ = 0;
};

void TableRepair::run() {
  const int rowsType = set_.id(TableRole::Rows);
  for (DocNode* c = table_->firstChild(); c && !rowsContainer_; c = c->next())
    if (is(c, rowsType)) rowsContainer_ = c;
  if (!rowsContainer_) {
    DocLocation run;
    if (!row_run(table_, element_named(window_, "TR"), run)) return;
    rowsContainer_ = surround(window_, run, rowsType);
    if (!rowsContainer_) return;
  }
  std::vector<DocNode*> elements;
  for (DocNode* c = first_element_child(rowsContainer_); c; c = next_element_sibling(c)) elements.push_back(c);
  // A lone empty row would give a width of 0 and end the repair, so it gets one cell first.
  if (elements.size() == 1 && !first_element_child(elements[0]))
    insert(window_, DocLocation(elements[0], 0, 0), new_element(window_, set_.id(TableRole::Cell)));
  if (failure_pending()) return;
  for (DocNode* c : elements)
    if (is(c, set_.id(TableRole::Row))) rows_.push_back(c);
  // Measuring changes nothing in the tree, so a table refused here keeps its cells and spans as
  // they were. The empty test also protects the search for the maximum in readOccupancy.
  if (rows_.empty() || !readOccupancy()) return;
  catch_frame([&] {
    fixCells();
    makeColumnDefinitions();
  });
  if (failure_pending()) return;
  // The range holds just the table within its parent; it is built after the changes and refreshed
  // only when none of them failed.
  DocLocation whole(table_->parent(), table_->index(), table_->index() + 1);
  catch_frame([&] { window_.refreshFormatsInRange(whole); });
}

// Every child of a row must be a cell; the widest occupancy is the
// table's width.  False (nothing more to do) for anything else and for
// absurd spans.
bool TableRepair::readOccupancy() {
  occupancy_.assign(rows_.size(), 0);
  for (size_t i = 0; i < rows_.size(); ++i)
    for (DocNode* cell = first_element_child(rows_[i]); cell; cell = next_element_sibling(cell)) {
      // A cell is known by its NVTABLE value and not by its element type.
      const char* role = attributes_.getAttribute("NVTABLE", cell, nullptr);
      if (!role || !ansi_equal_nocase(role, "TBLCELL")) return false;
      int64_t columns = span_of(attributes_, "COLSPAN", cell, INT32_MAX);
      if (columns > kMostColumnSpan) return false;
      int64_t rows = span_of(attributes_, "ROWSPAN", cell, INT32_MAX);
      // The span is cut to the rows that remain: ROWSPAN 5 in row 2 of 4 becomes 2 and counts for
      // rows 2 and 3.
      size_t end = i + static_cast<size_t>(std::min<int64_t>(rows, static_cast<int64_t>(rows_.size() - i)));
      for (size_t r = i; r < end; ++r) occupancy_[r] += columns;
    }
  // If row 0 holds a COLSPAN 2 cell and a ROWSPAN 2 cell, and row 1 two plain cells, both rows
  // claim 3 columns and the width is 3.
  width_ = *std::max_element(occupancy_.begin(), occupancy_.end());
  if (width_ <= 0) return false;
  // Checked before the grid is allocated; 1000 rows by 1000 columns still passes.
  if (static_cast<int64_t>(rows_.size()) * width_ > kMostPositions) return false;
  grid_.assign(rows_.size() * static_cast<size_t>(width_), nullptr);
  return true;
}

// Rows must go from top to bottom, because fixRow marks the positions its spans take in later
// rows. Gaps in a row are known only once its own cells are placed.
void TableRepair::fixCells() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    fixRow(i);
    fillGaps(i);
  }
}

void TableRepair::fixRow(size_t i) {
  const auto rowCount = static_cast<int64_t>(rows_.size());
  // The cursor skips positions taken from above or by earlier cells, but stops at the last column
  // even when that is taken, so it never leaves the grid.
  int64_t cursor = 0;
  for (DocNode* cell = first_element_child(rows_[i]); cell; cell = next_element_sibling(cell)) {
    while (cursor < width_ - 1 && at(i, cursor)) ++cursor;
    // COLSTART counts from 1, the grid from 0.
    set_number(attributes_, cell, "COLSTART", cursor + 1);
    int64_t rows = span_of(attributes_, "ROWSPAN", cell, INT32_MAX);
    rows = std::min(rows, rowCount - static_cast<int64_t>(i));
    set_span(attributes_, cell, "ROWSPAN", rows);
    int64_t free = 0;
    while (cursor + free < width_ && !at(i, cursor + free)) ++free;
    free = std::max<int64_t>(free, 1);
    int64_t columns = span_of(attributes_, "COLSPAN", cell, INT32_MAX);
    // With width 4 and column 2 held from above, a COLSPAN 3 cell at column 0 has room for 2 and
    // is cut to 2. The width stays as measured, so the column left over becomes a gap for
    // fillGaps.
    if (columns > free) {
      for (size_t r = i; r < i + static_cast<size_t>(rows); ++r) occupancy_[r] -= columns - free;
      columns = free;
      tables_changed = true;
    }
    set_span(attributes_, cell, "COLSPAN", columns);
    // Looking for room in row i alone is enough: a span from a higher row that reaches row r has
    // passed through row i too.
    for (size_t r = i; r < i + static_cast<size_t>(rows); ++r)
      for (int64_t c = cursor; c < std::min(cursor + columns, width_); ++c) at(r, c) = cell;
  }
}

// Each run of empty positions of row i becomes one new empty TD.
void TableRepair::fillGaps(size_t i) {
  const int td = element_named(window_, "TD");
  for (int64_t e = 0; e < width_;) {
    if (at(i, e)) {
      ++e;
      continue;
    }
    int64_t n = 0;
    while (e + n < width_ && !at(i, e + n)) ++n;
    DocNode* cell = new_element(window_, td);
    if (!cell) return;
    if (n > 1) set_number(attributes_, cell, "COLSPAN", n);
    set_number(attributes_, cell, "COLSTART", e + 1);
    // The new cell goes after the nearest cell on its left that belongs to this row. A cell
    // hanging in from above has another parent, so its index means nothing here; with none of its
    // own to the left, the new cell becomes the row's first child.
    DocNode* left = nullptr;
    for (int64_t c = e - 1; c >= 0 && !left; --c)
      if (at(i, c) && at(i, c)->parent() == rows_[i]) left = at(i, c);
    uint32_t index = left ? left->index() + 1 : 0;
    insert(window_, DocLocation(rows_[i], index, index), cell);
    if (failure_pending()) return;
    // Marking the last position is enough, because the scan moves on past the run and the search
    // to the left for a later gap starts just beyond it.
    at(i, e + n - 1) = cell;
    e += n;
  }
}

void TableRepair::makeColumnDefinitions() {
  const int defsType = set_.id(TableRole::ColumnDefs);
  DocNode* first = first_element_child(table_);
  // An existing container is kept as it is, however many definitions it holds.
  if (is(first, defsType)) return;
  DocNode* defs = new_element(window_, defsType);
  if (!defs) return;
  // Placing the container before the first element makes it the one the test above finds, so a
  // second repair adds no other.
  uint32_t index = first ? first->index() : content_span(table_);
  insert(window_, DocLocation(table_, index, index), defs);
  if (failure_pending()) return;
  for (int64_t c = 0; c < width_; ++c) {
    DocNode* def = new_element(window_, set_.id(TableRole::ColumnDef));
    if (!def) return;
    // The end is read again for each definition, so each goes in after the one before.
    insert(window_, DocLocation(defs, content_span(defs), content_span(defs)), def);
    if (failure_pending()) return;
  }
}

}  // namespace

bool tables_changed_by_repair() { return tables_changed; }
void clear_tables_changed_by_repair() { tables_changed = false; }

namespace {

// The element types a walk for stray rows asks about at every node, looked
// up once per walk.
struct StrayRowTypes {
  explicit StrayRowTypes(const DocView& window)
      : row(element_named(window, "TR")), rows(element_named(window, "ROWS")), body(element_named(window, "NVTBODY")) {}
  int row, rows, body;
};

DocNode* wrap_stray_rows(DocView& window, DocNode* node, const StrayRowTypes& types) {
  DocNode* parent = node ? node->parent() : nullptr;
  if (!is(node, types.row) || !parent || is(parent, types.rows)) return node;
  // Rows wrapped in a body no set knows would not be repaired, and the
  // walk would meet and wrap them again.
  TableElementSet* set = nullptr;
  for (TableElementSet* s : window.tableSets())
    if (s->id(TableRole::Body) == types.body) set = s;
  // Rows directly inside a body are left to TableRepair::run, which puts them into a rows
  // container.
  if (!set || is(parent, types.body)) return node;
  DocLocation run;
  // The run starts at the parent's first TR, not at the node given. A walk in document order meets
  // the runs in that same order.
  if (!row_run(parent, types.row, run)) return node;
  DocNode* made = surround(window, run, types.body);
  // Answering the new body lets the caller repair it at once and go on into its rows.
  return made ? made : node;
}

}  // namespace

DocNode* wrapStrayRows(DocView& window, DocNode* node) { return wrap_stray_rows(window, node, StrayRowTypes(window)); }

void repairTable(DocView& window, DocNode* node) {
  if (!node || !window.isTableElement(node)) return;
  const TableElementSet* set = window.tableSetForNode(node);
  if (!set) return;
  TableRepair(window, *set, node).run();
}

bool repairDocumentTables(DocView& window) {
  // Clearing first makes the answer speak for this pass alone.
  clear_tables_changed_by_repair();
  Document* document = window.document();
  if (!document) return false;
  window.beginBusy();
  window.beginUpdate();
  window.holdRedraw();
  catch_frame([&] {
    const StrayRowTypes types(window);
    DocNode* root = document->root();
    // The step starts from whatever n has become, so after a wrap the walk enters the new body and
    // also reaches tables nested in its cells.
    for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
      n = wrap_stray_rows(window, n, types);
      if (window.isTableElement(n)) repairTable(window, n);
    }
  });
  // The failure is set aside so that the three closing calls, in reverse order of the opening
  // ones, run without one pending. It is raised again once the window is restored.
  AppFail* failed = detach_pending_failure();
  window.releaseRedraw(true);
  window.endUpdate(true);
  window.endBusy();
  if (failed) raise_failure(failed);
  return tables_changed_by_repair();
}

DocNode* repairAndFormatTable(DocView& window, DocNode* node, Document** out, bool raise) {
  repairTable(window, node);
  if (failure_pending()) return nullptr;
  // The qualified name calls DocView's own version, even for a window whose class overrides it.
  return window.DocView::formatTableAtSelection(node, out, raise);
}
