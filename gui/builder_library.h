// BuilderLibrary: the library that makes the "Element Attributes"
// inspector, the property panels behind the property pages and the about
// box.  The toolkit only creates, fills, shows and hides these windows
// through the operations below and answers the library's call-backs.
//
// The call-backs are plain functions of the program.  The library calls
// them at one boundary that catches every failure they raise and reports
// it (builder_call_guarded), so nothing unwinds through the windows'
// event handling.
#pragma once

#include <functional>

#include "platform/qt/win_types.h"

// Inspector: show the attributes of the ancestor that many levels up.
using AncestorChosenCallback = int (*)(int level);
// Inspector: set that attribute of the shown element.
using AttributeChangedCallback = int (*)(const char* name, const char* value);
// A value chooser beside an attribute row: the chosen value, none when
// cancelled.
using ValueChooser = const char* (*)(const char* value, win::HWND owner);
// Panels: the user applied panel n (with its data) or closed it.
using PanelAppliedCallback = void (*)(int panel, void* data);
using PanelClosedCallback = void (*)(int panel);
// A colour wanted as text (the colour chooser).
using ColorWantedCallback = const char* (*)(const char* text, win::HWND owner);

// A property panel's window, made by the factory its page's owner
// registers by panel number.
class BuilderPanel {
 public:
  virtual ~BuilderPanel();
  virtual win::HWND window() const = 0;
  // The page's current data (owned by the caller; valid during the call).
  virtual void setData(const void* data) = 0;
  // What the apply call-back receives.
  virtual void* data() = 0;
};
using PanelFactory = std::function<BuilderPanel*(win::HWND main, int panel)>;

class BuilderLibrary {
 public:
  virtual ~BuilderLibrary();

  // ---- the inspector ----
  virtual win::HWND createInspector(win::HWND main, AncestorChosenCallback ancestorChosen,
                                    AttributeChangedCallback attributeChanged) = 0;
  virtual void showInspector() = 0;
  virtual void beginFill() = 0;
  // The shown element first.
  virtual void setAncestors(const char* const* names, int count) = 0;
  virtual void addFreeRow(const char* name, const char* value, bool required, const char* help) = 0;
  virtual void addChosenRow(const char* name, const char* value, bool required, const char* help,
                            ValueChooser chooser) = 0;
  virtual void addFixedSetRow(const char* name, const char* value, bool required, const char* help,
                              const char* const* values, int count) = 0;
  virtual void endFill() = 0;

  // ---- property panels ----
  virtual win::HWND createPanel(win::HWND main, int panel) = 0;
  virtual void showPanel(int panel) = 0;
  virtual void hidePanel(int panel) = 0;
  virtual void setPanelData(int panel, const void* data) = 0;

  // ---- the about box (modal) ----
  virtual void showAbout(const char* version, const char* folder) = 0;

  // The shell hands the panel and colour call-backs over at start-up.
  void setCallbacks(PanelAppliedCallback applied, PanelClosedCallback closed, ColorWantedCallback colorWanted);
  PanelAppliedCallback panelAppliedCallback() const { return applied_; }
  PanelClosedCallback panelClosedCallback() const { return closed_; }
  ColorWantedCallback colorWantedCallback() const { return colorWanted_; }

 private:
  PanelAppliedCallback applied_ = nullptr;
  PanelClosedCallback closed_ = nullptr;
  ColorWantedCallback colorWanted_ = nullptr;
};

// The program's builder library.
BuilderLibrary& builder_library();
// The factory of panel n (replacing any earlier one); a null factory
// removes it.
void register_builder_panel(int panel, PanelFactory factory);
// A panel's Apply and Close: the call-backs the shell handed over get the
// panel number (and the panel's data); closing hides the panel first.
void builder_panel_applied(int panel);
void builder_panel_closed(int panel);
// Runs a call-back; a failure it raises is caught and reported here.
// Answers false when it failed.
bool builder_call_guarded(const std::function<void()>& call);
