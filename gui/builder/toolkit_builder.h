// ToolkitBuilder: the program's own builder library, made of platform
// windows and controls.
//
// The inspector ("Element Attributes") is a tool window owned by the main
// window: the ancestor list as a drop-down at the top, then one row per
// attribute (its name, with "*" when required, and its value: an edit field
// committed on Enter or when it loses the focus, with a "..." button
// beside it for a chosen value, or a drop-down for a fixed set), and the
// help text of the focused row under the rows.  Closing it hides it.
// It is kept within the main window's page area (the MDI client), below
// the menus and toolbars, or within the screen when there is none: when its
// rows do not fit, as many as fit show at a time and a scroll bar beside
// them (or the wheel) scrolls them; a row that takes the focus is scrolled
// into view.
//
// Property panels are made by the factories registered by panel number;
// none registered means no window.  Panels report Apply and Close through
// builder_panel_applied and builder_panel_closed.
//
// The about box is a small modal window with the display name, the version
// text and the program folder.
//
// The link dialogs are modal toolkit dialogs (gui/builder/link_dialogs.h) owned by
// the main window.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/builder/builder_library.h"

class ToolkitBuilder : public BuilderLibrary {
 public:
  ToolkitBuilder() = default;
  ~ToolkitBuilder() override;

  win::HWND createInspector(win::HWND main, AncestorChosenCallback ancestorChosen,
                            AttributeChangedCallback attributeChanged) override;
  void showInspector() override;
  void beginFill() override;
  void setAncestors(const char* const* names, int count) override;
  void addFreeRow(const char* name, const char* value, bool required, const char* help) override;
  void addChosenRow(const char* name, const char* value, bool required, const char* help,
                    ValueChooser chooser) override;
  void addFixedSetRow(const char* name, const char* value, bool required, const char* help,
                      const char* const* values, int count) override;
  void endFill() override;

  win::HWND createPanel(win::HWND main, int panel) override;
  void showPanel(int panel) override;
  void hidePanel(int panel) override;
  void setPanelData(int panel, const void* data) override;

  void showAbout(const char* version, const char* folder) override;

  int linkNameDialog(const std::vector<std::string>& anchorNames, std::string& name, int& index,
                     bool unnamedAnchor) override;
  int linkTargetDialog(const std::vector<std::string>& documentTitles, int& documentIndex, std::string& name,
                       const AnchorNamesAt& anchorNamesAt) override;

  // Control ids of the inspector.
  static constexpr int kAncestorId = 100;
  static constexpr int kHelpId = 101;
  static constexpr int kFirstValueId = 200;
  static constexpr int kFirstChooserId = 400;
  static constexpr int kFirstNameId = 600;
  static constexpr int kScrollBarId = 102;

  win::HWND inspector() const { return inspector_; }
  // The value control and the "..." button of row i (none past the rows).
  win::HWND valueControl(size_t row) const;
  win::HWND chooserButton(size_t row) const;
  size_t rowCount() const { return rows_.size(); }
  // The first row shown and how many show at a time.
  size_t firstShownRow() const { return firstShown_; }
  size_t shownRowCount() const { return shownRows_; }
  BuilderPanel* panel(int panel) const;
  void setPanelFactory(int panel, PanelFactory factory);
  // The user applied or closed panel n.
  void panelApplied(int panel);
  void panelClosed(int panel);

  // The inspector's message handling (its window procedure calls it).
  win::LRESULT handleInspector(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
  // Enter in a row's edit field.
  void commitRow(size_t row);

 private:
  enum class RowKind { free, chosen, fixedSet };
  struct Row {
    RowKind kind;
    std::string name;
    std::string value;
    std::string help;
    ValueChooser chooser = nullptr;
    win::HWND label;
    win::HWND control;
    win::HWND button;
  };
  void addRow(RowKind kind, const char* name, const char* value, bool required, const char* help,
              ValueChooser chooser, const char* const* values, int count);
  void destroyRows();
  // Sizes the inspector for its rows and the room it has, and keeps it
  // within that room.
  void fitInspector();
  void chooseValue(size_t row);
  void showHelp(size_t row);
  // Rows shown from `first` on (kept within the rows), the others hidden.
  void scrollRowsTo(size_t first);
  void scrollRowIntoView(size_t row);
  void scrollBy(win::WORD code, int thumb);

  win::HWND inspector_;
  win::HWND ancestors_;
  win::HWND helpLabel_;
  win::HWND closeButton_;
  win::HWND scrollBar_;
  size_t firstShown_ = 0;
  size_t shownRows_ = 0;
  // Whether the inspector has been placed in the page area yet.
  bool placed_ = false;
  AncestorChosenCallback ancestorChosen_ = nullptr;
  AttributeChangedCallback attributeChanged_ = nullptr;
  std::vector<Row> rows_;
  // Counts the times the rows went, so a call-back's caller knows whether
  // the row it called for is still the one it was.
  unsigned fills_ = 0;
  std::map<int, PanelFactory> factories_;
  std::map<int, std::unique_ptr<BuilderPanel>> panels_;
};

// The program's own builder (whichever library is installed).
ToolkitBuilder& toolkit_builder();

// A child control of a panel or the inspector (visible, the toolkit's
// font, the id as its control id).
win::HWND make_toolkit_control(const char* cls, const char* text, win::DWORD style, int x, int y, int w, int h,
                               win::HWND parent, int id);

// The window class of a standard panel: a tool window with "Apply" (id 1)
// and "Close" (id 2) buttons along its bottom; its contents are the
// subclass's.  Apply reports to the builder, Close (or closing the
// window) hides the panel and reports it closed.
class StandardPanel : public BuilderPanel {
 public:
  StandardPanel(win::HWND main, int panel, const char* title, int width, int height);
  ~StandardPanel() override;
  win::HWND window() const override { return window_; }
  int panelNumber() const { return panel_; }
  // The window was destroyed (with its owner).
  void forgetWindow() { window_ = win::HWND(); }
  // A button of the subclass's own was clicked.
  virtual void buttonClicked(int /*id*/) {}

 private:
  win::HWND window_;
  int panel_;
};
