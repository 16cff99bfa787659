/*
 * Creates, retargets and releases the DCs that draw on images owned elsewhere. The retargeting and
 * release calls check the DC's kind first, so an image call on a page DC, or the reverse, does
 * nothing.
 */
#include "platform/qt/dc_target.h"

#include "platform/qt/dc_state.h"

namespace win::detail {

HDC create_image_dc(QImage* image) { return add_dc(DcKind::Image, image); }

void set_image_dc_target(HDC dc, QImage* image) {
  DeviceContext* d = dc_of(dc);
  if (d && d->kind == DcKind::Image) d->image = image;
}

HDC create_page_dc() {
  HDC dc = add_dc(DcKind::Page, nullptr);
  // One pixel is one point here: in MM_TWIPS, 1440 units across become 72 pixels.
  dc_of(dc)->dpi = 72;
  return dc;
}

void set_page_dc_target(HDC dc, QImage* page, std::vector<PageText>* text) {
  DeviceContext* d = dc_of(dc);
  if (!d || d->kind != DcKind::Page) return;
  d->image = page;
  d->page_text = text;
}

void release_page_dc(HDC dc) {
  DeviceContext* d = dc_of(dc);
  if (d && d->kind == DcKind::Page) dc_table().remove(dc);
}

void set_dc_base_clip(HDC dc, const QRegion& clip) {
  if (DeviceContext* d = dc_of(dc)) d->base_clip = clip;
}

void release_image_dc(HDC dc) {
  DeviceContext* d = dc_of(dc);
  if (d && d->kind == DcKind::Image) dc_table().remove(dc);
}

}  // namespace win::detail
