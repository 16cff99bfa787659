// Stands in for the DC side of painting until device contexts exist.
#include "platform/qt/painting.h"

#include "platform/qt/update_area.h"
#include "platform/qt/window_record.h"

namespace win {
namespace detail {
void retarget_window_dcs(Window&) {}
void forget_window_dcs(Window&) {}
// Only drops the flag; no pixel is painted.
void erase_background_now(Window& w) { w.erase = false; }
const QImage* desktop_overlay() { return nullptr; }
LRESULT erase_with_class_background(HWND, HDC) { return 0; }
void forget_desktop_dc() {}
}  // namespace detail

// Hands the pending update area and erase flag over to ps and clears both, so a second call
// straight after reports an empty rectangle and no erase. With an unknown window or a null ps
// nothing is consumed.
HDC begin_paint(HWND hwnd, PAINTSTRUCT* ps) {
  detail::Window* w = detail::find_window(hwnd);
  if (!w || !ps) return HDC();
  QRect b = w->update.boundingRect();
  // QRect's right and bottom are inclusive, RECT's are not: columns 0 to 9 become left 0, right
  // 10.
  ps->rcPaint = b.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  ps->fErase = w->erase;
  w->update = QRegion();
  w->erase = false;
  return HDC();
}
bool end_paint(HWND, const PAINTSTRUCT*) { return true; }
HDC get_dc(HWND) { return HDC(); }
HDC get_window_dc(HWND) { return HDC(); }
int release_dc(HWND, HDC) { return 0; }
bool invalidate_rgn(HWND, HRGN, bool) { return false; }
bool validate_rgn(HWND, HRGN) { return false; }
int scroll_window_ex(HWND, int, int, const RECT*, const RECT*, HRGN, RECT*, UINT) { return 0; }
}  // namespace win
