// The shell's bodies of the document window's window operations: the busy
// section, the autosave reminder, the command states and the menu, the
// activation, the question on closing, the frame and the document list.
//
// The shell sits above the views, so the views own this table and the
// shell fills it when it starts (install_doc_view_shell); tests install
// their own.  Every entry may stay null: the DocView operation then does
// what a window without a shell does (see each operation in doc_view.h).
#pragma once

class SpellWalkerLink;

#include <cstdint>
#include <string>

class DocView;

struct DocViewShellHooks {
  // Makes the window's spell walker when a document is attached (the
  // proofing layer fills it); empty: the window has none.
  SpellWalkerLink* (*makeSpellWalker)(DocView& window) = nullptr;
  // The outermost busy section begins (the snapshot) and ends.
  void (*busyBegan)(DocView& window) = nullptr;
  void (*busyEnded)(DocView& window) = nullptr;
  void (*remindToSave)(DocView& window) = nullptr;
  void (*updateCommandStates)(DocView& window) = nullptr;
  void (*setupMenu)(DocView& window) = nullptr;
  void (*updateMarksMenu)(DocView& window) = nullptr;
  void (*activate)(DocView& window) = nullptr;
  void (*deactivate)(DocView& window) = nullptr;
  bool (*askSaveChanges)(DocView& window, bool noCancel) = nullptr;
  void (*attachToMainFrame)(DocView& window) = nullptr;
  void (*createFrame)(DocView& window) = nullptr;
  void (*addToApplication)(DocView& window, void* application) = nullptr;
  // The frame's menu item text of a command, both ways.
  void (*setMenuItemString)(DocView& window, int16_t command, const char* text) = nullptr;
  std::string (*getMenuItemString)(DocView& window, int16_t command) = nullptr;
  // The frame's menu item of a command: its check mark, its enabled state,
  // whether the menu holds it; a new item at the end of the popup that
  // holds another command; the item taken out.
  void (*checkMenuItem)(DocView& window, int16_t command, bool check) = nullptr;
  void (*enableMenuItem)(DocView& window, int16_t command, bool enable) = nullptr;
  bool (*menuHasItem)(DocView& window, int16_t command) = nullptr;
  void (*appendMenuItem)(DocView& window, int16_t besideCommand, const char* text, int16_t command) = nullptr;
  void (*deleteMenuItem)(DocView& window, int16_t command) = nullptr;
  bool (*clipboardHasText)() = nullptr;
};

DocViewShellHooks& doc_view_shell_hooks();
