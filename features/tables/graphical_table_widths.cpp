// Column widths of a table sized to its parent.  Each column starts from
// what its cells declare (pixels or a share of the available width, at
// least 50 pixels, never below its content); cells spanning several
// columns share their declared width over the columns still open; the
// rest of the width is shared over the open columns, a column whose
// content needs more than the share taking what it needs first.  A table
// that declares no width of its own is as wide as its content when that
// fits: each open column then takes the width its widest cell needs on
// one line, as browsers size such tables.
#include <algorithm>
#include <climits>
#include <memory>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "styles/style_kinds.h"
#include "styles/style_value.h"
#include "styles/table_body_value.h"
#include "styles/table_column_value.h"
#include "styles/table_units.h"
#include "views/docwindow/doc_view.h"

namespace {

// Space around a cell's content.
constexpr int32_t kCellInset = 4;
// The least width of a declared column and of a shared one.
constexpr int32_t kLeastDeclared = 50;
constexpr int32_t kLeastShare = 10;
// Each column of a nested table counts this wide.
constexpr int32_t kNestedColumn = 50;

struct Spanning {
  int32_t span = -1;
  int32_t value = 0;
};

struct Widths {
  std::vector<int32_t> content, natural, fixed, percent, result;
  std::vector<Spanning> spanFixed, spanPercent;
};

// The node when it lies below the top, else null.
DocNode* within(DocNode* node, const DocNode* top) {
  for (const DocNode* n = node; n; n = n->parent())
    if (n == top) return node == top ? nullptr : node;
  return nullptr;
}

// The open columns of a table sized to its content take their content's
// width on one line when, beside the columns already given, all of it
// fits; otherwise nothing changes and the rest is shared out.
bool fitContent(Widths& w, int64_t available) {
  int64_t used = 0;
  for (size_t i = 0; i < w.result.size(); ++i) used += w.result[i] ? w.result[i] : w.natural[i];
  if (used > available) return false;
  for (size_t i = 0; i < w.result.size(); ++i)
    if (w.result[i] == 0) w.result[i] = w.natural[i] > 0 ? w.natural[i] : kLeastShare;
  return true;
}

// The other row groups of the body's table (an HTML table's head, bodies
// and foot), which are drawn as one grid with it and share its columns.
std::vector<DocNode*> other_groups(DocNode* body) {
  std::vector<DocNode*> groups;
  auto grouped = [](const DocNode* n) {
    auto* value = dynamic_cast<TableBodyValue*>(n->formatValue());
    return value && value->group() != TableBodyValue::Group::None;
  };
  if (!body || !body->parent() || !grouped(body)) return groups;
  for (DocNode* n = body->parent()->firstVisibleChild(); n; n = n->nextVisibleSibling())
    if (n != body && grouped(n)) groups.push_back(n);
  return groups;
}

bool belongs_to(const DocNode* node, const Document* document) {
  while (node && node->parent()) node = node->parent();
  return document && node == document->root();
}

}  // namespace

std::optional<int32_t> GraphicalTable::layoutColumns(DocNode* node) {
  if (!getrc_bool("size_table_to_parent", true) || !view_ || !isGraphical()) return std::nullopt;
  if (!node) node = view_->selection().node();
  if (!belongs_to(node, view_->document())) return std::nullopt;
  DocNode* def = first_element_child(columnDefsElement());
  if (!def || !def->formatValue()) return std::nullopt;
  // The width of the table's column: the TABLE element around the body
  // (the body's own box is as wide as its columns, so it would only give
  // the last layout back).  An HTML table's WIDTH stands on that element
  // and overrides it.
  DocNode* around = body_->parent() ? body_->parent() : body_;
  const int32_t edges = view_->DocView::elementIndentWidth(around);
  const std::optional<StyleValue> declared = view_->elementWidthValue(around);
  int32_t available = edges;
  if (declared && declared->kind() == StyleKind::Percent)
    available = static_cast<int32_t>(std::clamp<double>(edges * declared->number() / 100, 0, INT32_MAX));
  else if (declared && declared->number() > 0)
    available = static_cast<int32_t>(std::clamp<double>(declared->number(), 0, INT32_MAX));
  return computeColumnWidths(available, !declared || declared->number() <= 0);
}

