/*
 * Turns pointer places inside a run into hit codes and text positions, and draws each kind of run.
 * A run's draw first asks fillClip for the surface and gives up without one, then narrows the DC
 * to the clip for as long as a ClipScope lives, and hands the drawing to the surface. Text is
 * placed by its baseline, tags, references and replaced boxes by the bottom of their line.
 */
#include "views/layout/run_kinds.h"

#include <string>

#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "styles/color_map.h"
#include "styles/font_cache.h"
#include "styles/replaced_box.h"
#include "views/layout/layout_surface.h"
#include "views/layout/layout_line.h"

namespace {

// The bottom of the run's line: tags and icons stand on it.
int32_t line_bottom(const TextRun& run, int32_t top) { return top + (run.line ? run.line->height : run.height); }

// The copy gives the drawing calls a terminated string; the temporary lives until the call it is
// passed to returns.
std::string text_of(const TextRun& run) { return std::string(run.text.begin(), run.text.end()); }

// Clips the pane's DC to a rectangle for one drawing.
class ClipScope {
 public:
  // The state is saved before the clip is narrowed, so that the destructor brings back the wider
  // clip on every way out of a draw, early returns included.
  ClipScope(win::HDC dc, const win::RECT& clip) : dc_(dc), saved_(win::save_dc(dc)) {
    win::intersect_clip_rect(dc, clip.left, clip.top, clip.right, clip.bottom);
  }
  ~ClipScope() { win::restore_dc(dc_, saved_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  win::HDC dc_;
  int saved_;
};

}  // namespace

int32_t PlainTextRun::endIndex() { return kind == kPlainText ? start + length() : start + 1; }

int32_t PlainTextRun::hitCode(int32_t) {
  if (kind == kGeneratedText) {
    switch (affix) {
      case kPrefix:
        return kHitPrefix;
      case kSuffix:
        return kHitSuffix;
      case kNoAffix:
        break;
    }
  }
  return kHitText;
}

// Only plain text has a position per character: with start 40, an x that fits 3 characters answers
// 43. Generated text counts as one position and is left to the base class.
int32_t PlainTextRun::indexAtX(int32_t x) {
  if (kind != kPlainText) return TextRun::indexAtX(x);
  bool nearer = false;
  int32_t rest = 0;
  return start + fit(x, nearer, rest);
}

int32_t PlainTextRun::xOfIndex(int32_t index) {
  if (kind != kPlainText) return TextRun::xOfIndex(index);
  // At or past the end the stored width answers without measuring the characters.
  if (index - start >= length()) return width;
  return widthOfChars(index - start);
}

// For a tag 30 wide, x from 6 to 17 hits the tag itself; one narrower than 19 pixels answers as
// text everywhere.
int32_t StartTagRun::hitCode(int32_t x) {
  // Near either end a click counts as a text position beside the tag.
  if (x < 6 || width - x <= 12) return kHitText;
  switch (tagKind) {
    case TagKind::kElement:
      return kHitElementStart;
    case TagKind::kComment:
      return kHitCommentStart;
    case TagKind::kProcessing:
      return kHitPiStart;
    case TagKind::kMarkedSection:
      return kHitMarkedStart;
  }
  return kHitText;
}

int32_t EndTagRun::hitCode(int32_t x) {
  // The margins are mirrored from the start tag's: at a width of 30, x from 13 to 24 hits the tag.
  if (x < 13 || width - x <= 5) return kHitText;
  switch (tagKind) {
    case TagKind::kElement:
      return kHitElementEnd;
    case TagKind::kComment:
      return kHitCommentEnd;
    case TagKind::kProcessing:
      return kHitPiEnd;
    case TagKind::kMarkedSection:
      return kHitMarkedEnd;
  }
  return kHitText;
}

void PlainTextRun::draw(int32_t x, int32_t, int32_t baseline, const win::RECT& clip) {
  LayoutSurface* view = fillClip(clip);
  if (!view || text.empty()) return;
  ClipScope scope(view->dc(), clip);
  selectFont();
  // Follows selectFont because the handle is read from the cache as its current font.
  if (FontCache* cache = font_cache()) win::select_object(view->dc(), cache->currentFontHandle());
  view->setTextColors(static_cast<uint16_t>(foreground), static_cast<uint16_t>(background));
  win::set_text_align(view->dc(), win::TA_BASELINE | win::TA_LEFT);
  if (view->showInvisibles()) {
    drawWithMarks(x, baseline);
    return;
  }
  view->drawText(x, baseline, text.data(), length());
}

void StartTagRun::draw(int32_t x, int32_t top, int32_t, const win::RECT& clip) {
  LayoutSurface* view = fillClip(clip);
  if (!view) return;
  ClipScope scope(view->dc(), clip);
  view->drawTag(x, line_bottom(*this, top), text_of(*this).c_str(), true);
}

void EndTagRun::draw(int32_t x, int32_t top, int32_t, const win::RECT& clip) {
  LayoutSurface* view = fillClip(clip);
  if (!view) return;
  ClipScope scope(view->dc(), clip);
  view->drawTag(x, line_bottom(*this, top), text_of(*this).c_str(), false);
}

void EntityRefRun::draw(int32_t x, int32_t top, int32_t, const win::RECT& clip) {
  LayoutSurface* view = fillClip(clip);
  if (!view) return;
  ClipScope scope(view->dc(), clip);
  view->drawEntity(x, line_bottom(*this, top), text_of(*this).c_str());
}

void CharRefRun::draw(int32_t x, int32_t top, int32_t, const win::RECT& clip) {
  LayoutSurface* view = fillClip(clip);
  if (!view) return;
  ClipScope scope(view->dc(), clip);
  view->drawEntity(x, line_bottom(*this, top), text_of(*this).c_str());
}

void ReplacedRun::draw(int32_t x, int32_t top, int32_t, const win::RECT& clip) {
  // Stands the box on the line's bottom: top 100, line height 40 and box height 18 put its top at
  // 122.
  drawAt(x, line_bottom(*this, top) - height, clip);
}

void ReplacedRun::drawAt(int32_t x, int32_t top, const win::RECT& clip) {
  LayoutSurface* view = fillClip(clip);
  FormatValue* value = FormatValue::of(node);
  // The cast below holds only for a value that passed isReplacedBox.
  if (!view || !value || !value->isReplacedBox()) return;
  ClipScope scope(view->dc(), clip);
  view->drawReplaced(*static_cast<ReplacedBox*>(value), win::POINT{x, top}, clip);
}

void draw_picture_at(LayoutSurface* view, DocNode* node, int32_t x, int32_t top, const win::RECT& clip) {
  FormatValue* value = node ? FormatValue::of(node) : nullptr;
  if (!view || !view->dc() || !value || !value->isReplacedBox()) return;
  // No run is at hand to call fillClip, so the background is filled here, before the box goes over
  // it; printing skips the fill.
  if (!view->printing()) view->fillBackgroundRect(clip);
  ClipScope scope(view->dc(), clip);
  view->drawReplaced(*static_cast<ReplacedBox*>(value), win::POINT{x, top}, clip);
}
