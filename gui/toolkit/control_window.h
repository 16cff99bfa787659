// ControlWindow: a WindowBase that wraps a real window and reads its
// geometry back from it.  The base of dialogs, of the document view
// windows and of the main frame's window chain.
//
// While the real window lives, top and left come from its window rectangle
// (in its parent's client coordinates for a child window, on the screen
// for a top-level one) and width and height from its size; moving and
// sizing go to the real window (no z-order change, no activation) and are
// stored as well.  Before the window exists, and after it was destroyed
// behind the object's back (a stale handle), the stored geometry answers.
//
// The virtual operations continue WindowBase's slot order: a hook, hide,
// show, isShown, a hook, an operation answering -1, runCommandItem, a hook.
#pragma once

#include "gui/toolkit/window_base.h"

class InputEvent;

class ControlWindow : public WindowBase {
 public:
  explicit ControlWindow(const char* text = nullptr, int32_t typeCode = 0, int32_t controlId = -1)
      : WindowBase(text, typeCode, controlId) {}
  ~ControlWindow() override;

  int top() const override;
  int left() const override;
  void setPosition(const win::POINT* point) override;
  int width() const override;
  int height() const override;
  void setSize(const win::SIZE* size) override;

  // ---- added operations, in slot order ----
  virtual void controlHook1() {}
  // show(false) when a real window exists.
  virtual void hide();
  // Shows the window normally (and updates it) or hides it; nothing
  // without a real window or for type code 11 (the main frame).
  virtual void show(bool flag);
  // Visible and not minimised.
  virtual bool isShown() const;
  virtual void controlHook2() {}
  virtual int32_t controlAnswer() { return -1; }
  // A key event (kind 5) carrying a command runs that command while the
  // application exists; other events are ignored.
  virtual void runCommandItem(InputEvent* event);
  virtual void controlHook3() {}

  // The real window exists (its handle is set and not stale).
  bool hasLiveWindow() const;
};
