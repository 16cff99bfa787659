/*
 * Runs an edit control as a window procedure on top of a Qt widget: a QPlainTextEdit with
 * ES_MULTILINE, else a QLineEdit. The EditState made at WM_NCCREATE hangs on window long 0 until
 * WM_NCDESTROY, and the widget is added at WM_CREATE. Keys, mouse and focus arrive as window
 * messages and are handed to the widget as Qt events or calls. Changes come back through its
 * textChanged signal, which updates the window's own text and then notifies the parent. Positions
 * are converted on the way, since a line end counts two in the window and one in the widget.
 */
#include "platform/qt/edit_control.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <string>

#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/fonts.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

// make_widget sets exactly one of line and lines; until WM_CREATE both are null and widget()
// answers null.
struct EditState {
  int limit = kEditMaxText;
  HFONT font;
  QLineEdit* line = nullptr;
  QPlainTextEdit* lines = nullptr;
  QWidget* widget() const { return line ? static_cast<QWidget*>(line) : lines; }
};

EditState* state_of(HWND hwnd) { return reinterpret_cast<EditState*>(get_window_long(hwnd, 0)); }

// The widget's text and positions are in lines ended by LF; the window's
// by CR LF.  Positions below are the window's.
QString shown_text(const EditState& s) { return s.line ? s.line->text() : s.lines->toPlainText(); }

std::string window_text(const EditState& s) {
  std::string text = qstring_to_cp1252(shown_text(s));
  if (s.line) return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A null text counts as empty. Dropping every CR turns CR LF into the single LF the multi-line
// widget uses.
QString widget_text(const EditState& s, const char* text) {
  QString q = cp1252_to_qstring(text ? text : "");
  if (s.lines) q.remove(QChar('\r'));
  return q;
}

// Each line end before pos adds one: in ab LF cd the widget's 3 (before c) is the window's 4.
int to_window_pos(const EditState& s, int pos) {
  if (s.line) return pos;
  QString t = shown_text(s);
  return pos + static_cast<int>(t.left(pos).count(QChar('\n')));
}

// The inverse walk: for ab LF cd, 4 gives 3, and 3, which falls between CR and LF, also gives 3,
// just past the line end. Negative positions give 0 and large ones the text's end.
int to_widget_pos(const EditState& s, int pos) {
  QString t = shown_text(s);
  if (s.line) return std::clamp(pos, 0, static_cast<int>(t.size()));
  int win = 0, i = 0;
  for (; i < t.size() && win < pos; ++i) win += t[i] == QChar('\n') ? 2 : 1;
  return i;
}

int window_length(const EditState& s) { return to_window_pos(s, static_cast<int>(shown_text(s).size())); }

void get_selection(const EditState& s, int& start, int& end) {
  if (s.line) {
    // Qt answers -1 for the start when nothing is selected, so the caret position stands for both
    // ends.
    start = s.line->hasSelectedText() ? s.line->selectionStart() : s.line->cursorPosition();
    end = s.line->hasSelectedText() ? s.line->selectionEnd() : start;
  } else {
    QTextCursor c = s.lines->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
  }
  start = to_window_pos(s, start);
  end = to_window_pos(s, end);
}

void set_selection(EditState& s, int start, int end) {
  int length = window_length(s);
  if (start < 0) {  // no selection; the caret stays
    int a, b;
    get_selection(s, a, b);
    start = end = b;
  }
  // A negative end means the end of the text, so 0 and -1 select everything. Clamping is done in
  // window positions, before the conversion.
  if (end < 0 || end > length) end = length;
  if (start > length) start = length;
  int a = to_widget_pos(s, start), b = to_widget_pos(s, end);
  if (s.line) {
    s.line->setSelection(a, b - a);
  } else {
    QTextCursor c = s.lines->textCursor();
    // The first call drops the anchor at a and the second moves only the caret to b.
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    s.lines->setTextCursor(c);
  }
}

void replace_selection(EditState& s, const QString& text) {
  if (s.line)
    s.line->insert(text);
  else
    s.lines->insertPlainText(text);
}

// Qt drops a line edit's selection when its window is activated and the
// edit does not hold Qt's focus, which it never does here (the keys come
// through the window): an edit keeps its selection, so the activation is
// only drawn.
class KeepsSelection : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowActivate) return false;
    static_cast<QWidget*>(watched)->update();
    return true;
  }
};

