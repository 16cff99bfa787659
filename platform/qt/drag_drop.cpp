/*
 * Carries Qt drag events to the drop targets and file-accepting windows registered by handle, and
 * starts text drags of its own. qt_drag_event gives an event to the window's DropTarget if it has
 * one, otherwise to the file handling, which posts WM_DROPFILES. Both kinds of registration sit in
 * one static state, and changing either updates whether the widget accepts drops. Dropped file
 * names wait in a handle table until drag_finish removes them.
 */
#include "platform/qt/drag_drop.h"

#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <map>
#include <memory>

#include "platform/qt/clipboard_text.h"
#include "platform/qt/handle_table.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace {

struct DroppedFiles {
  std::vector<std::string> names;
  POINT point;
};

HandleTable<DroppedFiles, HDROP>& drops() {
  static HandleTable<DroppedFiles, HDROP> table;
  return table;
}

// The targets are plain pointers that are not owned here, so a target must live until
// revoke_drag_drop. In accept_files the presence of a key is what counts, which is why switching
// off erases it.
struct DropState {
  std::map<uint32_t, DropTarget*> targets;
  std::map<uint32_t, bool> accept_files;
  // The offer of the drag now over a target.
  std::unique_ptr<DataOffer> offer;
};

DropState& state() {
  static DropState s;
  return s;
}

// The drag loop a test plays in place of the desktop's (none: the desktop's).
test::DragLoop& drag_loop() {
  static test::DragLoop loop;
  return loop;
}

// Either registration keeps the widget accepting: revoking a target leaves file drops working if
// the window still accepts files.
void update_accept_drops(HWND hwnd) {
  detail::Window* w = detail::find_window(hwnd);
  if (!w || !w->widget) return;
  DropState& s = state();
  w->widget->setAcceptDrops(s.targets.count(hwnd.value) || s.accept_files.count(hwnd.value));
}

// The first line of a URL record ("url\ntitle").
std::string first_line(const QString& record) { return record.section(u'\n', 0, 0).trimmed().toStdString(); }

DWORD key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  DWORD k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) k |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// Qt takes a single action, so several bits are reduced by rank, move before copy before link.
// DROPEFFECT_COPY | DROPEFFECT_MOVE gives MoveAction.
Qt::DropAction qt_action(DWORD effect) {
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

DWORD effect_of(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    case Qt::IgnoreAction:
    case Qt::ActionMask: return DROPEFFECT_NONE;
  }
  return DROPEFFECT_NONE;
}

POINT to_point(QPoint p) { return {p.x(), p.y()}; }

// Answers the effect to Qt; a "none" answer refuses the drop here.
bool answer(QDropEvent* event, DWORD effect) {
  // A refusal also returns true: the target has dealt with the event, and its answer was "none".
  Qt::DropAction action = qt_action(effect);
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return true;
  }
  event->setDropAction(action);
  event->accept();
  return true;
}

bool target_event(HWND hwnd, DropTarget& target, QWidget* widget, QEvent* event) {
  DropState& s = state();
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      // Qt's enter and move events derive from QDropEvent, so one cast serves all three cases.
      auto* drop = static_cast<QDropEvent*>(event);
      POINT screen = to_point(widget->mapToGlobal(drop->position().toPoint()));
      DWORD keys = key_state(drop->buttons(), drop->modifiers());
      if (event->type() == QEvent::DragEnter) {
        // Stored in the state so that the reference given to drag_enter outlives the call.
        // drag_over gets no data, so a target has to note what it needs here or keep that
        // reference until leave or drop.
        s.offer = std::make_unique<DataOffer>(*drop->mimeData());
        return answer(drop, target.drag_enter(*s.offer, keys, screen));
      }
      if (event->type() == QEvent::DragMove) return answer(drop, target.drag_over(keys, screen));
      // The drop gets a fresh offer of its own, and the stored one is freed before the target is
      // called. During drop() the reference from drag_enter is already dead.
      DataOffer offer(*drop->mimeData());
      s.offer.reset();
      return answer(drop, is_window(hwnd) ? target.drop(offer, keys, screen) : DROPEFFECT_NONE);
    }
    case QEvent::DragLeave:
      // Freed before drag_leave runs, so the target must not read the offer there.
      s.offer.reset();
      target.drag_leave();
      return true;
    default:
      return false;
  }
}

