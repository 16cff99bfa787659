// ViewWindow: the base of every pane that shows a document.
//
// A view owns two windows: the outer window ("NVViewWnd%d", the
// ControlWindow handle) holding the two scroll bars (control ids 1 and 2)
// and the three bottom-strip windows (tab bar, spacer, mini control), and
// inside it the drawing window ("NVDrawWnd%d") whose private device
// context is kept for the view's life.  Both windows carry the view in
// their first window word.
//
// Coordinates: document coordinates are logical units of the drawing DC
// (pixels, MM_TEXT) from the top-left of the document; window coordinates
// are document coordinates minus the scroll origin, clamped to -32000 ..
// 32000 before they reach the window system.
//
// The input side (files view_input.cpp, view_caret.cpp): window messages
// become input events routed by handleEvent; a press runs click or the
// modal mouseLoop that drives a DragTracker; the caret shapes are drawn in
// exclusive-or mode (drawing a shape twice leaves the picture as it was)
// and kept off the screen while the display lock is held; one blink timer
// (id 100) serves all views; reveal requests made while the display is
// locked wait for the last unlock.
//
// Views run only on the message-loop thread.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/toolkit/control_window.h"
#include "platform/qt/win_types.h"
#include "views/window/key_map_set.h"
#include "views/window/view_caret_list.h"
#include "views/window/view_user_data.h"

class DocLocation;
class DocNode;
class DragTracker;
class ImageEntry;
class ViewFrame;
struct QueuedViewRequest;

// The private message that carries a queued request to a view's drawing
// window (its long parameter is the request record).
constexpr win::UINT kViewApplicationMessage = 1525;
// The caret blink timer.
constexpr uintptr_t kCaretBlinkTimer = 100;

// What a caret shape index draws (the pane's shape records): kind 1 an
// outline in white, 2 nothing, any other a filled polygon.
struct CaretRecord {
  int kind = 3;
  friend constexpr bool operator==(const CaretRecord&, const CaretRecord&) = default;
};

class ViewWindow : public ControlWindow {
 public:
  // Display-lock and caret-shape codes of viewControl.
  enum Control : int {
    kLock = -2,
    kUnlock = -3,
    kUnlockRedraw = -4,
    kSwapShape = -5,
    kRedrawShape = -6,
    kAlternateOn = -7,
    kAlternateOff = -8,
  };
  // Kinds of reveal requests.
  enum Reveal : int { kRevealCaret = 0, kRevealStart = 1, kRevealEnd = 2 };

  explicit ViewWindow(ViewFrame* frame);
  ~ViewWindow() override;

  // ---- overrides of the toolkit ----
  int width() const override;
  int height() const override;
  void setSize(const win::SIZE* size) override;
  void setText(const char* text) override;
  void show(bool flag) override;
  void runCommandItem(InputEvent*) override {}

