// StructureView: the structure pane (pane id 102), the outline of the
// document's markup nodes beside the main view.
//
// Rows: one per shown markup node (comment, processing instruction,
// element, marked section or table part, visible), in document order,
// starting with the root's children at level 0; the children of a node are
// listed only while it carries node_flag::kExpanded, so the expansion state
// lives in the document.  Row n (from 1) has its baseline at n x 18 and
// spans the 18 units above it; the content is rows x 18 + 36 high.  A row
// is indented 10 per level, at most 16 levels.
//
// Presses go to the mouse loop with the structure-pane trackers of the
// command layer (through the view shell hooks).  A row with rows below it
// shows a triangle in front of its tag (pointing right while collapsed,
// down while expanded): a press on it, or a double click on the row, opens
// or closes the row.  Keys: "+" and Right open the selected row, "-" and
// Left close it (or the open row around it); other keys act on the
// document as in the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/docwindow/doc_pane_window.h"

class DocNode;
class DocView;

class StructureView : public DocPaneWindow {
 public:
  static constexpr int kPaneId = 102;
  static constexpr int kRowHeight = 18;
  static constexpr int kIndent = 10;
  static constexpr int kMaxLevels = 16;
  static constexpr int kCharWidth = 8;
  static constexpr int kMinimumWidth = 400;

  // What a point of the pane hits: part 0 the indent, 1 the start tag, 2
  // beyond it, where the row is drawn (a node deeper than 16 levels counts
  // as one at level 16).  Parts 0 and 1 answer the node's parent and the node's
  // offset in it; part 2 the node itself without an offset.  No node: a
  // miss (below the last row).
  struct Hit {
    DocNode* node = nullptr;
    uint32_t offset = 0;
    bool hasOffset = false;
    int part = 0;
  };

  StructureView(ViewFrame* frame, RulesCheckedView* document);

  // ---- view operations ----
  void paintContent(const win::RECT& docRect) override;
  // The row keys open and close rows here; other events go on as in any
  // pane.
  void handleEvent(InputEvent* event) override;
  // Right and Left open and close rows here rather than move the caret.
  bool takesKeyFirst(int32_t virtualKey) const override;
  bool wantsSimpleClicks() override { return false; }
  DragTracker* mouseDown(InputEvent* event) override;
  void createWindow() override;
  int lineHeight(bool vertical) override { return vertical ? kRowHeight : 10; }
  void closeRequest(bool flag) override;
  void setShownFlag(bool flag) override;
  void reclampScroll() override;
  int32_t contentHeight() override;
  int32_t contentWidth() override;
  void computeShape(const DocLocation* selection, ShapeRecord& record) override;
  void showSelection() override;

  // ---- rows ----
  // The hit of a view point (window coordinates).
  Hit hitTestAt(win::POINT point);
  // The node of the row at the view y and the part of x (view x); none
  // with part 0 below the last row.
  DocNode* rowAtY(int y, int x, int& part);
  // Expands or collapses the row at the view y; nothing below the last
  // row.
  void toggleRow(int y);
  // Opens (or closes) the node's row when it has rows below it and is not
  // so already; answers whether it changed.
  bool expandRow(DocNode* node, bool open);
  // "+" and Right open the selected row, "-" and Left close it (or, when
  // it is not open, the nearest open row around it); answers whether the
  // key was one of them.
  bool rowKey(InputEvent* event);
  // The row the selection stands on: the one node it selects, else the
  // row that shows the caret's place; none at the document's top.
  DocNode* selectedRow();
  // Whether the node has listed children (its row can open).
  static bool hasChildRows(const DocNode* node);
  int32_t rowCount();
  // The row of a listed node (from 1), 0 when it is not listed.
  int32_t rowOf(const DocNode* node);
  // The listed node at row n, none beyond the last.
  DocNode* nodeAtRow(int32_t n, int* level = nullptr);
  // The node whose row stands for the node: its highest collapsed
  // ancestor below the root, else the node itself.
  DocNode* rowNodeFor(DocNode* node);
  // The level of a listed node (0 for the root's children, not capped).
  int levelOf(const DocNode* node) const;

  // ---- painting parts ----
  // One piece of a row's preview: a word, "...", or a reference marker.
  struct PreviewItem {
    enum class Kind { kWord, kEllipsis, kReference };
    Kind kind;
    int x;  // where it is drawn (the gap before it included)
    std::string text;
  };
  void paintRow(DocNode* node, int level, int32_t baseline);
  // Lays out the preview of the node from x up to the limit; answers false
  // when the preview ended (it ran out of room or met a block row).
  bool layoutPreview(DocNode* node, int& x, int limit, std::vector<PreviewItem>& items);
  // The preview items of a listed node's row (document x).
  std::vector<PreviewItem> rowPreview(DocNode* node);
  std::string label(const DocNode* node) const;

  // A node that the outline lists as a row of its own.
  static bool isRowNode(const DocNode* node);
  // Rows of the node's listed children and their descendants.
  int32_t childRows(const DocNode* node) const;

 private:
  bool placeWord(const char* word, int length, int& x, int limit, std::vector<PreviewItem>& items);
  // The x range of a row's preview and the place of its end tag.
  void rowGeometry(DocNode* node, int level, int& previewX, int& limit, int& endX);
  DocView* window() const;
  void upTriangle(int x, int32_t baseline);
  void rightTriangle(int x, int32_t baseline);
  void rowRectangle(int32_t firstRow, int32_t lastRow);
  void paintDisclosure(DocNode* node, int level, int32_t baseline);
};
