// Settings changed while documents are open reach every open document
// window: each operation walks the application's document list and skips
// windows that have no frame yet (they read the settings when they get
// one).  The Options sheet calls these after storing its settings.
#pragma once

#include <cstdint>
#include <functional>

#include "app/shell/sgml_application.h"

class DocView;

// Runs the action on each document window that has a frame and a document.
void each_document_window(const std::function<void(DocView&)>& action);

// Keeps the graphical-table definition; when it is new, each window
// registers its element set for the window's rules.
void apply_to_documents_table_definition(const SgmlApplication::DoctypeRecord& record);
// Each window's view-option hook gets the flag.
void apply_to_documents_view_option(bool on);
// HTML windows show their images (all reloaded) or boxes in their place.
void apply_to_documents_inline_images(bool show);
// Each window lays its text out to its main view's width again.
void apply_to_documents_wrap_width();
// Each window reformats everything in one update and selects again.
void apply_to_documents_reformat();
// Each window redraws its panes.
void apply_to_documents_refresh();
// Every pane reloads its tag and entity icon colours.
void apply_to_documents_tag_colors();
// Windows whose rules checking disagrees with `rules_checking_always_off`
// follow it: checking goes off, or comes on only for a valid document.
// The active window's menus and buttons follow.
void apply_to_documents_rules_checking();

// The font cache's faces of `tag_font_name` and `entity_font_name` (the
// default face for a name the cache does not know).
struct TagFontFaces {
  uint16_t tag;
  uint16_t entity;
};
TagFontFaces apply_tag_fonts();
