// The window procedures that keep the keyboard focus in the document when
// a toolbar button or a toolbar combo box is clicked.
//
// FocusKeepingControlProc (buttons): remembers the window that had the
// focus when the button took it; after the left button's release while the
// button holds the capture it lets the button act, then, while the program
// is active and the focus is on the button or nowhere, gives the focus back
// to the remembered window.  A mouse activation sets the one-shot flag
// that keeps the main frame's caption active through the next
// deactivation.  One saved procedure serves all buttons.
//
// ComboPaneProc (combo boxes): a mouse activation inside a pop-up parent
// notes whether the list was dropped down and sets the combo's one-shot
// flag; message 1532 gives the focus back to the combo's top-level window.
//
// Both suppress background erasing and hand everything else to the
// control's previous procedure.
#pragma once

#include "platform/qt/win_types.h"

// Sent to a combo box: give the focus back to the top-level window.
constexpr win::UINT kFocusBackMessage = 1532;

win::LRESULT FocusKeepingControlProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT ComboPaneProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

// Subclass the control with the procedure (each window once).
void subclass_with_focus_keeping_proc(win::HWND control);
void subclass_with_combo_pane_proc(win::HWND combo);
// Makes the toolkit's subclass_focus_keeping_control and
// subclass_combo_pane use the two procedures.
void install_focus_keeping_controls();

// The one-shot flags the main frame's caption handling reads: a pane
// control asked to keep the caption active; a combo box asked (its
// deactivation is drawn as an activation).  Taking a flag clears it.
bool take_control_keeps_caption();
bool take_combo_keeps_caption();
// Whether a combo's list was dropped down at its last mouse activation;
// taking it clears it, so only the first palette activation after the
// drop eats its click.
bool take_combo_was_dropped();
