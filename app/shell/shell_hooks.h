// The places where the windows of the shell join the program's spine.
//
// Start-up, the event loop, the alerts and shut-down call these entries in
// their order; the issues that build the main frame, the splash screen,
// the toolbars, the notice dialogs and the DDE server fill them.  Every
// entry may stay null: the step then does nothing (there is no main frame,
// so the event loop returns at once), and a question is asked with a
// standard message box instead of the notice dialog.
#pragma once

#include "platform/qt/win_types.h"

struct ShellHooks {
  // Start-up step I5: window classes, the main frame, the splash screen
  // (not in batch mode), the builder library's call-backs and main window.
  void (*createMainWindow)(int argc, char** argv) = nullptr;
  // The main frame's window; null while there is none.
  win::HWND (*mainWindow)() = nullptr;

  // Builds the main frame's menu bar from the application's description.
  void (*installMenuBar)() = nullptr;
  // Builds it again when a window's own bar took its place on the frame.
  void (*restoreMenuBar)() = nullptr;

  // The frame's share of createResources, in its order.
  void (*createMenuBarAndDialogs)() = nullptr;
  void (*readWindowPlacement)() = nullptr;
  void (*startDdeServer)() = nullptr;
  void (*stopDdeServer)() = nullptr;
  // Quit's write-back of the links' own file choosers' folders.
  void (*storeChooserFolders)() = nullptr;

  // The nine built-in toolbars and the rows of the toolbar dock.
  void (*createBuiltInToolbars)() = nullptr;
  void (*layoutToolbarRows)() = nullptr;

  // The splash screen: close at once; start-up has reached the loop.
  void (*closeSplash)() = nullptr;
  void (*splashReachedLoop)() = nullptr;

  // Disables (false) or enables again (true) the main frame's toolbars and
  // modeless dialogs around a box; nested.
  void (*enableMainWindow)(bool enable) = nullptr;
  // The notice dialogs: with `second` the three-button dialog, else the
  // two-button one with `first` and `third`.  Answers the number of the
  // button chosen (1, 2 or 3), 0 when no dialog could be shown.
  int (*showNotice)(const char* text, const char* caption, const char* first, const char* second,
                    const char* third) = nullptr;

  // Event loop steps 2 to 7 (menus, macro file, activation, toolbar
  // states, showing the main window, "NVAccel").
  void (*prepareEventLoop)() = nullptr;
  // Steps 8.2 to 8.7, each offered the message in turn; true when it took
  // it: the builder library, the image-map editor's keys, the modeless
  // dialogs, the MDI client's accelerators (not Control+Tab, which goes
  // on to the key maps), the key maps, the "NVAccel" table.
  bool (*builderTakesMessage)(win::MSG* msg) = nullptr;
  bool (*imageMapEditorTakesKey)(win::MSG* msg) = nullptr;
  bool (*modelessDialogTakes)(win::MSG* msg) = nullptr;
  win::HWND (*mdiClient)() = nullptr;
  bool (*keyMapsTranslate)(win::MSG* msg) = nullptr;
  win::HACCEL (*acceleratorTable)() = nullptr;

  // The frame part of closing the main window: shared drawing objects,
  // window placement, destroying the window (which posts the quit).
  void (*closeMainWindow)() = nullptr;
  // Shut-down D2: deletes the main frame object.
  void (*deleteMainFrame)() = nullptr;

  // The builder library: its version text and the program's folder
  // (each time the About dialog shows, and at start-up).
  void (*builderSetVersion)(const char* version, const char* folder) = nullptr;

  // The document-management link, once signed on: the `save` item's text
  // for a window holding one of its documents.
  const char* (*dmsSaveText)() = nullptr;

  // The status line's right-hand and left-hand fields; the busy state.
  void (*showStatusText)(const char* text) = nullptr;
  void (*showProgressText)(const char* text) = nullptr;
  void (*setFrameBusy)(bool busy) = nullptr;
};

ShellHooks& shell_hooks();
