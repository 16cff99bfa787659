// DocView: the document window.  It is the rules-checked view of one
// document plus what turns the document's changes into view updates.
//
// Counters (each 16-bit signed, opened and closed in pairs by callers):
//  - update depth: the outermost beginUpdate locks every view (view control
//    -2), the outermost endUpdate lets each view re-format around the
//    selection and unlock (-4 with redraw, -3 without).  A negative depth
//    or an end without a begin repairs itself: the end acts as the
//    outermost one.
//  - redraw hold: while above 0 the views are not updated; the last
//    release with reselect updates them and sets the selection again.
//  - formatting suspension: while above 0 the views are not told about
//    changes and nothing is re-formatted.
//  - style batch: while above 0 a changed style is recorded in the display
//    options but no node is refreshed.
// The display is suspended while there is no view, formatting is suspended
// or redraw is held.
//
// Format values: every node but an affix node carries a FormatValue made
// from the display options (createFormatValue); the window refreshes them
// when nodes or styles change.  Affix nodes (generated text from the
// style's affix record) stand first (prefix) and last (suffix) among a
// node's children.
//
// The editing primitives of RulesCheckedView are overridden: each runs
// inside an update bracket that is closed after a failure too, tells the
// first view what changed, selects the result and reports the changed range
// (rangeChanged).  Notices go to the first view only, and not while there
// is none or formatting is suspended.
//
// Files: doc_view.cpp (construction, primitives, notices), and
// doc_view_update.cpp, doc_view_formats.cpp, doc_view_affixes.cpp,
// doc_view_hiding.cpp, doc_view_tables.cpp by subject.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/rules_checked_view.h"

class DisplayOptions;
class DocNode;
class FormatStack;
class FormatValue;
class StyleRecord;
class TableElementSet;
class ViewWindow;

class DocView : public RulesCheckedView {
 public:
  DocView();
  // Attaches the document and the display options (not owned).
  DocView(Document* document, DisplayOptions* options);
  DocView(const DocView&) = delete;
  DocView& operator=(const DocView&) = delete;
  ~DocView() override;

  void setDocument(Document* document) override;

  // ---- views (not owned; the first is the main view) ----
  void addView(ViewWindow* view);
  void removeView(ViewWindow* view);
  ViewWindow* mainView() const { return views_.empty() ? nullptr : views_.front(); }
  const std::vector<ViewWindow*>& views() const { return views_; }

  // ---- update brackets and display guards (doc_view_update.cpp) ----
  void beginUpdate() override;
  void endUpdate(bool redraw) override;
  void endUpdateAll();
  void updateViews();
  void refreshViews() { updateViews(); }
  void reformatAndUpdate();
  void holdRedraw();
  void releaseRedraw(bool reselect);
  void forceRedraw();
  void reformatAll();
  void suspendFormatting() { ++suspension_; }
  void resumeFormatting(bool refresh);
  void suspendAndRebuildFormats();
  void beginStyleBatch() { ++styleBatch_; }
  void endStyleBatch();
  bool displaySuspended() const;
  int updateDepth() const { return depth_; }
  int redrawHold() const { return hold_; }
  int formattingSuspension() const { return suspension_; }
  void reselect();
  void redisplay() override { updateViews(); }

  // ---- format values (doc_view_formats.cpp) ----
  void setDisplayOptions(DisplayOptions* options);
  DisplayOptions* displayOptions() const { return options_; }
  FormatStack* formatStack(int which) const { return stacks_[which].get(); }
  int32_t formatWidth(int32_t width) const;
  void fitFormatWidth();
  void setFormatWidth(int32_t width);
  void resetFormatting();
  void setRootColors(uint16_t foreground, uint16_t background);

  virtual FormatValue* createFormatValue(DocNode* node);
  virtual FormatValue* plainFormatValue(DocNode* node, uint16_t styleId);
  virtual uint16_t matchStyle(DocNode* node);
  virtual void refreshNodeFormat(DocNode* node);
  virtual bool nodeFormatIsCurrent(DocNode* node);
  // A new text owned by the caller (doc_view_affixes.cpp).
  virtual std::string expandAffixTemplate(DocNode* node, const char* templateText);
  virtual void styleChanged(uint16_t styleId, std::unique_ptr<StyleRecord> record);
  // Rebuilds the graphical table at the node; answers the new first child.
  virtual DocNode* formatTableAtSelection(DocNode* node, Document** out, bool validate);

  void updateNodeFormat(DocNode* node, bool notify);
  void rebuildFormatValues();
  void dropFormatValues();
  void refreshFormatsBetween(DocNode* first, DocNode* stop);
  void refreshChildFormats(DocNode* node);
  void refreshFormatsInLocation(const DocLocation& location);
  void refreshRangeRecursively(const DocLocation& location);
  void refreshFormatsInRange(const DocLocation& location);
  // Attaches the value inside an update bracket; answers the previous value
  // (the caller deletes it).
  FormatValue* setFormatValue(DocNode* node, FormatValue* value);
  void stylesChangedForElement(uint16_t styleId, bool update);
  void displayOptionsChanged();
  // The shared placeholder value: nodes that carry it are left alone.
  FormatValue* placeholderValue() const { return placeholder_.get(); }
  // The first table body met by the last rebuildFormatValues.
  DocNode* firstTableBody() const { return firstTableBody_; }

