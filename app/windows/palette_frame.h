// PaletteFrame and FloatingPalette: every toolbar exists twice, docked in
// a row of the main frame's toolbar dock (PaletteFrame) and as a small
// captioned pop-up palette owned by the main frame (FloatingPalette, its
// twin).  Exactly one twin shows while the toolbar is shown; both share
// one ToolbarPosition, read from the toolbar's setting when it is made
// and written back when it goes.
//
// Items are owner-drawn buttons that issue a command with an input event
// of kind 10 (and their argument text), and combo boxes whose chosen text
// goes with their command.  A toolbar with an image strip shows image n of
// the strip on the button whose image index is n (grey when disabled).
//
// Layout: docked toolbars run left to right from x 11 (after the grip),
// 26 pixels high; palettes put each group in a row below the caption.
// Each group after the first starts 6 pixels further on, with a separator
// line in the gap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/windows/toolbar_position.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dockable_toolbar.h"

class PopupButtonItem;
class ToolbarWindow;

constexpr int kToolbarHeight = 26;
constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;
constexpr int kPopupToolButtonWidth = 33;
// The picture a tool button shows (its strip cell less the last columns).
constexpr int kToolImageWidth = 18;
constexpr int kToolImageHeight = 16;
constexpr int kPaletteCaptionHeight = 15;
constexpr int kMaxToolbarItems = 100;

class PaletteFrame : public DialogBase, public DockableToolbar {
 public:
  // A docked toolbar (type 201) in the dock window of the frame; reads its
  // position from the setting (none for an empty name).
  PaletteFrame(const char* title, const char* setting, win::HWND dock, ToolbarWindow* frame);
  // Writes the position back to the setting.
  ~PaletteFrame() override;
  PaletteFrame(const PaletteFrame&) = delete;
  PaletteFrame& operator=(const PaletteFrame&) = delete;

  // ---- DockableToolbar ----
  win::HWND window() const override { return handle(); }
  int width() const override { return WindowBase::width(); }
  int height() const override { return WindowBase::height(); }
  const char* title() const override { return text(); }
  bool isShown() const override { return position_->shown; }
  void setShown(bool shown) override { position_->shown = shown; }
  void show() override { show(true); }
  void hide() override { show(false); }
  int dockState() const override { return position_->kind; }
  int savedX() const override { return position_->dockX; }
  int savedY() const override { return position_->dockY; }
  // Moves the docked window in the dock and keeps the place as the dock
  // position.
  void setPosition(int x, int y) override;
  using DialogBase::setPosition;
  DockableToolbar* nextToolbar() const override { return next_; }
  void setNextToolbar(DockableToolbar* next) override { next_ = next; }

  // ---- showing ----
  // Builds on the first showing; shows or hides this window and the
  // twin's (the one that shows is chosen by the position kind).
  void show(bool flag) override;
  bool isVisible() const override;
  // Only this twin's window.
  virtual void showOwnWindow(bool flag);

  // ---- position (both twins share it) ----
  ToolbarPosition& position() { return *position_; }
  const std::string& setting() const { return setting_; }
  void setKind(int kind) { position_->kind = kind; }
  void setPalettePosition(int x, int y);
  PaletteFrame* twin() const { return twin_; }
  // Makes the two twins of one toolbar; the palette takes this toolbar's
  // position.
  void joinTwin(PaletteFrame* palette);
  virtual bool isPalette() const { return false; }
  ToolbarWindow* frame() const;

  // ---- items ----
  ButtonItem* addCommandButton(int32_t id, const char* label, const char* tip, int16_t command,
                               const char* argument);
  DialogItem* addCombo(int32_t id, const char* tip, int16_t command, const char* argument, int widthUnits);
  // A button that drops a menu of entries when held; its command (set by
  // the caller, none at first) goes with the chosen entry's text.
  PopupButtonItem* addPopupButton(int32_t id, const char* label, const char* tip);
  // The next item added starts a group (a gap and a separator before it,
  // except on the first item).
  void startGroup() { groupNext_ = true; }
  bool startsGroup(const DialogItem* item) const;
  bool isCombo(const DialogItem* item) const;
  // The strip shown by the buttons, and its grey version (owned).
  void loadStrip(const char* name);
  bool hasStrip() const { return strip_.value != 0; }
  // The desktop theme's icon for the button's command (toolbar_icon_name)
  // and its greyed form; else the strip image or, without a strip, the
  // twin's bitmaps for the same text or the named bitmap and its grey
  // version; without a strip the button also gets its own copy of the
  // pressed bitmap (the item deletes it).  Call after setting the button's
  // strip index: a picture of its own resets it.
  void setButtonImages(ButtonItem* button, const char* bitmap, const char* pressedBitmap);
  // Per-button bitmaps owned by the toolbar (browser icons).
  void setButtonBitmap(ButtonItem* button, win::HBITMAP face);
  std::vector<DialogItem*> items() const;

