// LayoutContext: what a layout walk and its boxes need of the document
// window they lay out for: the document, its display options, format
// stack and entity table, the pane that draws (tag and icon metrics, the
// printing flag, the drawing context) and the window's display flags.
//
// The document window fills one context and keeps it for the life of its
// layouts; boxes and walkers only point at it.
#pragma once

#include "views/layout/layout_surface.h"

class CaretView;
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

  bool printing() const { return view && view->printing(); }
};
