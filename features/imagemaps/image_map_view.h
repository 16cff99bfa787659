// ImageMapView: the WYSIWYG pane of HTML windows, an EditCanvas that lays
// the image map editor over the selected picture.
//
// When the selection becomes an image whose box shows its picture, the
// view fetches the image's exchange record (HtmlView::editImageMap) and
// shows the editor over the picture with it, showing the Image Mapping
// toolbar too when it was hidden; a record equal to the editor's own
// (map texts compared without white space) only repaints the editor.
// When the selection leaves the picture the editor and the toolbar it
// showed are hidden again.
//
// The editor's place is kept in 32-bit view coordinates and taken again at
// every paint of the pane, so it follows scrolling and new layouts; the
// pane paints first and then invalidates the editor, whose paint copies
// the picture from the pane.
//
// While the selection is a picture whose box shows it, the caret is a
// one-pixel frame just outside the picture, drawn inverting after each
// paint of the pane and never blinking, in place of the insertion bar or
// the range's outline.
//
// A page with a background picture shows it tiled under its text
// (background_tiles.h) wherever the pane fills its background.
#pragma once

#include <cstdint>
#include <memory>

#include "app/links/map_exchange.h"
#include "views/docwindow/edit_canvas.h"

class HtmlView;
class ImageMapEditor;

class ImageMapView : public EditCanvas {
 public:
  ImageMapView(ViewFrame* frame, HtmlView* document);
  ~ImageMapView() override;

  ImageMapEditor* editor() const { return editor_.get(); }
  bool editorShown() const { return shown_; }
  // The editor's place in the pane's window; false without a picture.
  bool editorPlace(win::RECT& place) const;

  void showSelection() override;
  void paintContent(const win::RECT& docRect) override;
  void activate(bool deactivating) override;
  // The page's background picture, when it has one, tiled over the fill.
  void fillBackgroundRect(const win::RECT& windowRect) override;
  // The frame caret: no bar, no outline and no blink while it is shown.
  void computeShape(const DocLocation* selection, ShapeRecord& record) override;
  void refreshSelection() override;
  void blinkCaret() override;
  // The frame's place in the pane's window; false while none is shown.
  bool frameCaretPlace(win::RECT& frame) const;

  // Two records name the same map: the same texts (a name with or without
  // its '#'), and map texts equal once both are written as the editor
  // writes them and white space is removed.
  static bool sameMap(const MapExchange& a, const MapExchange& b);

 private:
  // The image at the selection whose box shows a picture; null for none.
  DocNode* selectedPicture();
  // The picture's place from the layout; false when it is not laid out.
  bool placeOf(DocNode* image, win::RECT& place);
  void followSelection();
  void showEditor(const MapExchange& exchange, bool samePicture);
  void hideEditor();
  void showToolbar(bool show);
  // Shows the frame caret around the picture (none: hides it), repainting
  // where it was and where it goes.
  void placeFrameCaret(DocNode* image);
  void invalidateFrame();
  void drawFrameCaret();

  HtmlView* html_;
  std::unique_ptr<ImageMapEditor> editor_;
  DocNode* image_ = nullptr;
  bool shown_ = false;
  bool toolbarShownByEditor_ = false;
  win::RECT place_{};
  // The picture the frame caret stands around, and the frame's place.
  DocNode* framed_ = nullptr;
  win::RECT frame_{};
};

// The pane HTML windows make (installed by install_image_maps).
DocPaneWindow* make_image_map_view(ViewFrame* frame, HtmlView& window);
