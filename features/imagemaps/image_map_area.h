// Image map areas: the clickable circles, polygons and rectangles of a
// client-side image map, over the picture an image map editor shows.
//
// Coordinates are the editor window's client coordinates, which lie
// exactly over the picture, so (0, 0) is its top-left pixel; each area
// keeps a copy of the picture's rectangle, and the COORDS numbers of the
// markup are coordinates minus the picture's left and top.  The bounds
// are always normalised (left <= right, top <= bottom); a rectangle's
// handle may leave them the other way round until the editor renumbers
// the handle.
//
// Every outline is drawn inverting with a 3-pixel pen, so drawing a shape
// twice erases it: a change erases the old outline by drawing it again,
// changes the geometry and draws the new one.  `changed` is set by every
// change of geometry; the editor reads it after a drag and the map writer
// clears it.
//
// The texts (link, alternate text, target frame, comment) are held at full
// length, and the AREA's other attributes as the text written back after
// them (" NAME=\"VALUE\"" each, values as held).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

class XMLNode;

// What an area needs of the editor that holds it.
class ImageMapAreaOwner {
 public:
  virtual ~ImageMapAreaOwner() = default;
  // The picture's rectangle in the editor's coordinates.
  virtual win::RECT imageRect() const = 0;
  // The editor window, on whose picture outlines are drawn; null for none.
  virtual win::HWND areaWindow() const = 0;
  // Marks a rectangle of the editor (and the view below it) for repainting.
  virtual void invalidateArea(const win::RECT& rect) = 0;
  // True while the highlight tool is chosen.
  virtual bool highlightTool() const = 0;
};

struct ImageMapAreaTexts {
  std::string url;
  std::string alt;
  std::string target;
  std::string comment;
  bool operator==(const ImageMapAreaTexts&) const = default;
};

class ImageMapArea {
 public:
  ImageMapArea(char kind, ImageMapAreaOwner& owner);
  virtual ~ImageMapArea() = default;
  ImageMapArea& operator=(const ImageMapArea&) = delete;
  // A copy for pasting: the same shape and texts, not changed, not being
  // drawn, tied to no markup.
  virtual std::unique_ptr<ImageMapArea> copy() const = 0;

  // The shape from image-relative COORDS numbers; false when a number the
  // shape needs is missing.
  virtual bool loadFromCoordinates(const std::vector<int>& numbers) = 0;
  // The image-relative COORDS numbers.
  virtual std::vector<int> coordinates() const = 0;

  // Drawing with the mouse: a press, a release, a move while drawing.
  virtual void beginCreate(int x, int y, unsigned keys) = 0;
  virtual void endCreate(int x, int y) = 0;
  virtual void dragCreate(int x, int y, unsigned keys) = 0;
  // A double click: ends a polygon being drawn (-2), else runs the URL
  // dialog of a complete area (its answer, 1 for OK) or answers 0.
  virtual int finishOrEdit(int x, int y, unsigned keys);

  virtual void drawOutline(win::HDC dc) const = 0;
  // The figure inverted: filled black when `filled`, else its outline.
  virtual void drawHighlighted(win::HDC dc, bool filled) const = 0;
  virtual bool contains(int x, int y) const = 0;

  // Handles, numbered from 1.
  virtual int handleCount() const = 0;
  virtual bool handlePosition(int index, win::POINT& out) const = 0;
  // Moves one handle to the point; true when the shape changed.
  virtual bool dragHandle(int index, int x, int y) = 0;
  // The standard cursor (IDC_...) shown over the handle.
  virtual uintptr_t handleCursor(int index) const = 0;
  // Moves the area, keeping it over the picture; true when it moved.
  virtual bool moveBy(int dx, int dy) = 0;
  // drawOutline on the editor window.
  virtual void drawOutlineOnWindow() const;
  // Ties the area to another editor (or the same one over another
  // picture): its picture's rectangle and window from now on.
  void rehome(ImageMapAreaOwner& owner);

  // The handle under a point (its box (x - 2, y - 2) to (x + 4, y + 4),
  // right and bottom outside), 0 for none.
  int handleAt(int x, int y) const;
  void setHandleCursor(int index) const;
  // 7 x 7 inverted boxes around the handles; on the editor window when
  // `dc` is null.
  void drawHandles(win::HDC dc) const;
  void invalidateHandles();
  void invalidateBounds();
  // Runs the "Enter URL Information" dialog over the editor window; its
  // answer (1 for OK, when the texts are taken).
  int editProperties();

  char kind() const { return kind_; }
  const win::RECT& bounds() const { return bounds_; }
  bool isCreating() const { return creating_; }
  bool isComplete() const { return complete_; }
  bool changed() const { return changed_; }
  void clearChanged() { changed_ = false; }
  ImageMapAreaTexts& texts() { return texts_; }
  const ImageMapAreaTexts& texts() const { return texts_; }
  const std::string& extraAttributes() const { return extra_; }
  void setExtraAttributes(std::string extra) { extra_ = std::move(extra); }
  // The AREA element and the comment before it in the map text read.
  XMLNode* areaNode() const { return areaNode_; }
  XMLNode* commentNode() const { return commentNode_; }
  void setNodes(XMLNode* area, XMLNode* comment) {
    areaNode_ = area;
    commentNode_ = comment;
  }

 protected:
  ImageMapArea(const ImageMapArea& other);

  // Coordinates are kept within +-2^29, so that no sum of two of them
  // overflows: a COORDS number plus the picture's origin, limited.
  static constexpr int64_t kCoordinateLimit = int64_t{1} << 29;
  static int placed(int64_t value);

  int imageWidth() const { return image_.right - image_.left; }
  int imageHeight() const { return image_.bottom - image_.top; }
  // The largest radius a circle may take.
  int radiusLimit() const;
  // Limits a move of the bounds so that 3 pixels stay over the picture.
  void limitMove(int& dx, int& dy) const;
  // Runs `draw` with the editor window's DC (nothing without a window).
  void onWindow(const std::function<void(win::HDC)>& draw) const;
  // Runs `draw` with the inverting 3-pixel pen and a black brush (when
  // `filled`) or none selected into the DC.
  static void inverting(win::HDC dc, bool filled, const std::function<void()>& draw);

  char kind_;
  ImageMapAreaOwner* owner_;
  ImageMapAreaTexts texts_;
  std::string extra_;
  XMLNode* areaNode_ = nullptr;
  XMLNode* commentNode_ = nullptr;
  bool changed_ = false;
  win::RECT image_;
  win::RECT bounds_{};
  bool creating_ = false;
  bool complete_ = false;
  win::HWND window_;
};

// The area of a shape letter ('c', 'p' or 'r'); null for any other.
std::unique_ptr<ImageMapArea> make_image_map_area(char kind, ImageMapAreaOwner& owner);