  // ---- added operations, in slot order ----
  // Paints the document rectangle (the base fills the background).
  virtual void paintContent(const win::RECT& docRect);
  virtual void handleEvent(InputEvent* event);
  virtual void keyPress(InputEvent* event);
  virtual void resize(InputEvent* event);
  virtual void click(InputEvent*) {}
  // A middle-button press: pastes X's primary selection there (a view
  // that holds no text ignores it).
  virtual void primaryPaste(InputEvent*) {}
  // Whether the pane acts on the key itself (a virtual-key code pressed
  // while it has the focus) before the key's command runs: the frame then
  // hands the key to the pane.  None by default.
  virtual bool takesKeyFirst(int32_t /*virtualKey*/) const { return false; }
  virtual void mouseLoop(InputEvent* event);
  virtual bool wantsSimpleClicks() { return true; }
  virtual DragTracker* mouseDown(InputEvent*) { return nullptr; }
  // The button went up at the end of a drag the mouse loop tracked.
  virtual void mouseReleased(InputEvent*) {}
  virtual void setCaretBlink(bool deactivating);
  // Activation (kind 6): the base sets the caret blink.
  virtual void activate(bool deactivating) { setCaretBlink(deactivating); }
  virtual void redrawCaret();
  virtual void drawShape(int /*mode*/, int /*shape*/) {}
  virtual void blinkCaret() {}
  virtual void refreshSelection() {}
  virtual void createWindow();
  virtual void setupScrollBar(bool vertical, int lineHeight);
  virtual int lineHeight(bool /*vertical*/) { return 10; }
  virtual void closeRequest(bool /*flag*/) {}
  // Closes the controls the view placed in its text (none here); called
  // when its window goes.
  virtual void closeControls() {}
  virtual void minimize(bool flag);
  virtual void setShownFlag(bool flag) { shown_ = flag; }
  virtual void viewHook1() {}
  virtual void viewHook2() {}
  virtual bool viewAnswerFalse() { return false; }
  virtual void viewHook3() {}
  virtual int viewAnswer0a() { return 0; }
  virtual int viewAnswer0b() { return 0; }
  virtual void viewHook4() {}
  virtual void viewHook5() {}
  // Window rectangles in which a press does not start a drag (none: empty).
  virtual win::RECT firstExcludedRect() { return {}; }
  virtual win::RECT secondExcludedRect() { return {}; }
  virtual void fillRect(const win::RECT& docRect);
  virtual void fillBackgroundRect(const win::RECT& windowRect);
  virtual void scrollToStart(bool vertical);
  virtual void scrollToEnd(bool vertical);
  virtual void scrollToThumb(bool vertical, int32_t position);
  virtual void reclampScroll();
  virtual void updateFrame() {}
  virtual void scrollByY(int32_t delta) { scrollToY(originY_ + delta); }
  virtual void scrollByX(int32_t delta) { scrollToX(originX_ + delta); }
  virtual int32_t contentHeight() = 0;
  virtual int32_t contentWidth() = 0;
  // The page and the amount by which the extent exceeds the range.
  virtual void pageSize(int32_t& page, int32_t& excess);
  virtual int32_t verticalExtent() { return contentHeight(); }
  virtual int32_t horizontalExtent() { return contentWidth(); }
  virtual int32_t yToScrollPosition(int32_t y) { return y; }
  virtual bool scrollPositionToY(int32_t position, int32_t& y) {
    y = position;
    return true;
  }
  virtual void doRevealCaret();
  virtual void doRevealStart();
  virtual void doRevealEnd();
  // The pane's record of a caret shape; none in the base.
  virtual const CaretRecord* caretRecord(int /*shape*/) { return nullptr; }

  // ---- what the document window tells its views (doc_view*.cpp) ----
  // Each does nothing here; the editing canvas and its layout act on them.
  // Re-format around the current selection (the last update bracket ends).
  virtual void reformatAroundSelection() {}
  // The layout recomputes from the top of the document.
  virtual void relayoutFromTop() {}
  // The widths changed, not the document: the layout fills its window
  // again where it stands.
  virtual void refillLayout() {}
  // Whether the view has a layout (the editing canvas once it made one).
  virtual bool hasLayout() const { return false; }
  // Keeps the scroll origin and redraws the whole view.
  virtual void redrawWhole() { invalidateDocRect(nullptr); }
  // The display options changed: read them again.
  virtual void rereadOptions() {}
  virtual void rangeWillChange(const DocLocation& /*range*/) {}
  // With `recompute` the format values of the range's nodes are computed
  // again first.
  virtual void rangeDidChange(const DocLocation& /*range*/, bool /*recompute*/) {}
  virtual void nodeInserted(const DocLocation& /*at*/) {}
  // The node's format value was replaced (the old one is already gone).
  virtual void formatValueReplaced(DocNode* /*node*/) {}
  virtual void nodeStyleChanged(DocNode* /*node*/) {}
  virtual void nodeHidden(DocNode* /*node*/) {}
  virtual void nodeShown(DocNode* /*node*/) {}
  // Text of the node changed at the offset (a typed or deleted character).
  virtual void textChangedAt(DocNode* /*node*/, uint32_t /*offset*/) {}
  // A character was deleted from the node's text at the offset.
  virtual void textDeletedAt(DocNode* node, uint32_t offset, int /*character*/) { textChangedAt(node, offset); }
  // A typing run's marks went in at (node, offset), or came out there when
  // the run closed; `typed` covers what the run typed.
  virtual void typingRunOpened(DocNode* node, uint32_t offset) { textChangedAt(node, offset); }
  virtual void typingRunClosed(DocNode* /*node*/, uint32_t /*marks*/, const DocLocation& typed) {
    rangeDidChange(typed, false);
  }
  // An entry of the popup menu the view tracks was chosen (its menu id).
  virtual void popupItemChosen(int32_t /*menuId*/) {}

