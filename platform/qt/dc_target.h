// What the windowing half of the layer needs from the drawing half: DCs on
// images owned elsewhere, the update-area clip, regions as Qt regions, and
// the start-up pieces (pinned fonts, palette from the system colours).
//
// An image DC draws on a QImage the caller owns and keeps alive until
// release_image_dc; the image must be 32 bits per pixel (QImage::Format_RGB32
// is what the drawing code expects; ARGB32 formats work with alpha set to
// opaque where drawn).
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPalette>
#include <QRegion>

#include <vector>

#include "platform/qt/win_types.h"

namespace win::detail {

// A DC drawing on `image` (may be null until set), in its default state.
HDC create_image_dc(QImage* image);
// After the owner replaced the image (a resize); the DC's state stays.
void set_image_dc_target(HDC dc, QImage* image);
// The update-area clip in device pixels (begin_paint); an empty region
// removes it.  The DC's own clip region is cut by it.
void set_dc_base_clip(HDC dc, const QRegion& clip);
// Forgets the DC; the image stays with its owner.
void release_image_dc(HDC dc);
// Text drawn on a printer page, in the page image's pixels: the print job
// puts it on the paper as text (so that the document's words stay words),
// over the page image that holds everything else.
struct PageText {
  QGlyphRun run;
  QColor color;
  QRegion clip;
};

// A printer DC: it draws on page images in points (72 per inch) that its
// print job owns and sets with set_page_dc_target; get_device_caps answers
// the page's size for its printable area.  delete_dc of it calls
// delete_page_dc (printing.cpp), which ends the job.  Its text goes to
// `text` rather than into the image.
HDC create_page_dc();
void set_page_dc_target(HDC dc, QImage* page, std::vector<PageText>* text = nullptr);
bool delete_page_dc(HDC dc);
// The release of the DC itself, for the print job.
void release_page_dc(HDC dc);
// The region of a region handle in its own coordinates (empty for a stale
// handle).
QRegion region_of(HRGN region);
// Loads the pinned DejaVu Sans files into Qt's font database (once the
// application exists; later calls do nothing).  A missing file is reported on standard error, naming
// the package to install, and the fonts then come from the system.
void install_pinned_fonts();
// Whether all pinned files were loaded.
bool pinned_fonts_installed();
// The application palette made from the fixed system colours.
QPalette classic_palette();

}  // namespace win::detail
