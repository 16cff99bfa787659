/*
 * Keeps the chain of ancestors of the selected node as a list of entries and paints it, either as
 * one row of markers or as indented, wrapped lines. A selection change leads to rebuild, which
 * compares the new chain with the kept entries and remakes those from the first difference on.
 * Content height, line positions and the invalidated area all come from the line count stored in
 * each entry, so a change of label, width or mode has to count the lines again. Entries point to
 * nodes without owning them.
 */
#include "views/docwindow/ancestry_bar.h"

#include <algorithm>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/command/input_event.h"
#include "document/tree/marked_section_node.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/window_state.h"
#include "sgml/compiled_rules.h"
#include "styles/font_cache.h"
#include "views/docwindow/doc_view.h"

namespace {

bool is_marker_node(const DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::MarkedSection:
    case NodeKind::TablePart:
      return true;
    default:
      return false;
  }
}

bool hidden(const DocNode* node) { return node->hasFlag(node_flag::kShownReplaced); }

// The ancestor of the node at the depth (the node itself at its own).
DocNode* ancestor_at(DocNode* node, uint32_t depth) {
  // The caller must pass a node. A depth at or below the node's own place answers the node itself.
  uint32_t d = node->depth();
  while (node && d > depth) {
    node = node->parent();
    --d;
  }
  return node;
}

// Without a device context only the font cache is switched, which is enough for measuring with
// char_width. Drawing needs the call with the context as well.
void select_default_font(win::HDC dc) {
  FontCache* fonts = font_cache();
  if (!fonts) return;
  fonts->selectDefaultFont();
  if (dc) win::select_object(dc, fonts->currentFontHandle());
}

// Measures in the cache's current font, so select_default_font has to come first. Without a cache
// each character counts as 8.
int char_width(unsigned char c) {
  FontCache* fonts = font_cache();
  return fonts ? fonts->charWidth(c) : 8;
}

}  // namespace

AncestryBar::AncestryBar(ViewFrame* frame, RulesCheckedView* document)
    : DocPaneWindow(frame, document), oneLine_(getrc_bool("one_line_context_view", false)) {
  setControlId(kPaneId);
}

std::string AncestryBar::displayName(const DocNode* node) const {
  // Names come from DocView, so a pane attached to another kind of view shows empty ones.
  auto* window = dynamic_cast<DocView*>(document());
  if (!node || !is_marker_node(node) || !window) return {};
  return window->elementDisplayName(node);
}

std::string AncestryBar::labelOf(const DocNode* node) const {
  Document* doc = document() ? document()->document() : nullptr;
  if (!node || !doc) return {};
  switch (node->nodeKind()) {
    case NodeKind::Element:
    case NodeKind::TablePart:
      // Attributes can't be put into text without the document's compiled rules, so the label
      // stays empty then.
      if (!doc->rules()) return {};
      return static_cast<const ElementNode*>(node)->attributesText(BuilderAttributeRules(doc->rules()->elementRules()));
    case NodeKind::MarkedSection:
      return static_cast<const MarkedSectionNode*>(node)->describe(doc->parameterEntities(), '%', ';');
    default:
      return {};
  }
}

int AncestryBar::layoutWidth() const { return std::max(width(), kMinimumWidth); }

int32_t AncestryBar::totalLines() const {
  if (oneLine_) return 1;
  int32_t lines = 0;
  for (const Entry& e : entries_) lines += e.lines;
  // An empty chain still counts as one line, so the content height doesn't drop below 18.
  return std::max(lines, 1);
}

int32_t AncestryBar::contentHeight() { return totalLines() * kLineHeight; }

// ---- line breaking ----

std::vector<size_t> AncestryBar::lineStarts(const DocNode* node, const std::string& label, int room) {
  std::vector<size_t> starts{0};
  if (label.empty()) return starts;
  select_default_font(win::HDC());
  bool markedSection = node && node->nodeKind() == NodeKind::MarkedSection;
  int x = 0;
  // Quotes are counted over the whole label; an even count means a value has just been closed.
  // With 8 per character and room 60, a="1" b="2" passes the room at its second equals sign (64),
  // so the second line starts at offset 5, just after the first value.
  int quotes = 0;
  size_t lastBreak = 0;  // offset just after the last break point of the line
  for (size_t i = 0; i < label.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(label[i]);
    x += char_width(c);
    // A break is made only at a point later than the current line's start. A single value wider
    // than the room therefore runs over instead of giving an empty line.
    if (x > room && lastBreak > starts.back()) {
      starts.push_back(lastBreak);
      x = 0;
      // The characters since the break now belong to the new line, so their width is summed again,
      // up to and including the current one.
      for (size_t j = lastBreak; j <= i; ++j) x += char_width(static_cast<unsigned char>(label[j]));
    }
    if (markedSection ? c == ' ' : (c == '"' && ++quotes % 2 == 0)) lastBreak = i + 1;
  }
  return starts;
}

