// Script graphics: pictures a script describes or loads (`graphic-image`,
// module "pmapprim") and boxes that make a document node show as a picture
// whose size, placement and drawing come from the box's script twin
// (`graphic-info`, module "SLGraphicInfo").
//
// A ScriptImage belongs to its twin: the collector's destroy entry deletes
// it.  A box that shows it does not own it; the box keeps the image's twin
// alive by marking it.
//
// A ScriptGraphicBox is a collector root for as long as it lives, so its
// twin (and through it the script subclass's state) is never collected
// under it.  Once attached it is the node's format value and is owned by
// the node: it goes when the node goes or when the window replaces the
// node's format, and its destructor then turns the twin into a deleted
// object.  The window and node it was made for are kept as plain pointers
// and are used only after checking that the window is still open and, for
// a box not attached, that the node is still in the window's document.
#pragma once

#include <cstdint>

#include "libpsi/module.h"
#include "scripting/watched_window.h"
#include "styles/image_entry.h"
#include "styles/replaced_box.h"

class DocNode;
class DocView;

class ScriptImage : public ImageEntry {
  DECLARESCRIPTOBJ("graphic-image")
 public:
  ScriptImage() = default;
  // Shares the picture's pixels and keeps its size, depth and value.
  explicit ScriptImage(const ImageEntry& picture) : ImageEntry(picture) {}
  ScriptImage(const ScriptImage&) = delete;
  ScriptImage& operator=(const ScriptImage&) = delete;
  ~ScriptImage() override;
  // A plain entry sharing the pixels: a copy has no twin of its own.
  ObjectBase* clone() override { return new ImageEntry(*this); }

  // Bytes per row: what a described picture was given; for a loaded
  // picture the row of its depth padded to four bytes.
  int32_t wideBytes() const;
};

class ScriptGraphicBox : public ReplacedBox {
  DECLARESCRIPTOBJ("graphic-info")
 public:
  ScriptGraphicBox(DocView* window, DocNode* node, uint16_t style_id, int kind);
  ScriptGraphicBox(const ScriptGraphicBox&) = delete;
  ScriptGraphicBox& operator=(const ScriptGraphicBox&) = delete;
  ~ScriptGraphicBox() override;
  // A plain box owning a copy of the picture: a copy neither has a twin
  // nor may it lean on a picture the collector frees.
  ObjectBase* clone() override;

  void markMe() override;
  // Sends get-format-type: `inline` 8, any other symbol 9.
  int kind() const override;
  // Sends `draw` (see the .cpp).
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
  // Send get-width and get-height.
  int32_t objectWidth() override;
  int32_t objectHeight() override;

  // The window while it is open, else null.
  DocView* liveWindow() const;
  // The node while the box may use it, else null.
  DocNode* liveNode() const;
  bool attached() const { return attached_; }
  // Makes the box the node's format value (deleting the value it had) and
  // its placement follow its kind, or lays an attached box's node out
  // again; nothing without a live window and node.
  void attach();
  // The node takes its ordinary format value again; the box lives on.
  void detach();
  // What get-format-type answers by default: the block kind (9) when the
  // window gives the box's style a block record, else 8; without a window
  // the kind stored in the box.
  int defaultKind() const;

 private:
  int32_t askSize(const char* message, const char* reader) const;

  WatchedWindow window_;
  DocNode* node_;
  bool attached_ = false;
};

// The modules "pmapprim" (class `graphic-image`) and "SLGraphicInfo"
// (class `graphic-info`).
extern const ModuleDescriptor graphic_image_module;
extern const ModuleDescriptor graphic_info_module;
