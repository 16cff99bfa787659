// ReplacedBox: the format value of an element shown by a drawn substitute
// of fixed size instead of its content: an image, a form control, a rule,
// a list bullet or the icon of an applet or embedded object.  Layout asks
// the box for its width and height and places one run for it; the run asks
// the box to draw itself.
//
// Kind 9 for image and rule boxes, 8 for form controls, bullets and icons
// (a saved document keeps only the kind, format_value_factory.h).  The
// display object is a picture, owned or not; the spaces add room around it
// (the element's HSPACE and VSPACE); the block flag puts the element on
// lines of its own.  A floating box (a picture aligned left or right)
// stands at that edge of its text with the lines beside it narrowed.
//
// The form-control, rule, bullet and icon classes live with the views
// (views/replaced_*.h).  Drawing the display object needs the view's
// picture primitive, which lives above this layer: the view layer installs
// it (setImageDrawer).
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"
#include "styles/block_format_value.h"

class DocNode;
class EditableRules;
class ImageEntry;
class ViewWindow;

class ReplacedBox : public BlockFormatValue {
 public:
  // Where a box stands: in its line, or floating at an edge of the text.
  enum class Float : uint8_t { kNone, kLeft, kRight };

  static constexpr int kControlKind = 8;
  static constexpr int kImageKind = 9;
  // No box measures more than this either way (the line fields are 16-bit).
  static constexpr int32_t kMaxSize = 32767;

  explicit ReplacedBox(int kind = kImageKind, uint16_t style_id = kNoStyle) : BlockFormatValue(style_id), kind_(kind) {}
  // A copy of an owned display object is a copy of the picture; an object
  // not owned is shared.
  ReplacedBox(const ReplacedBox& other);
  ~ReplacedBox() override;
  ObjectBase* clone() override { return new ReplacedBox(*this); }

  // ---- virtual operations, in their order ----
  int kind() const override { return kind_; }
  bool isReplacedBox() const override { return true; }
  // The box is drawn in place of the element's content (a list's options,
  // a text area's text, an applet's parameters): counting places passes
  // over that content, as the layout's segments and fill do.
  bool showsContent() const override { return false; }
  // Reads what sizes the box from the element's attributes (with the
  // rules' defaults); the base reads HSPACE and VSPACE.
  virtual void readAttributes(DocNode* node, const EditableRules& rules);
  // Draws the box with its top-left at `position` in the view's window
  // coordinates (the layout paints with the scroll origin already taken
  // off); `clip` is the window rectangle being painted.  The base draws the
  // display object inside the spaces, nothing without one.
  virtual void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip);
  virtual void drawDone() {}
  virtual int32_t width();
  virtual int32_t height();
  virtual int32_t objectWidth();
  virtual int32_t objectHeight();
  // Whether the width depends on the text column (a rule's does).
  virtual bool followsTextWidth() { return false; }

  // Deletes an owned object first.
  void setDisplayObject(ImageEntry* object, bool owned);
  ImageEntry* displayObject() const { return object_; }
  bool ownsDisplayObject() const { return owns_; }
  int32_t hspace() const { return hspace_; }
  int32_t vspace() const { return vspace_; }
  void setHspace(int32_t pixels) { hspace_ = clampSize(pixels); }
  void setVspace(int32_t pixels) { vspace_ = clampSize(pixels); }
  bool block() const { return block_ != 0; }
  void setBlock(bool on) { block_ = on ? 1 : 0; }
  Float floating() const { return float_; }
  void setFloating(Float side) { float_ = side; }
  // The document window switches a box between the two kinds as the
  // element's style is a block style (9) or not (8).
  void setKindForStyle(bool block_style) { kind_ = block_style ? kImageKind : kControlKind; }

  // A number attribute that sizes a box: leading blanks, then decimal
  // digits (what follows them, such as "%", is ignored); missing, 0,
  // negative or without digits gives the fallback, and a value past
  // kMaxSize is kMaxSize.
  static int32_t sizeNumber(const char* text, int32_t fallback);
  // The attribute of an element by name, with the rules' default; null
  // when it has neither or the node is no element with attributes.
  static const char* attribute(DocNode* node, const EditableRules& rules, const char* name);
  // The element's name in the rules; null for a node that is no element.
  static const char* elementName(const DocNode* node, const EditableRules& rules);
  static int32_t clampSize(int64_t pixels) {
    return static_cast<int32_t>(pixels < 0 ? 0 : pixels > kMaxSize ? kMaxSize : pixels);
  }

  // How the view layer draws a picture at document coordinates.
  using ImageDrawer = void (*)(ViewWindow& view, int x, int y, int width, int height, const ImageEntry& image);
  static void setImageDrawer(ImageDrawer drawer);

 private:
  int kind_;
  ImageEntry* object_ = nullptr;
  bool owns_ = false;
  int32_t vspace_ = 0;
  int32_t hspace_ = 0;
  int32_t block_ = 0;
  Float float_ = Float::kNone;
};