  // ---- layout and building ----
  // Places the items that are not hidden.
  virtual void layout(bool horizontal, int runLength);
  // Lays the items out again (after one was hidden or shown) and, once
  // built, moves their windows and fits the dock.
  void relayout();
  // Makes the item windows once, then place().
  virtual void build();
  virtual void place() {}
  bool built() const { return built_; }
  const std::vector<int16_t>& separators() const { return separators_; }

  // ---- running items and enabling ----
  // Issues the item's command; failures are dropped.  Answers true.
  virtual bool activateItem(DialogItem* item, int notification);
  void enableCommandButtons(bool enable, int command) override;
  void enableByArgument(bool enable, int command, const char* argument);
  void enableItemsById(bool enable, int32_t id);
  void setEnabledCommands(const int16_t* commands, int count) override;
  DialogItem* itemById(int32_t id);
  // The pop-up button whose id or one of whose menu entries' ids this is,
  // with its current entry's text taken (the entry of that id made the
  // current one); null when none.
  DialogItem* popupChoosing(int32_t entryId);

  // ---- window messages (ToolbarProc) ----
  virtual void paint(win::HDC dc);
  void drawItem(const win::DRAWITEMSTRUCT& record);
  win::LRESULT command(int id, int notification, win::HWND control);
  // Enter (IDOK) and Escape (IDCANCEL) sent by the dialog keys of a
  // palette that takes them; false leaves them to the items of those ids.
  virtual bool dialogKeyCommand(int id) { (void)id; return false; }
  void leftButtonDown(win::POINT at);
  virtual void leftDoubleClick();
  // Floats a docked toolbar (kind palette); docks a palette (kind top).
  void floatToolbar();
  void dockToolbar();

  // The toolbar of a "NVToolbar%d" window.
  static PaletteFrame* ofWindow(win::HWND window);

 protected:
  PaletteFrame(const char* title, const char* setting, ToolbarWindow* frame, int32_t typeCode);
  virtual void createWindow();
  void setItemWindowPositions();
  void dragToolbar();

  std::shared_ptr<ToolbarPosition> position_;
  ToolbarWindow* frame_;
  win::HWND dockWindow_;

 private:
  struct ItemInfo {
    DialogItem* item;
    bool group;
    bool combo;
  };
  void noteItem(DialogItem* item, bool combo);
  // The theme picture of the button's command; false when it has none.
  bool setThemeImages(ButtonItem* button);
  // A bitmap of the button's own in place of a strip cell.
  void showOwnPicture(ButtonItem* button, win::HBITMAP face, win::HBITMAP grey);

  DockableToolbar* next_ = nullptr;
  PaletteFrame* twin_ = nullptr;
  std::string setting_;
  win::HBITMAP strip_;
  win::HBITMAP greyStrip_;
  std::vector<ItemInfo> items_;
  std::vector<int16_t> separators_;
  bool groupNext_ = false;
  bool built_ = false;
};

class FloatingPalette : public PaletteFrame {
 public:
  // A pop-up palette of the main window (type 200); an empty setting
  // starts it as an unplaced palette.
  FloatingPalette(const char* title, const char* setting, win::HWND mainWindow, ToolbarWindow* frame);
  ~FloatingPalette() override;

  bool isPalette() const override { return true; }
  void showOwnWindow(bool flag) override;
  // Below the caption; sized around the items; an unplaced palette
  // centred over the main window 50 pixels below its top; kept on screen.
  void place() override;
  void paint(win::HDC dc) override;
  void redrawCaption() override;

 protected:
  void createWindow() override;

 private:
  win::HWND mainWindow_;
  win::HWND closeButton_;
  bool belowCaption_ = false;
};

// The window procedure of "NVToolbar%d".
win::LRESULT ToolbarProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
// The class name "NVToolbar%d".
const char* toolbar_class_name();
// Whether the main frame's caption counts as active (the palettes draw
// their captions in the matching colour).
bool palette_captions_active();
void set_palette_captions_active(bool active);
// Set while a palette is brought to the top: the main frame's caption
// stays active meanwhile.
void set_palette_to_top(bool on);
// The main frame's WM_NCACTIVATE: the palettes' captions follow the
// frame's; a deactivation while a palette comes to the top is answered
// without drawing the frame inactive.
win::LRESULT frame_nc_activate(win::HWND frame, win::HWND client, win::WPARAM wparam, win::LPARAM lparam);
