/*
 * Keeps a frame and the map editor in step with the picture that is selected. A selection change
 * runs through showSelection() to followSelection(), which finds the picture, places the frame,
 * asks the HTML window for the map record and then shows, refreshes or hides the editor. Painting
 * is the second path: it measures the picture again with placeOf() and moves the frame and the
 * editor after it. image_ and place_ serve the editor and count only while shown_ is set; framed_
 * and frame_ serve the frame, which can stand without an editor when no record is given.
 */
#include "features/imagemaps/image_map_view.h"

#include <cctype>
#include <string>

#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "commands/html/html_attribute_command.h"
#include "document/tree/doc_node.h"
#include "features/imagemaps/background_tiles.h"
#include "features/imagemaps/image_map_editor.h"
#include "features/imagemaps/map_text.h"
#include "features/imagemaps/view_map_exchange.h"
#include "gui/toolkit/toolbar_dock.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "styles/replaced_box.h"
#include "views/html/html_view.h"
#include "views/window/view_shell_hooks.h"

namespace {

constexpr const char* kToolbarTitle = "Image Mapping";

// Reads the areas of map texts for comparing them.
class ComparingOwner : public ImageMapAreaOwner {
 public:
  // The corner at 0, 0 makes picture and view coordinates the same, so the numbers of both
  // compared texts are read against one fixed origin.
  win::RECT imageRect() const override { return {0, 0, 1 << 20, 1 << 20}; }
  win::HWND areaWindow() const override { return win::HWND(); }
  void invalidateArea(const win::RECT&) override {}
  bool highlightTool() const override { return false; }
};

// The map text as the editor writes it (the page writes the same areas in
// its own form, with an empty ALT for one left out), without white space.
std::string without_white_space(const std::optional<std::string>& text) {
  // A missing text gives an empty string, while a present one gives at least an empty MAP element,
  // so the two never compare equal.
  std::string out;
  if (!text) return out;
  // Declared before the map so that it is destroyed after the areas that were made with it.
  ComparingOwner owner;
  MapText map = read_map_text(text->c_str(), owner);
  for (char c : write_map_text(map.name, map.areas))
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Drops one leading '#', so "#nav" and "nav" both give "nav". A missing name and an empty one come
// back unchanged and stay different from each other.
std::optional<std::string> bare_name(const std::optional<std::string>& name) {
  if (!name || name->empty() || (*name)[0] != '#') return name;
  return name->substr(1);
}

// Checks that the node's format value is a replaced box before the downcast. A null node, a node
// without a value and a box with nothing to display all give null.
ReplacedBox* picture_box(DocNode* node) {
  auto* value = node ? static_cast<FormatValue*>(node->formatValue()) : nullptr;
  if (!value || !value->isReplacedBox()) return nullptr;
  auto* box = static_cast<ReplacedBox*>(value);
  return box->displayObject() ? box : nullptr;
}

}  // namespace

ImageMapView::ImageMapView(ViewFrame* frame, HtmlView* document) : EditCanvas(frame, document), html_(document) {}

// Puts the toolbar away only if this view brought it up; one that was already visible stays.
ImageMapView::~ImageMapView() {
  if (shown_ && toolbarShownByEditor_) showToolbar(false);
}

// Both map texts are read and written again before comparing, so spelling differences vanish: a
// shape given as RECTANGLE equals one given as RECT. followSelection() relies on this to leave a
// running editor alone when the page merely holds the same map in another form.
bool ImageMapView::sameMap(const MapExchange& a, const MapExchange& b) {
  return a.imageAddress == b.imageAddress && a.serverMapFile == b.serverMapFile &&
         bare_name(a.mapName) == bare_name(b.mapName) &&
         a.mapMarkup.has_value() == b.mapMarkup.has_value() &&
         without_white_space(a.mapMarkup) == without_white_space(b.mapMarkup);
}

DocNode* ImageMapView::selectedPicture() {
  if (!html_ || !html_->document()) return nullptr;
  // A click selects the picture itself; a command may select the range
  // over it.
  DocNode* node = html_selected_node(html_->selection());
  if (!node || html_->imageIndexOf(node) < 0) return nullptr;
  return picture_box(node) ? node : nullptr;
}

// Works back from a text position to the picture's rectangle, taking off the margins. With a 60 by
// 40 picture, hspace 5 and vspace 2, a position before it at 100, 200 gives left 105 and top 158;
// the position after it, at x 170, gives 170 - 5 - 60, again 105. `place` is written only on
// success.
bool ImageMapView::placeOf(DocNode* image, win::RECT& place) {
  ReplacedBox* box = picture_box(image);
  if (!box) return false;
  int32_t height = box->objectHeight();
  int32_t width = box->objectWidth();
  // The picture's bottom-left: its position before the node, or after it
  // when the layout does not find the picture there.
  for (uint32_t end : {0u, 1u}) {
    int32_t x = 0, y = 0, caret = 0;
    if (!positionToView(image, static_cast<int32_t>(end), end == 0, x, y, caret)) continue;
    DocNode* hit = nullptr;
    int32_t offset = 0;
    bool lineStart = false;
    int32_t left = end == 0 ? x + box->hspace() : x - box->hspace() - width;
    int32_t top = y - height - box->vspace();
    // Probing the picture's centre tells whether the position before the node really led to it.
    // The position after the node is the last resort and is accepted whatever the probe finds.
    hitTestAt(left + width / 2, top + height / 2, hit, offset, lineStart);
    if (hit != image && end == 0) continue;
    place = {left, top, left + width, top + height};
    return true;
  }
  return false;
}

bool ImageMapView::editorPlace(win::RECT& place) const {
  if (!shown_) return false;
  place = place_;
  return true;
}

void ImageMapView::showSelection() {
  EditCanvas::showSelection();
  followSelection();
}

// The frame is placed before the record is asked for, so a picture without a record still gets its
// frame while the editor is hidden.
void ImageMapView::followSelection() {
  // The editor's own commit changes the page to what the editor holds.
  if (editor_ && editor_->committing()) return;
  DocNode* image = selectedPicture();
  placeFrameCaret(image);
  if (!image) {
    hideEditor();
    return;
  }
  std::optional<HtmlView::MapExchange> record = html_->editImageMap();
  if (!record) {
    hideEditor();
    return;
  }
  MapExchange exchange = map_exchange_of(*record);
  // Showing the editor again would hand it a new record, so an unchanged map on the same picture
  // gets a repaint only.
  if (shown_ && editor_ && image == image_ && sameMap(exchange, editor_->exchange())) {
    editor_->invalidateImage();
    return;
  }
  // Must be worked out before image_ is overwritten, or every picture would count as the same one.
  bool samePicture = shown_ && image == image_;
  image_ = image;
  showEditor(exchange, samePicture);
}

// Serves both a newly selected picture and a changed record for the current one. A new picture
// that cannot be placed hides the editor.
void ImageMapView::showEditor(const MapExchange& exchange, bool samePicture) {
  win::RECT place{};
  // Right after a change the layout may not hold the picture yet: the
  // editor stays where it is, and the next paint places it.
  if (!placeOf(image_, place) && !samePicture) return hideEditor();
  // A rectangle still all zero means that placeOf() failed, so the last known place is used.
  if (samePicture && place == win::RECT{}) place = place_;
  // The editor is made at the first need and kept from then on; hiding does not destroy it.
  if (!editor_) {
    editor_ = std::make_unique<ImageMapEditor>(win::kInstance, drawWindow());
    editor_->setCommandContext(html_);
    editor_->setActivation([this] { view_set_active_document(html_); });
  }
  // Looked at only on the change from hidden to shown, so a toolbar that is closed while the
  // editor is up is not forced back by the next record.
  if (!shown_) {
    PaletteFrame* toolbar = main_frame() ? find_toolbar(*main_frame(), kToolbarTitle) : nullptr;
    if (toolbar && !win::is_window_visible(toolbar->window())) {
      showToolbar(true);
      toolbarShownByEditor_ = true;
    }
  }
  place_ = place;
  shown_ = true;
  editor_->show(place.left, place.top, place.right - place.left, place.bottom - place.top, exchange);
}

// Does nothing when already hidden, so followSelection() may call it for every selection that is
// not a picture.
void ImageMapView::hideEditor() {
  if (!shown_) return;
  // Cleared before the editor is hidden: if that leads to activate(), the focus is not sent back
  // to the editor.
  shown_ = false;
  image_ = nullptr;
  if (toolbarShownByEditor_) showToolbar(false);
  toolbarShownByEditor_ = false;
  win::HWND main = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND();
  if (editor_) editor_->hide(main ? main : drawWindow());
}

// Without a main frame, the toolbar or a dock this quietly does nothing. The dock is laid out
// again after either change.
void ImageMapView::showToolbar(bool show) {
  MainFrame* frame = main_frame();
  PaletteFrame* toolbar = frame ? find_toolbar(*frame, kToolbarTitle) : nullptr;
  if (!toolbar || !frame->dock()) return;
  if (show) frame->dock()->showToolbar(toolbar);
  else frame->dock()->hideToolbar(toolbar);
  frame->dock()->relayout();
}

// The order matters: page content first, then the inverted frame over it, then the editor's
// repaint. Printing stops before the editor is touched.
void ImageMapView::paintContent(const win::RECT& docRect) {
  EditCanvas::paintContent(docRect);
  drawFrameCaret();
  if (!shown_ || !editor_ || printing()) return;
  win::RECT place{};
  // Comparing with place_ avoids moving the window at every paint. The move itself asks for no
  // repaint, because the invalidation below covers it.
  if (image_ && placeOf(image_, place) && !(place == place_)) {
    place_ = place;
    win::move_window(editor_->window(), place.left, place.top, place.right - place.left, place.bottom - place.top,
                     false);
  }
  // The editor shows the picture just painted below it.
  win::invalidate_rect(editor_->window(), nullptr, false);
}

// Activating the pane passes the focus on to the editor while it is shown, so keys reach the
// editor and not the page.
void ImageMapView::activate(bool deactivating) {
  EditCanvas::activate(deactivating);
  if (!deactivating && shown_ && editor_) win::set_focus(editor_->window());
}

// The plain fill comes first and the tiles go over it, lined up by the pane's origin so that they
// scroll with the page.
void ImageMapView::fillBackgroundRect(const win::RECT& windowRect) {
  EditCanvas::fillBackgroundRect(windowRect);
  ImageEntry* picture = html_ ? html_->backgroundImage() : nullptr;
  // A cell of its own colour hides the page's picture.
  if (!picture || printing() || !dc() || cellBackground() >= 0) return;
  tile_background(dc(), *picture, windowRect, originX(), originY(), fillColor());
}

// ---- the frame caret ----

bool ImageMapView::frameCaretPlace(win::RECT& frame) const {
  if (!framed_) return false;
  frame = frame_;
  return true;
}

void ImageMapView::invalidateFrame() {
  if (!framed_ || !drawWindow()) return;
  win::RECT r = frame_;
  // The frame's one-pixel sides lie inside the rectangle's right and
  // bottom edges.
  r.right += 1;
  r.bottom += 1;
  win::invalidate_rect(drawWindow(), &r, false);
}

// A picture without a place is treated as none. A picture at 50, 20 to 150, 80 gets the frame 49,
// 19 to 150, 80: right and bottom are already one past its last pixels, so only left and top step
// outwards.
void ImageMapView::placeFrameCaret(DocNode* image) {
  win::RECT place{};
  if (image && !placeOf(image, place)) image = nullptr;
  win::RECT frame{place.left - 1, place.top - 1, place.right, place.bottom};
  if (image == framed_ && (!image || frame == frame_)) return;
  // Called on both sides of the change: first for the old frame, to have it wiped, then for the
  // new one.
  invalidateFrame();
  framed_ = image;
  frame_ = frame;
  invalidateFrame();
}

// Inverts the pixels of a freshly painted page, so it belongs after the content; a second pass
// over the same pixels would wipe the frame out.
void ImageMapView::drawFrameCaret() {
  if (!framed_ || printing() || !dc()) return;
  // The picture may have moved since the frame was placed: scrolling and
  // new layouts repaint the pane.
  win::RECT place{};
  if (!placeOf(framed_, place)) return;
  frame_ = {place.left - 1, place.top - 1, place.right, place.bottom};
  win::HDC dc = this->dc();
  // Saved so that the inverting mode does not carry over to whatever is drawn next.
  int saved = win::save_dc(dc);
  win::set_rop2(dc, win::R2_NOT);
  win::POINT corners[] = {{frame_.left, frame_.top},
                          {frame_.right, frame_.top},
                          {frame_.right, frame_.bottom},
                          {frame_.left, frame_.bottom},
                          {frame_.left, frame_.top}};
  win::polyline(dc, corners, 5);
  win::restore_dc(dc, saved);
}

// An empty record leaves nothing to outline, since the frame already marks the picture.
void ImageMapView::computeShape(const DocLocation* selection, ShapeRecord& record) {
  if (selectedPicture()) {
    record.clear();
    return;
  }
  EditCanvas::computeShape(selection, record);
}

// Emptying the list removes the insertion bar, which would otherwise stand beside the frame.
void ImageMapView::refreshSelection() {
  if (selectedPicture()) {
    caretList().clear();
    return;
  }
  EditCanvas::refreshSelection();
}

// Tests framed_ and not the selection: a picture that could not be placed has no frame, so the
// ordinary blinking goes on.
void ImageMapView::blinkCaret() {
  if (!framed_) EditCanvas::blinkCaret();
}

DocPaneWindow* make_image_map_view(ViewFrame* frame, HtmlView& window) { return new ImageMapView(frame, &window); }