int32_t AncestryBar::linesFor(const DocNode* node, const std::string& label, int depth, int width) {
  std::string name = displayName(node);
  // Must stay the same formula as in paintMultiLine, or the lines painted would differ from the
  // lines counted. At depth 3, width 400 and a tag of 60 the room is 400 + 15 - 45 - 60 = 310.
  int room = width + kIndent - depth * kIndent - tagWidth(name.c_str(), true);
  return static_cast<int32_t>(lineStarts(node, label, room).size());
}

// ---- the chain ----

void AncestryBar::recomputeLongest() {
  longest_ = 0;
  for (const Entry& e : entries_) longest_ = std::max(longest_, e.label.size());
}

void AncestryBar::rebuild() {
  Document* doc = document() ? document()->document() : nullptr;
  // A pane that isn't visible drops its chain rather than following the selection, so no old node
  // pointers stay behind.
  if (!handle() || !win::is_window_visible(handle()) || !doc) {
    entries_.clear();
    lastFirst_ = 0;
    return;
  }
  DocNode* s = document()->selection().node();
  uint32_t d = s ? s->depth() : 0;
  size_t count = entries_.size();
  // Only levels present in both chains can be compared. With four entries and a new node at depth
  // 3 that shares two ancestors, first starts at 3 and falls to 2; entries 0 and 1 stay and one
  // new entry is made.
  size_t first = std::min<size_t>(d, count);
  for (size_t i = 0; i < first; ++i) {
    DocNode* a = ancestor_at(s, static_cast<uint32_t>(i + 1));
    // A hidden level matches any entry without a node, since both show as a blank line.
    bool same = hidden(a) ? entries_[i].node == nullptr : entries_[i].node == a;
    if (!same) {
      first = i;
      break;
    }
  }
  lastFirst_ = first;
  // Both lengths must agree: when the selection moves up to an ancestor, first equals d but the
  // surplus entries still have to go.
  if (first == d && d == count) return;
  // Lines above the first change keep their place.
  int32_t linesBefore = 0;
  if (!oneLine_)
    for (size_t i = 0; i < first; ++i) linesBefore += entries_[i].lines;
  entries_.resize(first);
  for (uint32_t depth = static_cast<uint32_t>(first) + 1; depth <= d; ++depth) {
    DocNode* a = ancestor_at(s, depth);
    Entry e;
    if (!hidden(a)) {
      e.node = a;
      e.label = labelOf(a);
    }
    entries_.push_back(std::move(e));
  }
  recomputeLongest();
  int w = layoutWidth();
  for (size_t i = first; i < entries_.size(); ++i)
    entries_[i].lines = oneLine_ ? 1 : linesFor(entries_[i].node, entries_[i].label, static_cast<int>(i + 1), w);
  int32_t top = oneLine_ ? 0 : linesBefore * kLineHeight;
  // The bottom reaches at least the pane's height, because a shorter chain leaves old lines below
  // its own last one.
  win::RECT area{0, top, std::max(contentWidth(), width()),
                 std::max(totalLines() * kLineHeight + kLineHeight, height()) + 1};
  invalidateDocRect(&area);
  updateScrollBars();
}

void AncestryBar::setEntryNode(DocNode* node) {
  // Hidden levels have a null node, so a null argument must not be allowed to match them.
  auto found = std::find_if(entries_.begin(), entries_.end(), [node](const Entry& e) { return node && e.node == node; });
  if (found == entries_.end()) return;
  found->label = labelOf(node);
  // A longer or shorter label may take another number of lines.
  found->lines = oneLine_ ? 1 : linesFor(node, found->label, static_cast<int>(found - entries_.begin()) + 1, layoutWidth());
  recomputeLongest();
  updateScrollBars();
  invalidateDocRect(nullptr);
}

void AncestryBar::refreshLabels() {
  int w = layoutWidth();
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    e.label = labelOf(e.node);
    e.lines = oneLine_ ? 1 : linesFor(e.node, e.label, static_cast<int>(i + 1), w);
  }
  recomputeLongest();
  updateScrollBars();
  invalidateDocRect(nullptr);
}

