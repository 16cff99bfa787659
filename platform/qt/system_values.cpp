/*
 * Answers system colours, metrics and device capabilities from tables and from Qt's primary
 * screen. Colours live in one changeable table that starts as a copy of the classic scheme;
 * get_sys_color reads it, ScopedSysColor writes it, and classic_palette turns its current contents
 * into a Qt palette. Device capabilities start from the same screen rectangle as the screen
 * metrics, except that a page DC puts its image size in place of it.
 */
#include "platform/qt/system_values.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>

#include "platform/qt/dc_state.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/gdi_object_data.h"

namespace win {
namespace {

// The classic colour scheme, by index (values as RGB).
constexpr std::array<COLORREF, kSysColorCount> kClassicColors = {
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_SCROLLBAR
    rgb(0x00, 0x80, 0x80),  // COLOR_BACKGROUND
    rgb(0x00, 0x00, 0x80),  // COLOR_ACTIVECAPTION
    rgb(0x80, 0x80, 0x80),  // COLOR_INACTIVECAPTION
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_MENU
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    rgb(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    rgb(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    rgb(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_ACTIVEBORDER
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVEBORDER
    rgb(0x80, 0x80, 0x80),  // COLOR_APPWORKSPACE
    rgb(0x00, 0x00, 0x80),  // COLOR_HIGHLIGHT
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_BTNFACE
    rgb(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    rgb(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    rgb(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVECAPTIONTEXT
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
    rgb(0x00, 0x00, 0x00),  // COLOR_3DDKSHADOW
    rgb(0xDF, 0xDF, 0xDF),  // COLOR_3DLIGHT
    rgb(0x00, 0x00, 0x00),  // COLOR_INFOTEXT
    rgb(0xFF, 0xFF, 0xE1),  // COLOR_INFOBK
    rgb(0xC0, 0xC0, 0xC0),  // 25: unused
    rgb(0x00, 0x00, 0xFF),  // COLOR_HOTLIGHT
    rgb(0x10, 0x84, 0xD0),  // COLOR_GRADIENTACTIVECAPTION
    rgb(0xB5, 0xB5, 0xB5),  // COLOR_GRADIENTINACTIVECAPTION
    rgb(0x00, 0x00, 0x80),  // COLOR_MENUHILIGHT
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_MENUBAR
};

// The constant scheme itself is never written; this copy, made on the first call, is what tests
// change. It is shared by the whole process and has no lock.
std::array<COLORREF, kSysColorCount>& colors() {
  static std::array<COLORREF, kSysColorCount> table = kClassicColors;
  return table;
}

// Every access to the table goes through this check, since the indexes come from callers and the
// array's [] doesn't check them.
bool valid_index(int index) { return index >= 0 && index < kSysColorCount; }

// With `available`, the area Qt reports as left over by panels and task bars; otherwise the full
// screen. The 800 by 600 fallback keeps the metrics usable when Qt has no screen.
QRect screen_rect(bool available) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QRect(0, 0, 800, 600);
  return available ? screen->availableGeometry() : screen->geometry();
}

// The fixed metrics; the screen sizes are asked of Qt.
struct Metric {
  int index;
  int value;
};
// Searched from the front by index, so the order of entries is free. An index that is neither here
// nor in the switch of get_system_metrics answers 0, which can't be told from a real 0 such as
// SM_SWAPBUTTON's.
constexpr Metric kMetrics[] = {
    {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},  {SM_CYCAPTION, 18},    {SM_CXBORDER, 1},     {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},   {SM_CYDLGFRAME, 3},  {SM_CYVTHUMB, 16},     {SM_CXHTHUMB, 16},    {SM_CXICON, 32},
    {SM_CYICON, 32},      {SM_CXCURSOR, 32},   {SM_CYCURSOR, 32},     {SM_CYMENU, 19},      {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 16},   {SM_CXHSCROLL, 16},  {SM_SWAPBUTTON, 0},    {SM_CXMIN, 112},      {SM_CYMIN, 27},
    {SM_CXSIZE, 18},      {SM_CYSIZE, 18},     {SM_CXFRAME, 4},       {SM_CYFRAME, 4},      {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},  {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4},   {SM_CXEDGE, 2},       {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},    {SM_CYSMICON, 16},   {SM_CXDRAG, 4},        {SM_CYDRAG, 4},       {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
};

}  // namespace

COLORREF get_sys_color(int index) { return valid_index(index) ? colors()[static_cast<size_t>(index)] : 0; }

HBRUSH get_sys_color_brush(int index) { return detail::sys_color_brush(index); }

int get_system_metrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return screen_rect(false).width();
    case SM_CYSCREEN:
      return screen_rect(false).height();
    case SM_CXFULLSCREEN:
      return screen_rect(true).width();
    case SM_CYFULLSCREEN:
      // Takes off 18 pixels, the same height the table gives for SM_CYCAPTION; the two must change
      // together. On the fallback screen this answers 600 - 18 = 582.
      return screen_rect(true).height() - 18;
    default:
      break;
  }
  for (const Metric& m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

int get_device_caps(HDC dc, int index) {
  detail::DeviceContext* d = detail::dc_of(dc);
  if (!d) return 0;
  QRect screen = screen_rect(false);
  // A printer DC measures its page (in points) instead of the screen.
  if (d->kind == detail::DcKind::Page) {
    QSize page = d->image ? d->image->size() : QSize();
    screen = QRect(QPoint(), page);
    // Must be answered before the switch, whose TECHNOLOGY case says display for whatever reaches
    // it.
    if (index == TECHNOLOGY) return DT_RASPRINTER;
  }
  switch (index) {
    case DRIVERVERSION:
      return 0x400;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // Millimetres from pixels: an inch is 25.4 mm, written as 254 / 10 to stay in integers. 1920
      // pixels at 96 dpi give 1920 * 254 / 960 = 508. Multiplying first keeps the precision; the
      // result is rounded down.
      return screen.width() * 254 / (d->dpi * 10);
    case VERTSIZE:
      return screen.height() * 254 / (d->dpi * 10);
    case HORZRES:
      return screen.width();
    case VERTRES:
      return screen.height();
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
      // The DC's own resolution, the same one HORZSIZE and VERTSIZE divide by, so sizes in pixels
      // and in millimetres agree.
      return d->dpi;
    case SIZEPALETTE:
      return 0;
    default:
      return 0;
  }
}

DWORD get_version() { return 4; }

namespace test {

// The old colour is read in the initialiser list, before the body overwrites the entry. The mask
// drops the top byte, leaving plain RGB. An unknown index changes nothing, here or in the
// destructor.
ScopedSysColor::ScopedSysColor(int index, COLORREF color) : index_(index), saved_(get_sys_color(index)) {
  if (valid_index(index)) colors()[static_cast<size_t>(index)] = color & 0xFFFFFF;
}

// Puts back the value found at construction, so overlapping objects for one index must end in
// reverse order, as nested scopes do.
ScopedSysColor::~ScopedSysColor() {
  if (valid_index(index_)) colors()[static_cast<size_t>(index_)] = saved_;
}

}  // namespace test
}  // namespace win

namespace win::detail {

// The result is a snapshot: a palette already handed to Qt doesn't follow a later change of the
// colour table and has to be built again.
QPalette classic_palette() {
  auto color = [](int index) {
    COLORREF c = get_sys_color(index);
    // Taken apart by channel because a COLORREF holds red in its low byte, whereas Qt's packed RGB
    // value holds it in the high one.
    return QColor(get_r_value(c), get_g_value(c), get_b_value(c));
  };
  QPalette p;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // Active and inactive windows look alike. Only the disabled group differs: grey text, a field
    // background in the button face colour, and a selection in the shadow colour.
    bool disabled = group == QPalette::Disabled;
    p.setColor(group, QPalette::Window, color(COLOR_BTNFACE));
    p.setColor(group, QPalette::WindowText, color(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    p.setColor(group, QPalette::Base, color(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    p.setColor(group, QPalette::AlternateBase, color(COLOR_WINDOW));
    p.setColor(group, QPalette::Text, color(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    p.setColor(group, QPalette::PlaceholderText, color(COLOR_GRAYTEXT));
    p.setColor(group, QPalette::Button, color(COLOR_BTNFACE));
    p.setColor(group, QPalette::ButtonText, color(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    p.setColor(group, QPalette::BrightText, color(COLOR_BTNHIGHLIGHT));
    p.setColor(group, QPalette::Light, color(COLOR_BTNHIGHLIGHT));
    p.setColor(group, QPalette::Midlight, color(COLOR_3DLIGHT));
    p.setColor(group, QPalette::Mid, color(COLOR_BTNSHADOW));
    p.setColor(group, QPalette::Dark, color(COLOR_BTNSHADOW));
    p.setColor(group, QPalette::Shadow, color(COLOR_3DDKSHADOW));
    p.setColor(group, QPalette::Highlight, color(disabled ? COLOR_BTNSHADOW : COLOR_HIGHLIGHT));
    p.setColor(group, QPalette::HighlightedText, color(COLOR_HIGHLIGHTTEXT));
    p.setColor(group, QPalette::ToolTipBase, color(COLOR_INFOBK));
    p.setColor(group, QPalette::ToolTipText, color(COLOR_INFOTEXT));
    p.setColor(group, QPalette::Link, color(COLOR_HOTLIGHT));
  }
  return p;
}

}  // namespace win::detail