  // ---- windows ----
  win::HWND drawWindow() const { return drawWindow_; }
  win::HDC dc() const { return dc_; }
  // Replaces the drawing DC (printing draws into another device); answers
  // the old one.
  win::HDC setDc(win::HDC dc);
  win::HWND verticalBar() const { return vbar_; }
  win::HWND horizontalBar() const { return hbar_; }
  win::HWND tabBar() const { return tabBar_; }
  win::HWND spacer() const { return spacer_; }
  win::HWND miniControl() const { return miniControl_; }
  ViewFrame* frame() const { return frame_; }
  int32_t paneId() const { return controlId(); }
  bool shownFlag() const { return shown_; }
  // The minimum useful width: four scroll-bar heights plus the context area.
  int minimumWidth() const { return 4 * hbarHeight_ + contextWidth_; }
  void setContextAreaWidth(int width) { contextWidth_ = static_cast<int16_t>(width); }
  int contextAreaWidth() const { return contextWidth_; }
  int scrollBarHeight() const { return hbarHeight_; }
  // Lays the outer window's children out for a client area (WM_SIZE).
  void layoutChildren(int width, int height);
  // Where the frame's splitter box goes (empty when this view has none).
  win::RECT splitterBoxRect() const { return splitterBox_; }

  // ---- coordinates ----
  int32_t originX() const { return originX_; }
  int32_t originY() const { return originY_; }
  int docToViewX(int32_t x) const;
  int docToViewY(int32_t y) const;
  win::POINT docToViewPoint(const win::POINT& point) const;
  win::RECT docToViewRect(const win::RECT& rect) const;
  // The drawing window's client rectangle in logical units (window
  // coordinates); all zeros without windows.
  win::RECT visibleDocRect() const;
  // The same plus the scroll origin (document coordinates).
  win::RECT clientDocRect() const;
  // Null: the whole drawing window.
  void invalidateDocRect(const win::RECT* docRect);

  // ---- scrolling ----
  void updateScrollBars();
  void scrollToY(int32_t y);
  void scrollToX(int32_t x);
  // A scroll-bar action (SB_ code, thumb position in bar units).
  void scrollVertically(int code, int position);
  void scrollHorizontally(int code, int position);
  void scrollLineUp();
  void scrollLineDown();
  void scrollPageUp(bool vertical, int pages);
  void scrollPageDown(bool vertical, int pages);
  // A turn of the mouse wheel (WM_MOUSEWHEEL's rotation, WHEEL_DELTA a
  // notch, positive away from the user): three lines a notch; what is
  // less than a notch is kept for the next turn.
  void scrollByWheel(int rotation);
  void setLineStep(int32_t step) { lineStep_ = step; }
  // What an arrow of the bar, or a line of the wheel, scrolls: the line
  // step, but at least the bar's line height.
  int32_t lineStepOf(bool vertical) const;
  // The largest vertical and horizontal origins.
  int32_t maxOriginY();
  int32_t maxOriginX();

  // ---- palette (true colour: nothing to realize) ----
  bool realizePalette() { return false; }
  void invalidateForPalette() {}
  void updateColors() {}

  // ---- colours ----
  win::COLORREF textColor() const { return textColor_; }
  win::COLORREF backgroundColor() const { return bkColor_; }
  void setViewColors(win::COLORREF text, win::COLORREF background);
  // Background from the program's colour map (-1: the view's own colour).
  void useColorMapBackground(int16_t index);
  // While a table cell of its own colour paints its content, fills take
  // that colour (a colour-map index; -1 ends it): neither the page's
  // colour nor its picture shows inside the cell.
  void useCellBackground(int16_t index) { cellBkIndex_ = index; }
  int16_t cellBackground() const { return cellBkIndex_; }
  win::COLORREF fillColor() const;
  // Text and background colour from two colour-map identifiers; the
  // background mode is transparent when the background is the view's own.
  void setTextColors(uint16_t foreground, uint16_t background);
  void setPrinting(bool on) { printing_ = on; }
  bool printing() const { return printing_; }

