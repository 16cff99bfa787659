// AncestryBar: the context pane (pane id 101) above the main view: the
// chain of elements from the document root down to the node at the
// selection.
//
// Entries: entry i stands for the ancestor of the selection's node at
// depth i + 1 (the root has none; the last entry is the node itself).  A
// level whose node is hidden (node_flag::kShownReplaced) gives an entry
// without node and label.  Each entry keeps its label (the element's
// specified attributes, or a marked section's status and parameters) and,
// in multi-line mode, the number of lines it takes.
//
// One-line mode (`one_line_context_view`) shows the chain as one row of
// tag markers, cut at the left with "..." when it does not fit; multi-line
// mode one entry per level, indented 15 per depth, each label wrapped
// after complete quoted values (elements) or at blanks (marked sections).
// Widths below 400 lay out as 400.
//
// rebuild (after every selection change) keeps the entries that did not
// change and invalidates only from the first changed entry's line down.
// Clicks and keys do nothing: the pane takes only activation, size and
// close-request events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/docwindow/doc_pane_window.h"

class DocNode;

class AncestryBar : public DocPaneWindow {
 public:
  static constexpr int kPaneId = 101;
  static constexpr int kLineHeight = 18;
  static constexpr int kMinimumWidth = 400;
  static constexpr int kIndent = 15;

  struct Entry {
    DocNode* node = nullptr;  // none for a hidden level
    std::string label;
    int32_t lines = 1;
  };

  AncestryBar(ViewFrame* frame, RulesCheckedView* document);

  // ---- view operations ----
  void paintContent(const win::RECT& docRect) override;
  void handleEvent(InputEvent* event) override;
  void resize(InputEvent* event) override;
  // The selection changed: the chain is rebuilt.
  void showSelection() override { rebuild(); }
  int lineHeight(bool vertical) override { return vertical ? kLineHeight : 10; }
  int32_t contentHeight() override;
  int32_t contentWidth() override { return layoutWidth(); }

  // ---- the chain ----
  void rebuild();
  // When the node is in the chain its label (and its line count) is made
  // again and the pane repainted.
  void setEntryNode(DocNode* node);
  // Makes every label and line count again and repaints.
  void refreshLabels();
  bool isOneLine() const { return oneLine_; }
  bool isMultiLine() const { return !oneLine_; }
  void useOneLine() { switchMode(true); }
  void useMultiLine() { switchMode(false); }

  const std::vector<Entry>& entries() const { return entries_; }
  size_t longestLabel() const { return longest_; }
  // The width the lines are laid out for: the pane's, at least 400.
  int layoutWidth() const;
  // Lines of a label at a depth for a width (at least 1).
  int32_t linesFor(const DocNode* node, const std::string& label, int depth, int width);
  int32_t totalLines() const;
  // Where the label's lines start (offsets) when the room is that wide.
  std::vector<size_t> lineStarts(const DocNode* node, const std::string& label, int room);
  // The index the last rebuild started from (the entry count when nothing
  // changed).
  size_t lastFirstChanged() const { return lastFirst_; }
  // The markers drawn in one-line mode, left to right: "..." first when
  // the chain was cut.
  std::vector<std::string> oneLineItems();

 private:
  std::string displayName(const DocNode* node) const;
  std::string labelOf(const DocNode* node) const;
  void switchMode(bool oneLine);
  void recomputeLongest();
  void paintOneLine();
  void paintMultiLine(const win::RECT& docRect);

  bool oneLine_;
  std::vector<Entry> entries_;
  size_t longest_ = 0;
  size_t lastFirst_ = 0;
};