  // ---- the refresh after a range changed ----
  void rangeChanged(const DocLocation& location, bool around);

  // ---- affixes (doc_view_affixes.cpp) ----
  bool hasAffixes(DocNode* node);
  bool affixUsesAttributes(DocNode* node);
  void rebuildAffixes(DocNode* node);
  void rebuildAllAffixes();

  // ---- hiding (doc_view_hiding.cpp) ----
  void applyHideSettings();
  // Element id -2: comments.  A null range or a caret: the whole document.
  void setElementTypeHidden(const DocLocation* range, int elementId, bool hide);
  void setIgnoredSectionsHidden(bool hide);
  void setNodeVisible(DocNode* node, bool visible);
  void hideNode(DocNode* node);
  bool showComments() const { return showComments_; }
  void setShowComments(bool on) { showComments_ = on; }
  bool showIgnoredSections() const { return showIgnored_; }
  void setShowIgnoredSections(bool on) { showIgnored_ = on; }
  bool showsIgnoredSections() const override { return showIgnored_; }

  // ---- graphical tables (doc_view_tables.cpp) ----
  void registerTableSets();
  void clearTableSets();
  const std::vector<TableElementSet*>& tableSets() const { return tableSets_; }
  TableElementSet* tableSetForNode(const DocNode* node) const;
  bool isTableWrapper(const DocNode* node) const;
  DocNode* enclosingTableElement(DocNode* node) const;
  bool isTableElement(const DocNode* node) const;
  DocNode* findTableBody(DocNode* node) const;
  DocNode* tablePartAncestorWithRole(DocNode* node, int role) const;
  DocNode* tablePartAncestor(DocNode* node) const { return tablePartAncestorWithRole(node, 1); }
  bool isInTableBody(DocNode* node) const { return tablePartAncestor(node) != nullptr; }
  bool selectionInGraphicalTable();
  bool selectionInTablePart();
  void reformatTableParts();
  bool reformatRange(const DocLocation& location);

  // ---- names and the tree dump ----
  std::string elementDisplayName(const DocNode* node) const;
  // One line per node: two blanks per ancestor, "%s n=%X i=%X".
  std::string treeDump() const;
  // Writes the dump of the window (none: "No Document loaded.\n") to the
  // configuration trace output.
  static void dumpTree(const DocView* active);

  // ---- editing primitives (doc_view.cpp) ----
  void swapWithFragment(DocLocation& range, DocLocation& fragmentRange, Document* fragment,
                        DocLocation* mapped) override;
  std::vector<uint16_t> insertDocument(DocLocation& location, Document* fragment) override;
  void replaceNode(DocLocation& location, DocLocation& node, Document* fragment) override;
  void moveRange(DocLocation& source, DocLocation& target) override;
  void splitWith(DocLocation& location, DocLocation& node, Document* fragment) override;
  void joinWithPrevious(DocLocation& location, DocLocation& other, Document* fragment) override;
  void rewrapRange(DocLocation& range, DocLocation& node, Document* fragment) override;
  void unwrapNode(DocLocation* result, DocLocation& location, DocLocation& other, Document* fragment) override;
  void exchangeAttributes(ElementNode& a, ElementNode& b) override;
  void insertNodeAt(DocLocation& location, DocNode* node) override;
  void insertCharAt(int character, DocNode* node, uint32_t offset) override;
  int deleteCharAt(DocNode* node, uint32_t offset) override;
  void beginEdit() override;
  void endEdit() override;
  void refreshReplacedNode(DocNode* node);

  // ---- notices to the first view ----
  void notifyBeforeChange(const DocLocation& range);
  void notifyChanged(const DocLocation& range, bool recompute);
  void notifyInserted(const DocLocation& at);
  void notifyFormatReplaced(DocNode* node);
  void notifyStyleChanged(DocNode* node);
  void notifyNodeHidden(DocNode* node);
  void notifyNodeShown(DocNode* node);

 private:
  // Runs the body inside an update bracket closed with redraw also when
  // the body fails; the failure then travels on.
  template <class Body>
  void bracketed(Body&& body);
  ViewWindow* noticeView() const;
  // Shifts the selection by n positions when it lies inside the node.
  void shiftSelectionInside(DocNode* node, int n);
  void rebuildAffix(DocNode* node, bool prefix, const char* templateText, uint16_t styleId);
  void deleteNode(DocNode* node);
  void relayoutTablePart(DocNode* node);
  void switchReplacedKind(FormatValue* value, bool block);

  std::vector<ViewWindow*> views_;
  DisplayOptions* options_ = nullptr;
  std::unique_ptr<FormatStack> stacks_[2];
  std::unique_ptr<FormatValue> placeholder_;
  int16_t suspension_ = 0;
  int16_t hold_ = 0;
  int16_t depth_ = 0;
  int16_t styleBatch_ = 0;
  bool showComments_ = true;
  bool showIgnored_ = true;
  uint16_t rootForeground_ = 0;
  uint16_t rootBackground_ = 0;
  std::vector<TableElementSet*> tableSets_;
  DocNode* firstTableBody_ = nullptr;
};
