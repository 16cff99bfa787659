// WindowBase: the base of every window-like object of the toolkit
// (dialogs, dialog items, menu items, popup menus).  An object exists
// before its real window: geometry and text are stored here and applied
// when the control is created or attached.
//
// Fields, in order: the real window (none until created or attached), the
// text, the type code (1 popup menu, 2 menu item, 20 dialog, 30 to 41
// dialog items), the control id (-1 none), the next window of the sibling
// chain (a dialog heads the chain of its items), the stored rectangle (top,
// left, bottom, right in pixels, relative to the parent's client area) and
// the enabled flag.
//
// Invariants: the text is never null; without a text of its own it is the
// one shared empty string, which is never freed.  Destroying a window
// object frees its text, never the real window (owners destroy those).
//
// The virtual operations keep this slot order after ObjectBase's: the four
// edges, setPosition, width, height, setSize, text, setText, disable,
// enable, applyEnabledState, the four values by id, findById,
// appendTemplate.
#pragma once

#include <cstdint>

#include "gui/toolkit/item_template.h"
#include "gui/toolkit/rectangles.h"
#include "libnvlocal/script_obj.h"
#include "platform/qt/win_types.h"

// The text of every window object that has none of its own.
const char* shared_empty_text();

class WindowBase : public ObjectBase {
 public:
  WindowBase(const char* text, int32_t typeCode, int32_t controlId);
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;
  ~WindowBase() override;

  // ---- virtual operations, in slot order ----
  virtual int top() const { return rect_.top; }
  virtual int left() const { return rect_.left; }
  virtual int bottom() const { return rect_.bottom; }
  virtual int right() const { return rect_.right; }
  // Left = x, top = y, keeping the size; none changes nothing.
  virtual void setPosition(const win::POINT* point);
  virtual int width() const { return rect_.right - rect_.left; }
  virtual int height() const { return rect_.bottom - rect_.top; }
  // Bottom = top + cy, right = left + cx.  With no size the window is
  // fitted to its text: characters x base unit X by base unit Y + 4,
  // applied through setSize again (so subclasses apply it their way).
  virtual void setSize(const win::SIZE* size);
  virtual const char* text() const { return text_; }
  // Copies the text; none gives the shared empty string.
  virtual void setText(const char* text);
  // Id -1: this window's own flag; otherwise the window with that id gets
  // the call with -1 (nothing when there is none).
  virtual void disable(int32_t id);
  virtual void enable(int32_t id);
  // Enables or disables with -1 by the stored flag (after the real control
  // was made).
  virtual void applyEnabledState();
  // The value of the window with the id, asked with -1.  Without such a
  // window: none, the given text, -1, the given value.
  virtual const char* valueText(int32_t id);
  virtual const char* setValueText(const char* text, int32_t id);
  virtual int32_t value(int32_t id);
  virtual int32_t setValue(int32_t value, int32_t id);
  // This window when the id is its own, else the rest of the chain's.
  virtual WindowBase* findById(int32_t id);
  // Appends this window's item record (class and style by type code) to a
  // template under construction; counts it.  False when the buffer could
  // not grow.
  virtual bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount);

  // ---- non-virtual operations ----
  // Disables when enabled, else enables (with -1); answers the old flag.
  bool toggleEnabled();
  bool toggleChildEnabled(int32_t id);
  // False when there is no such child.
  bool isChildEnabled(int32_t id);
  bool isEnabled() const { return enabled_ != 0; }

  win::HWND handle() const { return handle_; }
  void setHandle(win::HWND handle) { handle_ = handle; }
  int32_t typeCode() const { return typeCode_; }
  int32_t controlId() const { return controlId_; }
  void setControlId(int32_t id) { controlId_ = id; }
  const Rect16& storedRect() const { return rect_; }

  // ---- the sibling chain, headed by this window ----
  WindowBase* next() const { return next_; }
  WindowBase* last();
  // The window of the chain whose next is `window`; none when none is.
  WindowBase* previousOf(const WindowBase* window);
  // Links a window after the last one.
  void appendSibling(WindowBase* window);
  // Unlinks a window that follows this head; answers it (none when it is
  // not in the chain).
  WindowBase* unlinkSibling(WindowBase* window);
  WindowBase* unlinkById(int32_t id);
  // Unlink and destroy.
  void deleteById(int32_t id);
  void deleteFromChain(WindowBase* window);
  // Destroys the chain from its last window backwards, then this head.
  void deleteChain();

 protected:
  Rect16& rect() { return rect_; }

 private:
  win::HWND handle_;
  const char* text_;
  int32_t typeCode_;
  int32_t controlId_;
  WindowBase* next_ = nullptr;
  Rect16 rect_;
  uint8_t enabled_ = 1;
};