int32_t GraphicalTable::computeColumnWidths(int32_t available, bool toContent) {
  // The groups of one grid: their cells size the same columns.
  std::vector<std::unique_ptr<GraphicalTable>> others;
  int32_t n = columnCount();
  for (DocNode* group : other_groups(body_)) {
    others.push_back(std::make_unique<GraphicalTable>(document_, group));
    others.back()->view_ = view_;
    n = std::max(n, others.back()->columnCount());
  }
  if (n <= 0) return 0;
  const auto columns = static_cast<size_t>(n);
  Widths w;
  try {
    w.content.assign(columns, 0);
    w.natural.assign(columns, 0);
    w.fixed.assign(columns, 0);
    w.percent.assign(columns, 0);
    w.result.assign(columns, 0);
    w.spanFixed.assign(columns, {});
    w.spanPercent.assign(columns, {});
  } catch (const std::bad_alloc&) {
    raise_failure(&out_of_memory_failure());
    return 0;
  }
  const int64_t a = available;
  // Content minimums and declared widths, cell by cell in row order.
  std::vector<PlacedCell> cells;
  for (DocNode* row = firstRow(); row; row = nextRow())
    for (DocNode* cell = firstCell(row); cell; cell = nextCell()) cells.push_back({cell, position()});
  for (auto& other : others)
    for (DocNode* row = other->firstRow(); row; row = other->nextRow())
      for (DocNode* cell = other->firstCell(row); cell; cell = other->nextCell())
        cells.push_back({cell, other->position()});
  for (const PlacedCell& cell : cells) {
    if (cell.at.column < 0 || cell.at.column >= n) continue;
    if (cell.at.columnSpan != 1) continue;
    const auto at = static_cast<size_t>(cell.at.column);
    // Measured once: it walks the whole content of the cell.
    const int32_t width = cellContentWidth(cell.node);
    if (toContent) {
      const int32_t natural = std::max(naturalWidth()(view_, cell.node), width);
      if (natural > 0) w.natural[at] = std::max(w.natural[at], natural + kCellInset);
    }
    if (width <= 0) continue;
    // The last cell of the column in row order decides.
    w.content[at] = width + kCellInset;
  }
  for (const PlacedCell& cell : cells) {
    if (cell.at.column < 0 || cell.at.column >= n || !view_) continue;
    std::optional<StyleValue> declared = view_->elementWidthValue(cell.node);
    if (!declared || declared->number() == 0) continue;
    auto value = static_cast<int32_t>(std::clamp<double>(declared->number(), INT32_MIN, INT32_MAX));
    auto at = static_cast<size_t>(cell.at.column);
    bool one = cell.at.columnSpan == 1;
    if (declared->kind() == StyleKind::Pixels) {
      if (one)
        w.fixed[at] = value;
      else
        w.spanFixed[at] = {cell.at.columnSpan, value};
    } else if (declared->kind() == StyleKind::Percent) {
      if (one)
        w.percent[at] = value;
      else
        w.spanPercent[at] = {cell.at.columnSpan, value};
    }
  }
  for (size_t i = 0; i < columns; ++i) {
    int64_t e = a * w.percent[i] / 100;
    if (w.fixed[i] >= e)
      e = w.fixed[i];
    else if (e < kLeastDeclared)
      e = kLeastDeclared;
    if ((w.fixed[i] || w.percent[i]) && e < w.content[i]) e = w.content[i];
    w.result[i] = static_cast<int32_t>(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX));
  }
  for (size_t j = 0; j < columns; ++j) {
    const Spanning& fixed = w.spanFixed[j];
    const Spanning& share = w.spanPercent[j];
    bool useFixed = fixed.span > 0 && fixed.value != 0;
    Spanning s = useFixed ? fixed : share;
    if (s.span <= 0) continue;
    int64_t g = useFixed ? s.value : a * s.value / 100;
    size_t end = std::min(columns, j + static_cast<size_t>(s.span));
    int64_t open = 0;
    for (size_t k = j; k < end; ++k) {
      g -= w.result[k];
      if (w.result[k] == 0) ++open;
    }
    if (g <= 0 || open == 0) continue;
    auto each = static_cast<int32_t>(std::max<int64_t>(g / open, kLeastShare));
    for (size_t k = j; k < end; ++k)
      if (w.result[k] == 0) w.result[k] = each;
  }
  auto store = [&] {
    for (auto& other : others) other->storeWidths(w.result);
    return storeWidths(w.result);
  };
  if (toContent && fitContent(w, a)) return store();
  int64_t share = 0;
  for (;;) {
    int64_t open = 0, sum = 0;
    for (int32_t x : w.result) {
      sum += x;
      if (x == 0) ++open;
    }
    if (open == 0) break;
    share = std::max<int64_t>((a - sum) / open, kLeastShare);
    size_t wide = 0;
    while (wide < columns && !(w.result[wide] == 0 && w.content[wide] > share)) ++wide;
    if (wide == columns) break;
    w.result[wide] = w.content[wide];
  }
  for (int32_t& x : w.result)
    if (x == 0) x = static_cast<int32_t>(std::min<int64_t>(share, INT32_MAX));
  return store();
}

int32_t GraphicalTable::storeWidths(const std::vector<int32_t>& widths) {
  int64_t total = 0;
  size_t i = 0;
  for (int32_t x : widths) {
    total += x;
    if (DocNode* def = nthColumnDef(static_cast<int32_t>(i++)))
      if (auto* record = dynamic_cast<TableColumnValue*>(def->formatValue()))
        record->setColumnWidth(packLength(x, static_cast<int>(StyleKind::Pixels), false));
  }
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t GraphicalTable::cellContentWidth(DocNode* cell) {
  if (!cell || partRole(cell) != TableRole::Cell) return -1;
  // What is inside the cell: an element holds its characters itself (a
  // NUL in them standing for each child), so the cell's own characters
  // are its first content, then the nodes below it.
  int64_t widest = std::max<int64_t>(0, minimumWidth()(view_, cell));
  for (DocNode* n = cell->firstChild(); n;) {
    if (dynamic_cast<TableBodyValue*>(n->formatValue())) {
      GraphicalTable nested(document_, n);
      nested.view_ = view_;
      int32_t columns = nested.columnCount();
      widest = std::max<int64_t>(widest, nested.computeColumnWidths(
                                             static_cast<int32_t>(std::min<int64_t>(int64_t{kNestedColumn} * columns, INT32_MAX))));
      n = within(n->nextAfterSubtree(), cell);
      continue;
    }
    widest = std::max<int64_t>(widest, minimumWidth()(view_, n));
    n = n->nextInTreeWithin(cell);
  }
  return static_cast<int32_t>(std::min<int64_t>(widest, INT32_MAX));
}
