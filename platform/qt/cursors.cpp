/*
 * Hands out handles for Qt cursors and decides which widget shows the current one. The handle
 * table, the cache of standard shapes and the current cursor live in one state object that is
 * built on first use; forget_cursors drops it whole, and a later call would start with an empty
 * one. set_cursor looks its handle up in that table before it touches a widget.
 */
#include "platform/qt/cursors.h"

#include <map>
#include <memory>

#include "platform/qt/handle_table.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace detail {
namespace {

struct CursorState {
  HandleTable<QCursor, HCURSOR> table;
  std::map<uintptr_t, HCURSOR> standard;
  HCURSOR current;
};

std::unique_ptr<CursorState>& cursor_state() {
  static std::unique_ptr<CursorState> state;
  return state;
}

CursorState& cursors() {
  if (!cursor_state()) cursor_state() = std::make_unique<CursorState>();
  return *cursor_state();
}

struct StandardCursor {
  uintptr_t id;
  Qt::CursorShape shape;
};

constexpr StandardCursor kStandard[] = {
    {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},      {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor},        {IDC_UPARROW, Qt::UpArrowCursor},  {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},   {IDC_SIZENS, Qt::SizeVerCursor},
    {IDC_SIZEALL, Qt::SizeAllCursor},    {IDC_NO, Qt::ForbiddenCursor},
};

// The widget that shows the cursor now.
QWidget* cursor_widget() {
  // The hit test at the pointer runs only when no live window holds the capture.
  Window* w = find_window(get_capture());
  if (!w) w = find_window(window_from_point(cursor_position()));
  return w ? w->widget.data() : nullptr;
}

}  // namespace

HCURSOR make_cursor(const QCursor& cursor) { return cursors().table.add(std::make_unique<QCursor>(cursor)); }

const QCursor* qt_cursor(HCURSOR cursor) { return cursors().table.get(cursor); }

void forget_cursors() { cursor_state().reset(); }

}  // namespace detail

using namespace detail;

HCURSOR load_cursor(uintptr_t, uintptr_t id) {
  auto& standard = cursors().standard;
  // A repeated id answers the cached handle, so the table gains no second cursor for it.
  if (auto it = standard.find(id); it != standard.end()) return it->second;
  for (const StandardCursor& s : kStandard) {
    if (s.id != id) continue;
    HCURSOR h = make_cursor(QCursor(s.shape));
    standard[id] = h;
    return h;
  }
  // An id outside kStandard gives the null handle, and nothing is cached for it.
  return HCURSOR();
}

HCURSOR set_cursor(HCURSOR cursor) {
  HCURSOR old = cursors().current;
  const QCursor* shape = qt_cursor(cursor);
  // A null or stale handle is stored as null, and the widget gets the blank cursor.
  cursors().current = shape ? cursor : HCURSOR();
  if (QWidget* widget = cursor_widget()) widget->setCursor(shape ? *shape : QCursor(Qt::BlankCursor));
  return old;
}

HCURSOR get_cursor() { return qt_cursor(cursors().current) ? cursors().current : HCURSOR(); }

}  // namespace win
