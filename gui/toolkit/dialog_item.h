// DialogItem: the base of every control in a toolkit dialog.  An item
// exists before its control: it writes its part of the dialog template and
// binds to the control (attach) when the dialog window is created.
// Activating an item builds a CommandRequest and dispatches it along the
// command chain, so dialog buttons run the same commands as menus.
//
// Control ids: an item's label control is id x 100 + 999; the sub-items of
// its label group (the check boxes of a toggle) are id x 100 + 1000 +
// 2 x index, and a sub-item's bitmap button the id after that.
//
// Anchors (for DialogBase::layoutItems): a vertical anchor (placed below)
// and a horizontal anchor (placed right of), each an item or an id (-1 the
// dialog, -2 vertical none, -3 horizontal none), an align flag and an
// offset per axis (by default the dialog's spacings; 0 with the align
// flag).  An anchor id is resolved on first use; an unknown id is none.
//
// Construction appends the item to the end of its dialog's chain; the
// dialog destroys its items.  The item deletes its pressed and focus
// bitmaps; the face, disabled and label bitmaps belong to whoever made
// them (usually the dialog's registered GDI objects).
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/window_base.h"
#include "platform/qt/controls.h"

class CommandContext;
class CommandRequest;
class DialogBase;

constexpr int32_t kAnchorDialog = -1;
constexpr int32_t kNoVerticalAnchor = -2;
constexpr int32_t kNoHorizontalAnchor = -3;

// Item type codes.
namespace item_type {
constexpr int32_t kButton = 30;
constexpr int32_t kCheckBox = 31;
constexpr int32_t kGroupBox = 32;
// A radio button inside a radio group shares the group box's code.
constexpr int32_t kChoiceButton = 32;
constexpr int32_t kLabel = 33;
constexpr int32_t kList = 34;
constexpr int32_t kScrollBar = 36;
constexpr int32_t kChoice = 37;
constexpr int32_t kEditStack = 38;
constexpr int32_t kEditText = 39;
constexpr int32_t kRadioButton = 40;
constexpr int32_t kToggle = 41;
constexpr int32_t kRadioGroup = 42;
}  // namespace item_type

class DialogItem : public WindowBase {
 public:
  DialogItem(const char* label, const win::POINT* position, const win::SIZE* size, int32_t typeCode, int32_t id,
             DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context);
  ~DialogItem() override;