bool files_event(HWND hwnd, QWidget* widget, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drop = static_cast<QDropEvent*>(event);
      // Without a local file the event is left unhandled. The offer is rebuilt for each move, so
      // nothing has to be cleaned up on leave.
      if (DataOffer(*drop->mimeData()).files().empty()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      DataOffer offer(*drop->mimeData());
      if (offer.files().empty()) return false;
      auto record = std::make_unique<DroppedFiles>();
      record->names = offer.files();
      QPoint at = drop->position().toPoint();
      // Qt's position counts from the widget's corner, the message's point from the client area:
      // (10, 30) with a client offset of (4, 24) becomes (6, 6).
      if (auto* w = dynamic_cast<detail::WindowWidget*>(widget)) at -= w->client_offset();
      record->point = to_point(at);
      HDROP handle = drops().add(std::move(record));
      // Posted, so the window handles it after this Qt event is over. The names therefore live in
      // the table, and the receiver ends their life with drag_finish.
      post_message(hwnd, WM_DROPFILES, handle.value, 0);
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    case QEvent::DragLeave:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Copies out what it needs, so the offer does not depend on the QMimeData afterwards.
DataOffer::DataOffer(const QMimeData& data) {
  if (data.hasText()) text_ = desktop_text_to_program(data.text().toStdString());
  // The Mozilla format wins when both are present. These two formats alone set url_; a web address
  // in the plain URL list sets neither url_ nor files_.
  if (data.hasFormat(QStringLiteral("text/x-moz-url"))) {
    QByteArray raw = data.data(QStringLiteral("text/x-moz-url"));
    // UTF-16 in the machine's order; an odd last byte is dropped.
    QString record = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
    url_ = desktop_text_to_program(first_line(record));
  } else if (data.hasFormat(QStringLiteral("_NETSCAPE_URL"))) {
    url_ = desktop_text_to_program(first_line(QString::fromUtf8(data.data(QStringLiteral("_NETSCAPE_URL")))));
  }
  // Paths are encoded for the file system by QFile::encodeName, not converted to the program's
  // text encoding as text_ and url_ are.
  if (data.hasUrls())
    for (const QUrl& u : data.urls())
      if (u.isLocalFile()) files_.push_back(QFile::encodeName(u.toLocalFile()).toStdString());
}

std::vector<DropFormat> DataOffer::formats() const {
  std::vector<DropFormat> f;
  if (text_) f.push_back(DropFormat::text);
  if (url_) f.push_back(DropFormat::url);
  if (!files_.empty()) f.push_back(DropFormat::files);
  return f;
}

bool DataOffer::has(DropFormat format) const {
  switch (format) {
    case DropFormat::text: return text_.has_value();
    case DropFormat::url: return url_.has_value();
    case DropFormat::files: return !files_.empty();
  }
  return false;
}

void drag_accept_files(HWND hwnd, bool accept) {
  if (!is_window(hwnd)) return;
  if (accept)
    state().accept_files[hwnd.value] = true;
  else
    state().accept_files.erase(hwnd.value);
  update_accept_drops(hwnd);
}

// Index 0xFFFFFFFF asks for the count. With three files, 0 to 2 answer the name's length in bytes
// without a terminator, and 3 answers 0, as does an unknown handle. A null name asks for the
// length alone.
UINT drag_query_file(HDROP drop, UINT index, std::string* name) {
  DroppedFiles* d = drops().get(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(d->names.size());
  if (index >= d->names.size()) return 0;
  if (name) *name = d->names[index];
  return static_cast<UINT>(d->names[index].size());
}

bool drag_query_point(HDROP drop, POINT* point) {
  DroppedFiles* d = drops().get(drop);
  if (!d) return false;
  *point = d->point;
  return true;
}

void drag_finish(HDROP drop) { drops().remove(drop); }

bool register_drag_drop(HWND hwnd, DropTarget* target) {
  // One target per window: a second registration fails until the first is revoked.
  if (!is_window(hwnd) || !target || state().targets.count(hwnd.value)) return false;
  state().targets[hwnd.value] = target;
  update_accept_drops(hwnd);
  return true;
}

bool revoke_drag_drop(HWND hwnd) {
  if (!state().targets.erase(hwnd.value)) return false;
  update_accept_drops(hwnd);
  return true;
}

long do_drag_drop(const std::string& text, DWORD allowed, DWORD* effect) {
  // The drag must be on the heap, as Qt may delete it itself. As a child of source it is also
  // freed when this function returns, which covers the test loop, where exec never runs.
  QObject source;
  auto* drag = new QDrag(&source);
  drag->setMimeData(detail::text_drag_data(text));
  // Only copy and move are offered; a link bit in allowed has no effect.
  Qt::DropActions actions;
  if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  Qt::DropAction done = drag_loop() ? drag_loop()(*drag->mimeData(), actions)
                                    : drag->exec(actions, allowed & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
  // The drag took the button's release; the record follows the buttons.
  Qt::MouseButtons held = QGuiApplication::mouseButtons();
  // Without this the record would still show the button that started the drag as held.
  detail::set_held_mouse_buttons(held & Qt::LeftButton, held & Qt::RightButton, held & Qt::MiddleButton);
  if (effect) *effect = effect_of(done);
  return done == Qt::IgnoreAction ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}

namespace test {

void set_drag_loop(DragLoop loop) { drag_loop() = std::move(loop); }

}  // namespace test

namespace detail {

// The caller owns the result until it hands it on, as do_drag_drop does to the QDrag.
QMimeData* text_drag_data(const std::string& text) {
  auto* data = new QMimeData;
  data->setText(QString::fromUtf8(program_text_to_desktop(text)));
  return data;
}

bool qt_drag_event(HWND hwnd, QWidget* widget, QEvent* event) {
  DropState& s = state();
  // A window's registrations go with it.
  if (!is_window(hwnd)) return false;
  auto target = s.targets.find(hwnd.value);
  if (target != s.targets.end()) {
    // The target may revoke itself during the call, which would invalidate the iterator, so it is
    // not used afterwards.
    bool taken = target_event(hwnd, *target->second, widget, event);
    // What the target drew (its drop caret) shows now: a desktop drag runs
    // its own loop, without the program's loop steps that show pictures.
    sync_shown_pictures();
    return taken;
  }
  // Reached only without a target: a window with both registrations gets no WM_DROPFILES from
  // here.
  if (s.accept_files.count(hwnd.value)) return files_event(hwnd, widget, event);
  return false;
}

}  // namespace detail
}  // namespace win
