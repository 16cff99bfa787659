// The device context objects behind HDC handles (private to the drawing
// modules).  A DC names its objects by handle and looks them up at each
// use, so a stale handle can never reach a deleted object.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

#include "platform/qt/dc_target.h"
#include "platform/qt/device_context.h"
#include "platform/qt/handle_table.h"
#include "platform/qt/win_types.h"

namespace win::detail {

struct DcState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBITMAP bitmap;  // memory DCs only
  HPALETTE palette;
  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int poly_fill_mode = ALTERNATE;
  int map_mode = MM_TEXT;
  POINT window_org;
  POINT viewport_org;
  SIZE window_ext{1, 1};
  SIZE viewport_ext{1, 1};
  bool has_clip = false;
  QRegion clip;  // device pixels, when has_clip
  POINT position;
  POINT brush_org;
};

// What a DC draws on.
enum class DcKind {
  Image,   // an image owned elsewhere (a window's picture, an overlay)
  Memory,  // the bitmap selected into it
  Page,    // a printer page: an image in points that the print job owns
};

struct DeviceContext {
  DcKind kind = DcKind::Image;
  QImage* image = nullptr;  // DcKind::Image and DcKind::Page
  // DcKind::Page: the text drawn on the page, kept as text for the paper.
  std::vector<PageText>* page_text = nullptr;
  QRegion base_clip;        // device pixels; empty = none
  int dpi = 96;
  DcState state;
  std::vector<DcState> saved;
};

using DcTable = HandleTable<DeviceContext, HDC>;
DcTable& dc_table();
inline DeviceContext* dc_of(HDC dc) { return dc_table().get(dc); }

HDC add_dc(DcKind kind, QImage* image);

// The picture the DC draws on (null when it has none, such as an image DC
// whose owner gave none).
QImage* target_image(const DeviceContext& dc);
// Whether the picture is a 1-bit bitmap (colours become black or white).
bool target_is_mono(const DeviceContext& dc);
// The part of the picture the DC may draw on, in device pixels.
QRegion device_clip(const DeviceContext& dc);

// Logical to device and back, with rounding.
POINT to_device(const DcState& s, POINT p);
POINT to_logical(const DcState& s, POINT p);
// Distances along one axis (signs follow the mapping).
int to_device_dx(const DcState& s, int dx);
int to_device_dy(const DcState& s, int dy);
int to_logical_dx(const DcState& s, int dx);
int to_logical_dy(const DcState& s, int dy);
// A logical rectangle as a device rectangle, normalised (left <= right).
QRect to_device_rect(const DcState& s, const RECT& r);
bool is_identity_mapping(const DcState& s);
// a + b (or any int64 value) kept within the range drawing works in, so
// that extreme arguments cannot overflow.
int clamp_coord(int64_t v);

// Whether any DC (or a saved state of one) holds the object.
bool object_in_use(HGDIOBJ object);

}  // namespace win::detail