QWidget* make_widget(HWND hwnd, EditState& s, DWORD style) {
  if (style & ES_MULTILINE) {
    s.lines = new QPlainTextEdit;
    s.lines->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    s.lines->setReadOnly(style & ES_READONLY);
    s.lines->setFrameShape(QFrame::NoFrame);
    // The state is looked up afresh through hwnd, as it may be gone when the signal comes. The new
    // text goes to the window's stored copy before the parent is told, so a parent that reads it
    // on EN_CHANGE gets the new text. Calling the default handler directly keeps the text from
    // returning to this control's own WM_SETTEXT.
    QObject::connect(s.lines, &QPlainTextEdit::textChanged, s.lines, [hwnd] {
      if (EditState* st = state_of(hwnd)) {
        detail::default_text_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(window_text(*st).c_str()));
        notify_parent(hwnd, EN_UPDATE);
        notify_parent(hwnd, EN_CHANGE);
      }
    });
  } else {
    s.line = new QLineEdit;
    static KeepsSelection keeps_selection;
    s.line->installEventFilter(&keeps_selection);
    s.line->setFrame(false);
    s.line->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD) s.line->setEchoMode(QLineEdit::Password);
    Qt::Alignment align = (style & ES_CENTER) ? Qt::AlignHCenter : (style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    s.line->setAlignment(align | Qt::AlignVCenter);
    QObject::connect(s.line, &QLineEdit::textChanged, s.line, [hwnd] {
      if (EditState* st = state_of(hwnd)) {
        detail::default_text_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(window_text(*st).c_str()));
        notify_parent(hwnd, EN_UPDATE);
        notify_parent(hwnd, EN_CHANGE);
      }
    });
  }
  return s.widget();
}

