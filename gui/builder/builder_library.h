// BuilderLibrary: the library that makes the "Element Attributes"
// inspector, the property panels behind the property pages, the about box
// the two link dialogs and the URL dialog.  The toolkit only creates, fills, shows and
// hides these windows through the operations below and answers the
// library's call-backs.
//
// The call-backs are plain functions of the program.  The library calls
// them at one boundary that catches every failure they raise and reports
// it (builder_call_guarded), so nothing unwinds through the windows'
// event handling.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "gui/toolkit/document_window_link.h"
#include "platform/qt/win_types.h"

using UrlDialogCallback = int (*)(int kind, const char* text, win::HWND window);

// Inspector: show the attributes of the ancestor that many levels up.
using AncestorChosenCallback = int (*)(int level);
// Inspector: set that attribute of the shown element.
using AttributeChangedCallback = int (*)(const char* name, const char* value);
// Panels: the user applied panel n (with its data) or closed it.
using PanelAppliedCallback = void (*)(int panel, void* data);
using PanelClosedCallback = void (*)(int panel);
// A colour wanted as text (the colour chooser).
using ColorWantedCallback = const char* (*)(const char* text, win::HWND owner);
// Help on a context number of the program's help.
using HelpWantedCallback = void (*)(int context);
// An image file chosen by the user, as a URL relative to the active
// document; none when cancelled or when no document can take one.
using ImageWantedCallback = const char* (*)();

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

// The lists the link dialogs show hold at most kLinkListLimit texts; a
// longer list is cut there and ends with the entry kTooManyToShow.
constexpr size_t kLinkListLimit = 254;
constexpr const char* kTooManyToShow = "<Too many to show>";
// The list as the link dialogs receive it (a list already cut stays as it
// is).
std::vector<std::string> link_dialog_list(std::vector<std::string> texts);
// The link-target dialog's call-back: the anchor names of the open
// document at that index (an empty list when there is none).
using AnchorNamesAt = std::function<std::vector<std::string>(int documentIndex)>;

// Answers of the link-name dialog.
constexpr int kLinkNameGiven = 1;        // name a new anchor (or the selected A) with the name
constexpr int kLinkNameCancelled = 2;    // nothing
constexpr int kLinkNameGoTo = 3;         // select the anchor at the index
constexpr int kLinkNameRemove = 4;       // remove the anchor at the index
constexpr int kLinkNameOutOfMemory = 5;  // the dialog could not be made
// Answers of the link-target dialog (any other answer: nothing).
constexpr int kLinkTargetCancelled = 2;
constexpr int kLinkTargetOutOfMemory = 5;
constexpr int kLinkTargetChosen = 6;  // link to the anchor of that name in the document at the index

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

  // ---- the link dialogs (modal) ----
  // Link-name: `anchorNames` are the document's named anchors (a link
  // dialog list); `name` comes in empty and goes out as the name given,
  // whole, however long; `index` goes out as the chosen row of the list
  // (-1 none); `unnamedAnchor` tells that the selection is an A without
  // NAME (the name then goes to it).  Answers kLinkName*.
  virtual int linkNameDialog(const std::vector<std::string>& anchorNames, std::string& name, int& index,
                             bool unnamedAnchor) = 0;
  // Link-target: `documentTitles` are the open structured documents (a
  // link dialog list); `documentIndex` comes in as the document to show
  // first and goes out as the one chosen; `name` comes in as the proposed
  // anchor name and goes out as the one chosen; `anchorNamesAt` fills the
  // anchor list of a document.  Answers kLinkTarget*.
  virtual int linkTargetDialog(const std::vector<std::string>& documentTitles, int& documentIndex,
                               std::string& name, const AnchorNamesAt& anchorNamesAt) = 0;

  // ---- the URL dialog (modal; gui/builder/url_dialog.h) ----
  // Operation 29: edits the URL and TARGET (TARGET only when `image` is
  // false) under `main`, asking the call-back; non-zero when confirmed.
  virtual int urlDialog(win::HWND main, const char* url, const char* target, bool image, UrlDialogCallback callback);
  // Operation 25: the URL field of the open URL dialog.
  virtual void setUrlDialogText(const char* text);

  // The shell hands the panel, colour, help and image call-backs over at
  // start-up.
  void setCallbacks(PanelAppliedCallback applied, PanelClosedCallback closed, ColorWantedCallback colorWanted,
                    HelpWantedCallback helpWanted = nullptr, ImageWantedCallback imageWanted = nullptr);
  PanelAppliedCallback panelAppliedCallback() const { return applied_; }
  PanelClosedCallback panelClosedCallback() const { return closed_; }
  ColorWantedCallback colorWantedCallback() const { return colorWanted_; }
  HelpWantedCallback helpWantedCallback() const { return helpWanted_; }
  ImageWantedCallback imageWantedCallback() const { return imageWanted_; }

 private:
  PanelAppliedCallback applied_ = nullptr;
  PanelClosedCallback closed_ = nullptr;
  ColorWantedCallback colorWanted_ = nullptr;
  HelpWantedCallback helpWanted_ = nullptr;
  ImageWantedCallback imageWanted_ = nullptr;
};

// The program's builder library: the toolkit's own unless another was
// installed.
BuilderLibrary& builder_library();
// Installs another library (tests script one); none puts the toolkit's
// own back.  Answers the one installed before (none for the toolkit's).
BuilderLibrary* install_builder_library(BuilderLibrary* library);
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
