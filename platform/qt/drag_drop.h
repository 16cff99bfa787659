// Drag and drop.
//
// Files: a window that accepts files (drag_accept_files) gets a drop of
// local files as WM_DROPFILES with a drop handle naming them (whole, as
// the file system's bytes) and the client point.
//
// Transfer with effects: a window registers a DropTarget, which is asked
// on enter, over, leave and drop with the screen point, the MK_* key state
// and the DataOffer, and answers the effect.  A registered target comes
// before file acceptance.  do_drag_drop offers text to other windows and
// programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

class QEvent;
class QMimeData;
class QWidget;

namespace win {

struct DropTag;
using HDROP = Handle<DropTag>;

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DROPEFFECT_SCROLL = 0x80000000;

constexpr long DRAGDROP_S_DROP = 0x00040100;
constexpr long DRAGDROP_S_CANCEL = 0x00040101;

// What a drop offers, read from the desktop's data as the program's text.
enum class DropFormat {
  text,  // CF_TEXT, from text/plain
  url,   // "UniformResourceLocator", from text/x-moz-url or _NETSCAPE_URL
  files  // local files, from text/uri-list
};

class DataOffer {
 public:
  explicit DataOffer(const QMimeData& data);
  std::vector<DropFormat> formats() const;
  bool has(DropFormat format) const;
  // Code page 1252 with CR LF; none when not offered.
  std::optional<std::string> text() const { return text_; }
  std::optional<std::string> url() const { return url_; }
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::optional<std::string> text_;
  std::optional<std::string> url_;
  std::vector<std::string> files_;
};

class DropTarget {
 public:
  virtual ~DropTarget() = default;
  virtual DWORD drag_enter(const DataOffer& offer, DWORD key_state, POINT screen) = 0;
  virtual DWORD drag_over(DWORD key_state, POINT screen) = 0;
  virtual void drag_leave() = 0;
  virtual DWORD drop(const DataOffer& offer, DWORD key_state, POINT screen) = 0;
};

void drag_accept_files(HWND hwnd, bool accept);
// Index 0xFFFFFFFF answers the number of files; else the length of that
// file's name, which goes whole to `name` when given (0 past the end).
UINT drag_query_file(HDROP drop, UINT index, std::string* name);
// The client point of the drop; false for a stale handle.
bool drag_query_point(HDROP drop, POINT* point);
void drag_finish(HDROP drop);

// The target stays the caller's; it must outlive the registration.
bool register_drag_drop(HWND hwnd, DropTarget* target);
bool revoke_drag_drop(HWND hwnd);

// Offers code page 1252 text; answers DRAGDROP_S_DROP with the effect the
// taker chose, or DRAGDROP_S_CANCEL.
long do_drag_drop(const std::string& text, DWORD allowed, DWORD* effect);

namespace detail {

// The desktop's form of the text do_drag_drop offers (the caller owns it).
QMimeData* text_drag_data(const std::string& text);
// A drag event reaching a window's widget; answers whether it was taken.
bool qt_drag_event(HWND hwnd, QWidget* widget, QEvent* event);

}  // namespace detail
}  // namespace win
