// FormatValue: what a displayed node carries to link it to the display
// options: the style id chosen for it, an optional style record of its own
// (owned) and a kind that tells layout how the node is boxed.
//
// Kinds: 0 inline (this class), 1 block, 2 to 7 the parts of a graphical
// table (body, column definitions, column definition, rows, row, cell),
// 8 and 9 replaced elements.  The kind is all a saved document keeps of a
// value (format_value_factory.h); every class's own stored form is empty.
//
// A node's format value is a PersistentObject of the document layer; of()
// answers it as a FormatValue, or null when the node has none (or holds
// some other object).
#pragma once

#include <cstdint>
#include <memory>

#include "document/tree/node_heap.h"
#include "libnvlocal/persistent_object.h"
#include "styles/style_record.h"

class DisplayOptions;
class DocNode;
class TableFormatValue;

class FormatValue : public PersistentObject {
 public:
  static constexpr uint16_t kNoStyle = 0xFFFF;

  explicit FormatValue(uint16_t style_id = kNoStyle) : style_id_(style_id) {}
  // Copies the style id and clones the own record.
  FormatValue(const FormatValue& other);
  FormatValue& operator=(const FormatValue&) = delete;
  ~FormatValue() override;
  ObjectBase* clone() override { return new FormatValue(*this); }
  // Every node of a displayed page has a value: they live beside the
  // nodes, in the node heap, made and freed without the general heap's
  // bookkeeping.
  static void* operator new(std::size_t size) { return node_heap_allocate(size); }
  static void operator delete(void* block, std::size_t size) { node_heap_release(block, size); }

  // The virtual operations, in their order.
  virtual int kind() const { return 0; }
  virtual bool isReplacedBox() const { return false; }
  // Whether the node's content is shown (the visible-position count asks);
  // the table parts answer it only for a cell.
  virtual bool showsContent() const { return true; }
  // Told when the node's layout was redone; nothing to do here.
  virtual void layoutDone() {}
  // The value as a graphical table's part, else null: layout asks of
  // every node, quicker than a cast's search of the class tree.
  virtual TableFormatValue* asTablePart() { return nullptr; }

  uint16_t styleId() const { return style_id_; }
  void setStyleId(uint16_t id) { style_id_ = id; }
  StyleRecord* ownStyle() const { return own_.get(); }
  // Takes the record (null drops the own record); the old one is deleted
  // unless it is the same record.
  void setStyle(StyleRecord* record);

  // The own record, else the style store's record for the style id (an
  // id that is not live reads as the default style, or falls under the
  // store's invalid-RefID rule when the options have no default).
  StyleRecord* style(DisplayOptions& options) const;

  static FormatValue* of(const DocNode* node);
  // Null for a node without a value.
  static StyleRecord* styleOfNode(const DocNode* node, DisplayOptions& options);
  static bool nodeHasReplacedBox(const DocNode* node);

 private:
  uint16_t style_id_;
  std::unique_ptr<StyleRecord> own_;
};

// The content-shown test the visible-position count asks of a node: a node
// without a value shows its content.
bool format_shows_content(const DocNode* node);
// Installs format_shows_content as the document layer's content_shown_test.
void install_content_shown_test();
