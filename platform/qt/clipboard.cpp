#include "platform/qt/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <cstring>
#include <string>

#include "platform/qt/clipboard_text.h"
#include "platform/qt/global_memory.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window.h"

namespace win {
namespace {

// Qt's side of text that the owner may still have to render.
class RenderingMimeData : public QMimeData {
 public:
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mime) const override { return mime == QLatin1String("text/plain"); }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override;
};

struct ClipboardState {
  bool open = false;
  HWND opened_by;
  HWND owner;
  // The text the program gave (owned here), and whether it was announced.
  HGLOBAL text;
  bool announced = false;
  bool rendering = false;
  bool publishing = false;
  // Text read from the desktop, kept in a block of our own.
  HGLOBAL foreign_text;
  QPointer<RenderingMimeData> published;
  bool watching = false;
};

ClipboardState& state() {
  static ClipboardState s;
  return s;
}

QClipboard* qt_clipboard() { return QGuiApplication::clipboard(); }

void free_block(HGLOBAL& block) {
  if (block) global_free(block);
  block = HGLOBAL();
}

// Asks the owner for announced text, once; answers whether text is there.
bool render_text() {
  ClipboardState& s = state();
  if (s.text) return true;
  if (!s.announced || !is_window(s.owner) || s.rendering) return false;
  s.rendering = true;
  send_message(s.owner, WM_RENDERFORMAT, CF_TEXT, 0);
  s.rendering = false;
  // Rendered or not, the owner is asked only once.
  s.announced = false;
  return static_cast<bool>(s.text);
}

std::string block_text(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(global_lock(block));
  std::string text(bytes ? bytes : "", global_size(block));
  global_unlock(block);
  return text;
}

QVariant RenderingMimeData::retrieveData(const QString& mime, QMetaType) const {
  if (mime != QLatin1String("text/plain") || state().published.data() != this || !render_text()) return {};
  return QString::fromUtf8(program_text_to_desktop(block_text(state().text)));
}

// Forgets what the program put on the clipboard, telling the owner.
void drop_contents() {
  ClipboardState& s = state();
  HWND old_owner = s.owner;
  s.owner = HWND();
  s.announced = false;
  free_block(s.text);
  free_block(s.foreign_text);
  s.published = nullptr;
  if (is_window(old_owner)) send_message(old_owner, WM_DESTROYCLIPBOARD, 0, 0);
}

void watch_desktop() {
  ClipboardState& s = state();
  if (s.watching) return;
  s.watching = true;
  QObject::connect(qt_clipboard(), &QClipboard::dataChanged, qt_clipboard(), [] {
    ClipboardState& st = state();
    if (st.publishing) return;
    free_block(st.foreign_text);
    if (st.owner || st.published) drop_contents();
  });
}

bool ours_on_desktop() {
  ClipboardState& s = state();
  return s.published && qt_clipboard()->mimeData() == s.published.data();
}

void publish() {
  ClipboardState& s = state();
  auto* data = new RenderingMimeData;
  s.publishing = true;
  s.published = data;
  qt_clipboard()->setMimeData(data);
  s.publishing = false;
}

}  // namespace

bool open_clipboard(HWND hwnd) {
  ClipboardState& s = state();
  if (s.open) return false;
  watch_desktop();
  s.open = true;
  s.opened_by = hwnd;
  return true;
}

bool close_clipboard() {
  ClipboardState& s = state();
  if (!s.open) return false;
  s.open = false;
  s.opened_by = HWND();
  return true;
}

bool empty_clipboard() {
  ClipboardState& s = state();
  if (!s.open) return false;
  drop_contents();
  s.owner = s.opened_by;
  // The desktop's clipboard is cleared too, so nobody pastes old text.
  s.publishing = true;
  qt_clipboard()->clear();
  s.publishing = false;
  return true;
}

HGLOBAL set_clipboard_data(UINT format, HGLOBAL block) {
  ClipboardState& s = state();
  if (format != CF_TEXT || (!s.open && !s.rendering)) return HGLOBAL();
  if (block && !global_size(block)) return HGLOBAL();
  if (block != s.text) free_block(s.text);
  s.text = block;
  s.announced = !block;
  if (!s.rendering) publish();
  return block;
}

HGLOBAL get_clipboard_data(UINT format) {
  ClipboardState& s = state();
  if (format != CF_TEXT) return HGLOBAL();
  if (ours_on_desktop()) return render_text() ? s.text : HGLOBAL();
  free_block(s.foreign_text);
  const QMimeData* data = qt_clipboard()->mimeData();
  if (!data || !data->hasText()) return HGLOBAL();
  std::string text = desktop_text_to_program(data->text().toStdString());
  HGLOBAL block = global_alloc(GMEM_MOVEABLE, text.size() + 1);
  if (!block) return HGLOBAL();
  std::memcpy(global_lock(block), text.data(), text.size());
  global_unlock(block);
  s.foreign_text = block;
  return block;
}

bool is_clipboard_format_available(UINT format) {
  if (format != CF_TEXT) return false;
  if (ours_on_desktop()) return state().text || state().announced;
  const QMimeData* data = qt_clipboard()->mimeData();
  return data && data->hasText();
}

HWND get_clipboard_owner() {
  ClipboardState& s = state();
  return is_window(s.owner) ? s.owner : HWND();
}

}  // namespace win