  // ---- drawing primitives (window coordinates) ----
  void drawPixel(int x, int y);
  // style 0 solid, 1 dashed, 2 dotted.
  void drawLine(int x1, int y1, int x2, int y2, int style = 0);
  void drawRoleLine(int x1, int y1, int x2, int y2, int role);
  void drawRoleRect(const win::RECT& rect, int role);
  void frameRect(const win::RECT& rect);
  void paintRect(const win::RECT& rect);
  void drawCircle(int x, int y, int diameter, bool filled);
  void drawSunkenBox(const win::RECT& rect);
  void drawTextBox(const win::RECT& rect, const char* label, bool pressed);
  void drawTextField(const win::RECT& rect, const char* text);
  void drawDropDownField(const win::RECT& rect, const char* text);
  void drawCheckBox(int x, int y, bool checked);
  void drawRadioButton(int x, int y, bool on);
  // 0 up, 1 down, 2 left, 3 right: a 17 x 17 arrow button.
  void drawArrowGlyph(int x, int y, int direction);
  void drawText(int x, int y, const char* text, int length);
  int textExtent(const char* text, int length);
  // Copies (source x, source y, width, height) of a bitmap to (x, y).
  void drawImage(int x, int y, int sourceX, int sourceY, int width, int height, win::HBITMAP image);
  // The same for a picture entry: on a printing device it draws itself
  // there at that size; on the screen its clear pixels keep the view.
  void drawImage(int x, int y, int sourceX, int sourceY, int width, int height, const ImageEntry* image);
  // The whole picture scaled into the box (x, y, width, height), nothing
  // drawn outside it; width and height in device pixels.
  void drawImageClipped(int x, int y, int width, int height, const ImageEntry& image);
  void copyArea(int x, int y, int width, int height, int toX, int toY);
  void drawPolyline(const win::POINT* points, int count);
  // Fills a rectangle (window coordinates) with a colour.
  void fillSolidRect(const win::RECT& rect, win::COLORREF color);

  // ---- input (view_input.cpp) ----
  // Looks the event's command up: its own, then the macro, installed,
  // second, first and default key maps.
  int16_t commandForEvent(InputEvent* event);
  // The view's own first map; answers the one it replaces.
  const KeyBindings* setKeyMap(const KeyBindings* keyMap);
  void setSecondKeyMap(const KeyBindings* keyMap) { keyMaps_.second = keyMap; }
  // Posts a queued request (command, argument, context) to the drawing
  // window; delivered as an application event.  False without a window.
  bool postRequest(int16_t command, void* argument, void* context);
  int pendingRequestCount() const { return static_cast<int>(queued_.size()); }
  // Takes a queued record back when it belongs to this view (null: not
  // ours, or already delivered).
  QueuedViewRequest* takeQueuedRequest(win::LPARAM record);
  void setCursorShape(int shape);
  void setCursorIcon(int shape) { cursorShape_ = shape; }
  void setBusyCursorIcon(int shape) { busyShape_ = shape; }
  // Shows the busy cursor when asked, else the normal one.
  void showCursor(bool busy);
  DragTracker* tracker() const { return tracker_; }

  // ---- caret and lock (view_caret.cpp) ----
  virtual void viewControl(int code);
  void clampLockDepth() {
    if (lockDepth_ > 1) lockDepth_ = 1;
  }
  int lockDepth() const { return lockDepth_; }
  bool locked() const { return locked_; }
  int currentShape() const { return shape_; }
  int previousShape() const { return previousShape_; }
  int drawingMode() const { return drawingMode_; }
  ViewCaretList& caretList() { return caret_; }
  void runDeferredReveal();
  void revealSelectionStart();
  void revealSelectionEnd();
  bool revealPending() const { return revealPending_; }
  // The base reveal of the caret polygon (kind 0, 1 or 2).
  void baseReveal(int kind);
  static ViewWindow* blinkOwner();
  static bool blinkTimerRunning();
  // A window is going: a blink timer running on it goes with it.
  static void forgetBlinkTimer(win::HWND hwnd);

