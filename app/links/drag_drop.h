// Drops on a page: files, links and text dragged onto a document window's
// editing canvas become a fragment document inserted at the drop point.
//
// One drop state for the program (one drag at a time): prepare_drop turns
// the dropped items into markup (app/links/drop_markup.h), parses it into
// a fragment document on the page's rules and keeps a drop location;
// drop_over and drop_at put the location where the pointer is (before an
// image or object hit, never inside it); drop_at
// issues one request: set-selection when the page's own selection is
// dropped inside itself (the caret moves there, or onto a tag: that whole
// element is selected), change-one-attr of a
// FRAME's SRC when a single file or link is dropped on a FRAME element,
// move-from when the selection is moved within its page, else *drop-files,
// whose command takes the fragment and the location (take_drop_objects),
// after a clear of the source when the selection moves from another page.  end_drop
// forgets what no command took and, over the dragged page, sets its rules
// checker back on its selection.
//
// ViewDropTarget is the platform's drop target of an editing canvas's
// drawing window.  Its effect is a move, a copy while Control is down, a
// link when the drag offers a link record (text/x-moz-url); a point within the scroll
// inset ("DragScrollInset" of section "windows", default 11 pixels) of an
// edge scrolls the view two steps that way once it has stayed there longer
// than the delay ("DragScrollDelay", default 50 ms), and again after every
// further delay.  While a drop is allowed the drop caret shows where it
// would land; it is hidden before every move and at the drop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/links/drop_markup.h"
#include "platform/qt/drag_drop.h"

class Document;
class DocLocation;
class ViewWindow;

// The number of items turned into markup, or -1 when the pane takes no
// drop or there is nothing to insert.
int prepare_drop(ViewWindow* pane, const std::vector<DropItem>& items);
// Whether a drop is allowed at the pane's client point.
bool drop_over(int32_t x, int32_t y, bool move);
// Whether a request was issued.
bool drop_at(int32_t x, int32_t y, bool move);
void end_drop();
// Hands the fragment and the location to the caller (the *drop-files
// command); false when there are none.
bool take_drop_objects(Document** fragment, DocLocation** place);
// The URL of a single dropped file or link (empty: none).
const std::string& dropped_address();

// Starts a drag of the editing canvas's selection as markup text to other
// windows and programs; false when there is nothing to drag.  A move out
// of the program clears the selection; within it the drop moves it.  The
// views' drag start: the canvas asks once the pointer pressed on the
// selection has moved past the drag distance.
bool start_drag_from_view(ViewWindow* pane);

// Shows the drop caret at the drop location (a 2-pixel bar of the line's
// height, inverted on the editing canvas) after hiding the one shown;
// with `show` false only hides it.  Answers whether one shows.
bool show_drop_caret(bool show);

// The items of dropped files, each classified (dropped_file_kind).
std::vector<DropItem> dropped_file_items(const std::vector<std::string>& paths);

class ViewDropTarget : public win::DropTarget {
 public:
  enum Scroll { kNone = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

  ViewDropTarget(ViewWindow* view, win::HWND window);

  win::DWORD drag_enter(const win::DataOffer& offer, win::DWORD key_state, win::POINT screen) override;
  win::DWORD drag_over(win::DWORD key_state, win::POINT screen) override;
  void drag_leave() override;
  win::DWORD drop(const win::DataOffer& offer, win::DWORD key_state, win::POINT screen) override;

  // The scroll directions of a client point (kNone outside the window).
  int verticalZone(win::POINT client) const;
  int horizontalZone(win::POINT client) const;
  ViewWindow* view() const { return view_; }

 private:
  win::DWORD effect(win::DWORD key_state) const;
  bool prepare(const win::DataOffer& offer);
  // Scroll directions and the waiting tick; the DROPEFFECT_SCROLL bit.
  win::DWORD track(win::POINT client);

  ViewWindow* view_;
  win::HWND window_;
  bool held_ = false;
  int vertical_ = kNone;
  int horizontal_ = kNone;
  int inset_;
  int delay_;
  win::DWORD start_ = 0;
  bool waiting_ = false;
  bool linkFormat_ = false;
};

// Registers a drop target for the editing canvas's drawing window (other
// panes take no drops) and forgets it when the window goes.
void register_view_drop_target(ViewWindow* view, win::HWND window);
void revoke_view_drop_target(win::HWND window);
