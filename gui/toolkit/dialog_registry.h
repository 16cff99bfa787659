// DialogRegistry: the built-in dialogs by number.  Commands, menus,
// scripts and other dialogs ask for a dialog by its number; the registry
// makes it on the first request, keeps it and answers the same object on
// every later one.  It also disables, enables, refreshes and dismisses all
// made dialogs at once.
//
// Slots 0 to 91 exist from the start; addDialog appends slots from 92 on.
// A slot holds null or a dialog the registry owns.  Numbers 19, 20, 22,
// 23 and 80 are refused with a one-line alert and the silent cancel
// failure.  The choosers of the table are made here; every other dialog
// belongs to a layer above the toolkit, which registers a factory for its
// numbers when it starts (register_dialog_factory).  A number without a
// factory answers null, like the numbers that name no dialog.
//
// Slots 7 and 44 may hold the same Find dialog: asking for 7 after 44 was
// made stores the Find dialog in slot 7 too.  Deleting a dialog deletes
// the object once and clears every slot that holds it, so a shared dialog
// is never freed twice nor left behind in its other slot.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qt/win_types.h"

class DialogBase;
class DocumentWindowLink;

class DialogRegistry {
 public:
  // Slots at construction, numbers 0 to 91.
  static constexpr int kInitialSlots = 92;

  DialogRegistry();
  // Destroys every made dialog (each once) with the windows still open.
  ~DialogRegistry();
  DialogRegistry(const DialogRegistry&) = delete;
  DialogRegistry& operator=(const DialogRegistry&) = delete;

  // The dialog of that number, made when its slot is empty; null beyond
  // the table, for numbers without a dialog, or when it cannot be made.
  DialogBase* createDialog(int number);
  // createDialog, then DialogBase::show with the flag; null when no
  // dialog could be made.
  DialogBase* showDialog(int number, bool flag);
  bool isCreated(int number) const;
  // The dialog in the slot without making it (null when empty or beyond).
  DialogBase* dialogAt(int number) const;
  // destroyDialog with the keep-window flag set.
  void deleteDialog(int number);
  // Deletes the dialog of the slot (once, clearing every slot holding it).
  // With keepWindow clear the dialog's window handle is dropped first, for
  // a window that is already gone.
  void destroyDialog(int number, bool keepWindow);
  // Forgets the slot's dialog without deleting it.
  void clearSlot(int number);
  // Appends a slot holding the dialog (owned) and answers its number.
  int addDialog(DialogBase* dialog);
  // Every item whose command is that one, in every made dialog and the
  // dialogs chained to it: disabled (true) or enabled (false).
  void setCommandDisabled(int command, bool disable);
  void enableCommand(int command) { setCommandDisabled(command, false); }
  // Every visible dialog gets update(0).
  void updateVisibleDialogs();
  // Tells every dialog made that the window's document is about to go.
  void windowDocumentGoing(DocumentWindowLink* window);
  // DialogBase::dismiss on every made dialog.
  void dismissAll();
  // The frame's current dialog: none.
  int noDialog() const { return 0; }
  int slotCount() const { return static_cast<int>(slots_.size()); }

 private:
  bool inTable(int number) const { return number >= 0 && number < slotCount(); }
  DialogBase* makeDialog(int number, win::HWND parent);

  std::vector<DialogBase*> slots_;
};

// Makes the dialog of a registry number with the main frame's window as
// parent; null when it cannot be made.
using DialogFactory = DialogBase* (*)(int number, win::HWND parent);

// The factory of a number (null removes it).  A registered factory wins
// over the registry's own choosers.
void register_dialog_factory(int number, DialogFactory factory);

// Whether a dialog of the number can be made: a factory is registered for
// it or it is one of the table's choosers (not a refused number).
bool registry_can_make_dialog(int number);

// The registry of the program: the main frame's, made on its first
// request; without a main frame (batch runs, tests) one kept for the
// whole program.
DialogRegistry& dialog_registry();