void AncestryBar::switchMode(bool oneLine) {
  oneLine_ = oneLine;
  // With the old entries kept, rebuild would find the chain unchanged and return early, leaving
  // line counts of the other mode.
  entries_.clear();
  rebuild();
  // Needed also when nothing is selected, as rebuild then returns before it invalidates.
  invalidateDocRect(nullptr);
}

// ---- events ----

void AncestryBar::handleEvent(InputEvent* event) {
  switch (event->kind()) {
    case event_kind::kActivate:
    case event_kind::kResize:
    case event_kind::kCloseWindow:
      DocPaneWindow::handleEvent(event);
      return;
    default:
      return;
  }
}

void AncestryBar::resize(InputEvent* event) {
  // Labels don't depend on the width, so only the line counts are made again.
  int w = layoutWidth();
  for (size_t i = 0; i < entries_.size(); ++i)
    entries_[i].lines = oneLine_ ? 1 : linesFor(entries_[i].node, entries_[i].label, static_cast<int>(i + 1), w);
  DocPaneWindow::resize(event);
  invalidateDocRect(nullptr);
}

// ---- painting ----

std::vector<std::string> AncestryBar::oneLineItems() {
  std::vector<std::string> items;
  int w = layoutWidth();
  size_t start = 0;
  int total = 0;
  // Markers are taken from the innermost level outwards while they fit, so the cut falls on the
  // root's side. Hidden levels take no width.
  for (size_t i = entries_.size(); i-- > 0;) {
    std::string name = displayName(entries_[i].node);
    int tw = entries_[i].node ? tagWidth(name.c_str(), true) : 0;
    if (total + tw > w) {
      start = i + 1;
      break;
    }
    total += tw;
  }
  if (start > 0) {
    select_default_font(win::HDC());
    int dots = 3 * char_width('.');
    // The dots need room too. With width 400 and three tags of 190, two fit (380), but 24 for the
    // dots makes 404, so one more is dropped and "..." plus the last tag remain.
    if (total + dots > w && start < entries_.size()) ++start;
    items.push_back("...");
  }
  for (size_t i = start; i < entries_.size(); ++i)
    if (entries_[i].node) items.push_back(displayName(entries_[i].node));
  return items;
}

void AncestryBar::paintOneLine() {
  int x = docToViewX(0);
  int y = docToViewY(kLineHeight);
  for (const std::string& item : oneLineItems()) {
    if (item == "...") {
      select_default_font(dc());
      drawText(x, y - 4, "...", 3);
      x += 3 * char_width('.');
      continue;
    }
    x += drawTag(x, y, item.c_str(), true);
  }
}

void AncestryBar::paintMultiLine(const win::RECT& docRect) {
  int32_t line = 0;
  int w = layoutWidth();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    int32_t top = line * kLineHeight;
    // Lines are added before the skip test, so entries outside the painted area and hidden levels
    // still push the later ones down.
    line += e.lines;
    if (top > docRect.bottom || line * kLineHeight < docRect.top || !e.node) continue;
    int depth = static_cast<int>(i + 1);
    std::string name = displayName(e.node);
    int x = depth * kIndent;
    int tag = drawTag(docToViewX(x), docToViewY(top + kLineHeight), name.c_str(), true);
    int room = w + kIndent - depth * kIndent - tag;
    std::vector<size_t> starts = lineStarts(e.node, e.label, room);
    // lineStarts chose the font for measuring only; the text below needs it in the device context.
    select_default_font(dc());
    for (size_t k = 0; k < starts.size(); ++k) {
      size_t from = starts[k];
      size_t to = k + 1 < starts.size() ? starts[k + 1] : e.label.size();
      // Text sits 4 above the bottom of its line: an entry with top 36 has its first baseline at
      // 50 and its second at 68.
      int32_t baseline = top + static_cast<int32_t>(k + 1) * kLineHeight - 4;
      drawText(docToViewX(x + tag), docToViewY(baseline), e.label.data() + from, static_cast<int>(to - from));
    }
  }
}

void AncestryBar::paintContent(const win::RECT& docRect) {
  DocPaneWindow::paintContent(docRect);
  if (!dc()) return;
  select_default_font(dc());
  if (oneLine_)
    paintOneLine();
  else
    paintMultiLine(docRect);
}
