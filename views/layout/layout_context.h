// LayoutContext: what a layout walk and its boxes need of the document
// window they lay out for: the document, its display options, format
// stack and entity table, the pane that draws (tag and icon metrics, the
// printing flag, the drawing context) and the window's display flags.
//
// The document window fills one context and keeps it for the life of its
// layouts; boxes and walkers only point at it.
#pragma once

#include <cstdint>

#include "views/layout/layout_surface.h"

class CaretView;
class DocNode;
class DisplayOptions;
class Document;
class EntityTable;
class FormatStack;

struct LayoutContext {
  Document* document = nullptr;
  DisplayOptions* options = nullptr;
  FormatStack* formats = nullptr;
  EntityTable* entities = nullptr;
  // The surface (a document pane) the layout draws on and measures tags with.
  LayoutSurface* view = nullptr;
  // The view the layout walkers step for (may be none).
  CaretView* caretView = nullptr;
  // The window shows start and end tags (show_tags).
  bool showTags = false;
  // Internal entities show their replacement text (show_entities_as_text).
  bool entitiesAsText = false;
  // The sides (float_clear in layout_box.h) whose floating pictures an
  // element that breaks after it puts the text after it below; none
  // where null.
  uint8_t (*floatsCleared)(const LayoutContext& context, const DocNode* node) = nullptr;

  bool printing() const { return view && view->printing(); }
};