  // ---- WindowBase operations, as items answer them ----
  // Stores, remembers the home position and moves the control (through
  // dialog units in a dialog, so it lands where a template puts it); the
  // label group moves with it.
  void setPosition(const win::POINT* point) override;
  // The stored width; with a wider label above, the label's.
  int width() const override;
  void setSize(const win::SIZE* size) override;
  // The label text.
  void setText(const char* text) override { setLabel(text); }
  // Moves the focus on first when the control has it; then the control,
  // its label and the flag.
  void disable(int32_t id) override;
  void enable(int32_t id) override;
  const char* valueText(int32_t id) override;
  const char* setValueText(const char* text, int32_t id) override;
  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t id) override;

  // ---- item operations, in slot order ----
  virtual void setLabel(const char* text);
  // Takes the control of the created dialog window by id; applies hidden
  // and enabled state.
  virtual void attach();
  virtual void itemHook1() {}
  virtual void setHomePosition(const win::POINT* point);
  virtual win::POINT homePosition() const { return home_; }
  // Bitmap label: its width + 5; text: text width + 5; none: 0.
  virtual int labelWidth();
  virtual int labelHeight() { return 0; }
  // 1 inside the rectangle (edges included), -1 outside.
  virtual int hitTest(int x, int y);
  virtual const char* entryText(int n);
  virtual void setBitmapLabel(win::HBITMAP bitmap);
  virtual const char* helpText() const { return help_.empty() ? nullptr : help_.c_str(); }
  virtual void setHelpText(const char* text) { help_ = text ? text : ""; }
  virtual void drawItem(const win::DRAWITEMSTRUCT& record);
  virtual void drawLabel(const win::DRAWITEMSTRUCT& record);
  virtual void drawNormal(const win::DRAWITEMSTRUCT& record);
  virtual void drawSelected(const win::DRAWITEMSTRUCT&) {}
  virtual void drawDisabled(const win::DRAWITEMSTRUCT&) {}
  virtual void drawFocused(const win::DRAWITEMSTRUCT&) {}
  virtual void measureItem(win::MEASUREITEMSTRUCT& record) { record.itemHeight = 30; }
  virtual int itemHeight(int /*entry*/) { return 30; }
  virtual void setPressedBitmap(win::HBITMAP bitmap);
  virtual void setFocusBitmap(win::HBITMAP bitmap);
  virtual void setDisabledBitmap(win::HBITMAP bitmap);
  // Items that live outside templates make their own child window.
  virtual void createWindow() {}
  virtual void itemHook2() {}
  virtual void setHidden(bool hidden);
  virtual bool isHidden() const { return hidden_ != 0; }
  virtual void notify(int notification, int32_t value, int32_t extra);
  // Inside a catch frame: asks DialogBase::canClose, issues the command,
  // then afterActivate and DialogBase::afterCommand; a failure is reported
  // and cleared and the dialog stays usable.
  virtual void activate(int32_t value, int32_t extra);
  virtual win::HWND controlHandle() const { return handle(); }
  // Closes the dialog when the item closes it and the action was
  // permitted.
  virtual void afterActivate(bool permitted);
  virtual int16_t command() const { return command_; }
  // Command number; the text argument, else the dialog as a script object.
  virtual void fillRequest(CommandRequest& request);
  virtual DialogItem* findByIdOrLabel(int32_t id);
  virtual void addEntry(const char* /*text*/, int32_t /*value*/, void* /*data*/) {}

  // ---- non-virtual ----
  DialogBase* dialog() const { return dialog_; }
  bool closesDialog() const { return closes_ != 0; }
  void setClosesDialog(bool on) { closes_ = on ? 1 : 0; }
  int16_t setCommand(int16_t command);
  void setArgument(const char* text);
  const char* argument() const { return hasArgument_ ? argument_.c_str() : nullptr; }
  void setCommandContext(CommandContext* context) { context_ = context; }
  CommandContext* commandContext() const { return context_; }
  void setHighlighted(bool on);
  bool highlighted() const { return highlighted_ != 0; }
  int32_t labelId() const { return controlId() * 100 + 999; }
  bool labelAbove() const { return labelAbove_ != 0; }
  void setLabelAbove(bool above);
  bool wasSized() const { return sized_ != 0; }
  bool hasBitmapFace() const { return bitmapFace_ != 0; }
  bool hasBitmapLabel() const { return bitmapLabel_ != 0; }
  win::HBITMAP faceBitmap() const { return face_; }
  win::HBITMAP pressedBitmap() const { return pressed_; }
  win::HBITMAP focusBitmap() const { return focus_; }
  win::HBITMAP disabledBitmap() const { return disabled_; }
  win::HBITMAP labelBitmap() const { return labelBitmap_; }
  void setFaceBitmap(win::HBITMAP bitmap) { face_ = bitmap; }
  void setBitmapFace(bool on) { bitmapFace_ = on ? 1 : 0; }

  // Anchors.
  void placeBelow(WindowBase* item, bool align);
  void placeRightOf(WindowBase* item, bool align);
  void setVerticalAnchorId(int32_t id, bool align);
  void setHorizontalAnchorId(int32_t id, bool align);
  WindowBase* verticalAnchor();
  WindowBase* horizontalAnchor();
  bool alignTop() const { return alignTop_ != 0; }
  bool alignLeft() const { return alignLeft_ != 0; }
  int16_t verticalOffset() const { return vOffset_; }
  int16_t horizontalOffset() const { return hOffset_; }
  void setVerticalOffset(int offset) { vOffset_ = static_cast<int16_t>(offset); }
  void setHorizontalOffset(int offset) { hOffset_ = static_cast<int16_t>(offset); }
  // Both anchors none.
  void clearAnchors();
  void clearVerticalAnchor();
  void clearHorizontalAnchor();
  int32_t verticalAnchorId() const { return vAnchorId_; }
  int32_t horizontalAnchorId() const { return hAnchorId_; }
  // Layout marks.
  bool placed() const { return placed_ != 0; }
  bool beingPlaced() const { return beingPlaced_ != 0; }
  void setPlaced(bool on) { placed_ = on ? 1 : 0; }
  void setBeingPlaced(bool on) { beingPlaced_ = on ? 1 : 0; }

  // Label groups.
  DialogItem* labelGroup() const { return group_; }
  void placeLabel(DialogItem* sub, int index);
  void moveWithLabels(int dx, int dy);
  // The item of the chain from `first` whose label control has the id.
  static DialogItem* findByLabelId(WindowBase* first, int32_t id);
  // The sub-item, searched through the label groups of the chain from
  // `first`, whose id or id + 1 is the key.
  static DialogItem* findByCommand(WindowBase* first, int32_t key);

  // Templates.
  bool appendLabelTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount);
  bool appendBitmapButtonTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount, uint32_t style);
  // The label, then the item's own control right of it: `width` wide, as tall
  // as the item and raised to line up with the label's text.
  bool appendLabelledControlTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount,
                                     const char* className, uint32_t style, const char* text, int width);

  // Fills the rectangle white and draws the bitmap centred in it.
  static void drawBitmapCentred(win::HDC dc, const win::RECT& rect, win::HBITMAP bitmap);

  uint16_t state16() const { return state16_; }
  void setState16(uint16_t v) { state16_ = v; }
  int32_t state32() const { return state32_; }
  void setState32(int32_t v) { state32_ = v; }

 protected:
  // The dialog window, when it exists.
  win::HWND dialogWindow() const;
  win::HWND labelControl() const;
  // Moves or sizes the control the way a template would place it.
  void placeControl(bool move, bool size);

 private:
  DialogBase* dialog_;
  uint8_t closes_;
  uint8_t hidden_ = 0;
  std::string argument_;
  bool hasArgument_ = false;
  win::HBITMAP face_;
  win::HBITMAP pressed_;
  win::HBITMAP focus_;
  win::HBITMAP disabled_;
  win::HBITMAP labelBitmap_;
  win::POINT home_;
  DialogItem* group_ = nullptr;
  uint8_t labelAbove_ = 0;
  uint8_t sized_;
  uint8_t bitmapFace_ = 0;
  uint8_t bitmapLabel_ = 0;
  int16_t command_;
  CommandContext* context_;
  int16_t vOffset_;
  int16_t hOffset_;
  WindowBase* vAnchor_ = nullptr;
  WindowBase* hAnchor_ = nullptr;
  int32_t vAnchorId_ = kNoVerticalAnchor;
  int32_t hAnchorId_ = kNoHorizontalAnchor;
  bool vResolved_ = true;
  bool hResolved_ = true;
  uint8_t alignTop_ = 0;
  uint8_t alignLeft_ = 0;
  uint8_t placed_ = 0;
  uint8_t beingPlaced_ = 0;
  std::string help_;
  uint8_t highlighted_ = 0;
  uint16_t state16_ = 0;
  int32_t state32_ = 0;
};