  // ---- odds and ends other layers use ----
  bool showInvisibles() const { return showInvisibles_; }
  void setShowInvisibles(bool on) { showInvisibles_ = on; }
  bool fontCacheMode() const { return fontCacheMode_; }
  void setFontCacheMode(bool on) { fontCacheMode_ = on; }
  // The point command code may keep in a view (zeros when not set).
  void setUserPoint(int32_t x, int32_t y) { userData_ = ViewUserData{true, x, y}; }
  win::POINT userPoint() const { return userData_.set ? win::POINT{userData_.x, userData_.y} : win::POINT{}; }
  // Exchanges the user data of two views (the optional point), or of the
  // view and a word kept elsewhere.
  void swapUserData(ViewWindow& other);
  void swapUserData(ViewUserData& word);

  // The view whose WM_PAINT is running, none outside painting.
  static ViewWindow* paintingView();
  // The next document frame opens with this rectangle (in its MDI
  // client's coordinates) instead of the default place and size; taking
  // it clears it.
  static void setPendingRect(const win::RECT& rect);
  static bool takePendingRect(win::RECT& rect);
  // The view kept in a view window's first word (none for other windows).
  static ViewWindow* fromWindow(win::HWND hwnd);

 protected:
  // Drawing window procedure's paint and the outer window's messages.
  friend void paint_view_window(win::HWND hwnd);
  friend win::LRESULT view_window_proc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
  friend win::LRESULT draw_window_proc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
  void paint(win::HWND hwnd);
  void handleScrollMessage(bool vertical, int code, int position);
  void forgetQueuedRequests();
  // Moves the picture after the origin changed by dx, dy.
  void movePicture(int32_t dx, int32_t dy);
  void drawShapeNow(int mode, int shape);
  // The view keeps one pen and one brush for its primitives, made again
  // only when a primitive asks for another colour or style; they are
  // selected only for the length of one primitive.
  win::HPEN cachedPen(int style, win::COLORREF color);
  win::HBRUSH cachedBrush(win::COLORREF color);
  void deleteCachedObjects();
  void selectShape(int shape);
  void performReveal(int kind);
  void revealTarget(int32_t x, int32_t y, int kind);

  ViewFrame* frame_;
  win::HWND drawWindow_;
  win::HDC dc_;
  win::HWND vbar_;
  win::HWND hbar_;
  win::HWND tabBar_;
  win::HWND spacer_;
  win::HWND miniControl_;
  win::RECT splitterBox_;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  int32_t vOverlap_ = 0;
  int32_t hOverlap_ = 0;
  int32_t lineStep_ = 1;
  int32_t wheelRest_ = 0;
  int16_t contextWidth_ = 0;
  int16_t hbarHeight_;
  bool miniShown_ = true;
  bool shown_ = false;
  bool needsRelayout_ = false;
  win::COLORREF textColor_;
  win::COLORREF bkColor_;
  win::COLORREF thirdColor_;
  bool useColorMap_ = false;
  int16_t bkIndex_ = -1;
  int16_t cellBkIndex_ = -1;
  bool printing_ = false;
  bool showInvisibles_ = false;
  bool fontCacheMode_ = false;
  ViewUserData userData_;
  // Scroll-bar scaling of the last update: the document span a full bar
  // stands for (0: unscaled).
  int64_t vScaleSpan_ = 0;
  int64_t hScaleSpan_ = 0;

  win::HPEN pen_;
  int penStyle_ = -1;
  win::COLORREF penColor_ = 0;
  win::HBRUSH brush_;
  win::COLORREF brushColor_ = 0;

  // Caret shapes and the display lock.
  ViewCaretList caret_;
  int shape_ = -1;
  int previousShape_ = -1;
  int lockDepth_ = 0;
  bool locked_ = false;
  bool alternate_ = false;
  int drawingMode_ = 2;
  bool revealPending_ = false;
  int revealKind_ = kRevealCaret;

  // Input.
  int cursorShape_ = 2;
  int busyShape_ = 7;
  DragTracker* tracker_ = nullptr;
  win::POINT dragStart_;
  win::POINT dragPrevious_;
  win::POINT dragCurrent_;
  ViewKeyMaps keyMaps_;
  std::vector<QueuedViewRequest*> queued_;
};

// WM_PAINT of a drawing window.
void paint_view_window(win::HWND hwnd);
// A message of a view's window as an input event routed to the view;
// answers whether it was handled.
bool view_message_to_event(ViewWindow* view, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                           win::LPARAM lparam);
// The window classes of the views (registered on first use).
const char* view_window_class();
const char* draw_window_class();
