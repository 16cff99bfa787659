/*
 * Keeps one shared record of what the program put on the clipboard and lets Qt pull text from it
 * on demand. Writing goes in order: open_clipboard, empty_clipboard to become the owner,
 * set_clipboard_data, close_clipboard. Each set outside a render hands Qt a fresh mime object that
 * holds no text itself and only looks into the record. Reading the program's own contents, from
 * here or through Qt, goes through render_text, which may first ask the owner to supply the text.
 * When the desktop's clipboard changes by other hands, the record is dropped.
 */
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
  QStringList formats() const override;
  bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override;
};

struct ClipboardState {
  bool open = false;
  HWND opened_by;
  HWND owner;
  // The texts the program gave (owned here), the formats it offers, and
  // whether it renders those it did not give yet.
  HGLOBAL text;
  HGLOBAL markup;
  bool offers_text = false;
  bool offers_markup = false;
  // One flag serves both formats, so a single WM_RENDERFORMAT uses up the promise for each of
  // them.
  bool announced = false;
  bool rendering = false;
  // Set around our own calls to Qt's clipboard, so that the watcher ignores the change signals
  // raised during them.
  bool publishing = false;
  // Text read from the desktop, kept in a block of our own.
  HGLOBAL foreign_text;
  // Becomes null by itself when Qt deletes the object, so it cannot dangle after the desktop's
  // contents are replaced.
  QPointer<RenderingMimeData> published;
  bool watching = false;
};

ClipboardState& state() {
  static ClipboardState s;
  return s;
}

bool is_text_format(UINT format) { return format == CF_TEXT || format == CF_MARKUP; }

// Callers check the format first: whatever is not CF_MARKUP lands on the text block.
HGLOBAL& block_of(UINT format) { return format == CF_MARKUP ? state().markup : state().text; }
bool& offers(UINT format) { return format == CF_MARKUP ? state().offers_markup : state().offers_text; }

QClipboard* qt_clipboard() { return QGuiApplication::clipboard(); }

void free_block(HGLOBAL& block) {
  if (block) global_free(block);
  block = HGLOBAL();
}

// Asks the owner for announced text, once; answers whether the format's
// text is there.
bool render_text(UINT format) {
  ClipboardState& s = state();
  if (block_of(format)) return true;
  // The check of `rendering` stops a second request when the owner reads the clipboard while still
  // answering the first.
  if (!offers(format) || !s.announced || !is_window(s.owner) || s.rendering) return false;
  s.rendering = true;
  send_message(s.owner, WM_RENDERFORMAT, format, 0);
  s.rendering = false;
  // Rendered or not, the owner is asked only once.
  s.announced = false;
  return static_cast<bool>(block_of(format));
}

std::string block_text(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(global_lock(block));
  std::string text(bytes ? bytes : "", global_size(block));
  global_unlock(block);
  return text;
}

// The list follows the shared record at the time of the call, so a format announced without a
// block is listed too.
QStringList RenderingMimeData::formats() const {
  QStringList list;
  if (state().offers_markup) list << QStringLiteral("text/html");
  if (state().offers_text) list << QStringLiteral("text/plain");
  return list;
}

QVariant RenderingMimeData::retrieveData(const QString& mime, QMetaType) const {
  UINT format = mime == QLatin1String("text/html") ? CF_MARKUP : mime == QLatin1String("text/plain") ? CF_TEXT : 0;
  // An older mime object that is still asked gives nothing, because the record now describes newer
  // contents.
  if (!format || state().published.data() != this || !render_text(format)) return {};
  return QString::fromUtf8(program_text_to_desktop(block_text(block_of(format))));
}

// Forgets what the program put on the clipboard, telling the owner.
void drop_contents() {
  ClipboardState& s = state();
  // The owner is kept aside and told last: by the time its handler runs, the record is already
  // empty.
  HWND old_owner = s.owner;
  s.owner = HWND();
  s.announced = false;
  free_block(s.text);
  free_block(s.markup);
  s.offers_text = s.offers_markup = false;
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
  // Compares the objects, not their text: the same words copied by another program count as
  // foreign.
  return s.published && qt_clipboard()->mimeData() == s.published.data();
}

void publish() {
  ClipboardState& s = state();
  auto* data = new RenderingMimeData;
  s.publishing = true;
  // Recorded before the hand-over, so a request Qt makes during setMimeData already finds this
  // object current.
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
  // The owner and the contents stay, so announced text can still be asked for after closing.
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
  // Without `publishing`, the watcher would take this clearing for a foreign change and strip the
  // owner recorded just above.
  qt_clipboard()->clear();
  s.publishing = false;
  return true;
}

HGLOBAL set_clipboard_data(UINT format, HGLOBAL block) {
  ClipboardState& s = state();
  if (!is_text_format(format) || (!s.open && !s.rendering)) return HGLOBAL();
  // A block whose size reads as zero is refused before the slot is touched, so the earlier
  // contents stay.
  if (block && !global_size(block)) return HGLOBAL();
  HGLOBAL& slot = block_of(format);
  // Setting the block that is already in the slot must not free it, or the slot would keep a dead
  // handle.
  if (block != slot) free_block(slot);
  slot = block;
  offers(format) = true;
  if (!block && !s.rendering) s.announced = true;
  // During a render Qt may be inside retrieveData of the current object; publishing would replace
  // that object under the running call.
  if (!s.rendering) publish();
  return block;
}

HGLOBAL get_clipboard_data(UINT format) {
  ClipboardState& s = state();
  if (!is_text_format(format)) return HGLOBAL();
  if (ours_on_desktop()) return render_text(format) ? block_of(format) : HGLOBAL();
  // Both formats share this one block, so each read from the desktop ends the life of the handle
  // the previous one returned.
  free_block(s.foreign_text);
  const QMimeData* data = qt_clipboard()->mimeData();
  if (!data || !(format == CF_MARKUP ? data->hasHtml() : data->hasText())) return HGLOBAL();
  std::string text = desktop_text_to_program((format == CF_MARKUP ? data->html() : data->text()).toStdString());
  HGLOBAL block = global_alloc(GMEM_MOVEABLE, text.size() + 1);
  if (!block) return HGLOBAL();
  std::memcpy(global_lock(block), text.data(), text.size());
  global_unlock(block);
  s.foreign_text = block;
  return block;
}

bool is_clipboard_format_available(UINT format) {
  if (!is_text_format(format)) return false;
  ClipboardState& s = state();
  // An announced format counts as available without the owner being asked to render it.
  if (ours_on_desktop()) return offers(format) && (block_of(format) || s.announced);
  const QMimeData* data = qt_clipboard()->mimeData();
  return data && (format == CF_MARKUP ? data->hasHtml() : data->hasText());
}

HWND get_clipboard_owner() {
  ClipboardState& s = state();
  return is_window(s.owner) ? s.owner : HWND();
}

void set_primary_selection(const std::string& text) {
  QClipboard* clipboard = qt_clipboard();
  // Empty text leaves the previous selection in place.
  if (!clipboard || !clipboard->supportsSelection() || text.empty()) return;
  clipboard->setText(QString::fromUtf8(program_text_to_desktop(text)), QClipboard::Selection);
}

std::string primary_selection_text() {
  QClipboard* clipboard = qt_clipboard();
  if (!clipboard || !clipboard->supportsSelection()) return {};
  return desktop_text_to_program(clipboard->text(QClipboard::Selection).toStdString());
}

}  // namespace win