Qt::KeyboardModifiers held_modifiers() {
  Qt::KeyboardModifiers mods;
  if (get_key_state(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
  if (get_key_state(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
  return mods;
}

void send_key(EditState& s, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, key, mods, text);
  detail::forward_to_control(s.widget(), event);
}

// The caret and selection keys the widget moves by.
int qt_key_of(WPARAM vk) {
  switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_DELETE: return Qt::Key_Delete;
    // 0 tells WM_KEYDOWN to leave the key to the default procedure; Backspace is absent because
    // typed() handles it as character 8.
    default: return 0;
  }
}

// The widget never takes Qt's focus (keys come through the window), so it
// is told of the window's focus itself: that shows and blinks its caret.
void show_caret(EditState& s, bool shown) {
  QFocusEvent event(shown ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
  detail::forward_to_control(s.widget(), event);
  if (s.lines) detail::forward_to_control(s.lines->viewport(), event);
}

bool read_only(const EditState& s) { return s.line ? s.line->isReadOnly() : s.lines->isReadOnly(); }

// Whether `added` more characters fit within the limit in place of the selection.
bool fits(HWND hwnd, const EditState& s, int added) {
  // A selection about to be replaced makes room: with limit 10, length 10 and 3 selected, one more
  // gives 8. With nothing selected it gives 11, so the edit beeps, reports EN_MAXTEXT and refuses.
  int start, end;
  get_selection(s, start, end);
  if (window_length(s) - (end - start) + added <= s.limit) return true;
  message_beep(MB_OK);
  notify_parent(hwnd, EN_MAXTEXT);
  return false;
}

// Takes characters, not keys: Ctrl with a letter arrives as its place in the alphabet, so A is 1,
// C 3, V 22 and X 24.
void typed(HWND hwnd, EditState& s, WPARAM ch) {
  switch (ch) {
    case 1:  // Ctrl+A selects the whole text, as every desktop's fields do
      if (s.line) s.line->selectAll(); else s.lines->selectAll();
      return;
    case 3:  // Ctrl+C
      if (s.line) s.line->copy(); else s.lines->copy();
      return;
    case 24:  // Ctrl+X
      if (read_only(s)) return;
      if (s.line) s.line->cut(); else s.lines->cut();
      return;
    case 22:  // Ctrl+V
      if (read_only(s)) return;
      if (s.line) s.line->paste(); else s.lines->paste();
      return;
    case 8:
      send_key(s, Qt::Key_Backspace, Qt::NoModifier);
      return;
    case '\r':
      // A Return counts two against the limit because the window's text holds it as CR LF; a
      // single-line edit ignores it.
      if (s.lines && !read_only(s) && fits(hwnd, s, 2)) replace_selection(s, "\n");
      return;
    default:
      if (ch < 32 && ch != '\t') return;
      if (ch == '\t' && !s.lines) return;
      if (read_only(s) || !fits(hwnd, s, 1)) return;
      char c[2] = {static_cast<char>(ch), 0};
      // Key 0 with the character as the event's text makes the widget insert it at the caret, over
      // any selection.
      send_key(s, 0, Qt::NoModifier, cp1252_to_qstring(c));
      return;
  }
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  EditState* s = state_of(hwnd);
  // Messages that come before the state exists or after it is gone get the default handling;
  // WM_NCCREATE is let through to create it.
  if (!s && message != WM_NCCREATE) return def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_NCCREATE:
      set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(new EditState));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CREATE: {
      std::string text(static_cast<size_t>(get_window_text_length(hwnd)) + 1, '\0');
      get_window_text(hwnd, text.data(), static_cast<int>(text.size()));
      // Must come before the blocker: until make_widget has run there is no widget to silence.
      detail::host_control_widget(hwnd, make_widget(hwnd, *s, static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE))));
      // The text it is made with is no change to report.
      QSignalBlocker quiet(s->widget());
      if (s->line)
        s->line->setText(widget_text(*s, text.c_str()));
      else
        s->lines->setPlainText(widget_text(*s, text.c_str()));
      return 0;
    }
    case WM_NCDESTROY:
      // The slot is cleared before the delete so that state_of answers null from then on,
      // including during the default handling below.
      set_window_long(hwnd, 0, 0);
      delete s;
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lparam);
      QString q = widget_text(*s, text);
      if (q == shown_text(*s)) {
        // Qt reports no change for the same text; a window still does.
        notify_parent(hwnd, EN_UPDATE);
        notify_parent(hwnd, EN_CHANGE);
      } else if (s->line) {
        // The textChanged handler stores the text and notifies the parent, so nothing more is done
        // here.
        s->line->setText(q);
      } else {
        s->lines->setPlainText(q);
      }
      return 1;
    }
    case WM_SETFONT:
      s->font = HFONT(static_cast<uint32_t>(wparam));
      if (s->font) s->widget()->setFont(detail::control_font(s->font));
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font.value);
    case WM_ENABLE:
      s->widget()->setEnabled(wparam != 0);
      return 0;
    case WM_SETFOCUS:
      show_caret(*s, true);
      notify_parent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      show_caret(*s, false);
      notify_parent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (get_focus() != hwnd) set_focus(hwnd);
      // set_focus can run handlers that destroy this window, so the state is read again.
      if (!(s = state_of(hwnd))) return 0;
      detail::forward_press(hwnd, s->widget(), message, lparam);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      detail::forward_captured(hwnd, s->widget(), message, lparam);
      return 0;
    case WM_KEYDOWN:
      if (int key = qt_key_of(wparam)) {
        if (key == Qt::Key_Delete && read_only(*s)) return 0;
        // The modifiers let Shift extend the selection and Ctrl move by words.
        send_key(*s, key, held_modifiers());
        return 0;
      }
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CHAR:
      typed(hwnd, *s, wparam);
      return 0;
    case WM_GETDLGCODE: {
      // Every edit keeps its arrows (they move its caret) and has its text
      // selected when the dialog moves the focus into it; with
      // ES_WANTRETURN a multi-line edit types a Return as a line end
      // instead of pressing the dialog's default button.
      auto style = static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE));
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Claimed for Return alone, so Tab and Escape still reach the dialog.
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN) && wparam == VK_RETURN) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case EM_SETCUEBANNER:
      if (!s->line) return FALSE;
      s->line->setPlaceholderText(lparam ? cp1252_to_qstring(reinterpret_cast<const char*>(lparam)) : QString());
      return TRUE;
    case EM_GETSEL: {
      int start, end;
      get_selection(*s, start, end);
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
      // The answer keeps only the low 16 bits of each position; for longer texts the pointers,
      // either of which may be null, give the full values.
      return static_cast<LRESULT>(makelong(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL: {
      int start = static_cast<int>(static_cast<intptr_t>(wparam)), end = static_cast<int>(lparam);
      // Only two real positions are swapped; a negative one has its own meaning, so -1 must keep
      // its place.
      if (start >= 0 && end >= 0 && start > end) std::swap(start, end);
      set_selection(*s, start, end);
      return 0;
    }
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lparam);
      replace_selection(*s, widget_text(*s, text));
      return 0;
    }
    case EM_LIMITTEXT:
      // 0 or too large a value means kEditMaxText. Text already longer is kept; the new limit is
      // applied to later typing.
      s->limit = wparam == 0 || wparam > static_cast<WPARAM>(kEditMaxText) ? kEditMaxText : static_cast<int>(wparam);
      return 0;
    case EM_SETREADONLY:
      if (s->line) s->line->setReadOnly(wparam != 0); else s->lines->setReadOnly(wparam != 0);
      return 1;
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace win
