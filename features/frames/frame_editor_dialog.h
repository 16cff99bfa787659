// The Frame Editor: the modal dialog "dlgFrameEdit" over the one frame
// model (frame_tree.h), with the model drawn in a control of its own where
// borders and frames are dragged, and the selected node's fields beside.
//
// The dialog runs over whatever the model holds; runFrameEditor prepares
// it (normalizeFrameTree) and answers whether the user left with OK.  The
// model is changed as the user edits; the caller writes it back or clears
// it.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

namespace frame_editor {

// Control ids of the dialog.
constexpr int kSplitRows = 102;     // "Split Horizontal"
constexpr int kSplitColumns = 103;  // "Split Vertical"
constexpr int kDelete = 104;
constexpr int kMarginWidth = 105;
constexpr int kMarginHeight = 106;
constexpr int kUndo = 107;
constexpr int kName = 108;
constexpr int kRedo = 109;
constexpr int kSize = 110;
constexpr int kApplySize = 111;
constexpr int kSource = 112;
constexpr int kSizeGroup = 115;
constexpr int kResizable = 116;
constexpr int kMarginGroup = 118;
constexpr int kScrollingGroup = 119;
constexpr int kLowerSeparator = 120;
constexpr int kScrollYes = 121;
constexpr int kScrollNo = 122;
constexpr int kScrollAuto = 123;
constexpr int kBrowse = 124;
constexpr int kNameLabel = 125;
constexpr int kHeightLabel = 126;
constexpr int kSourceLabel = 127;
constexpr int kWidthLabel = 128;
constexpr int kSizeLabel = 129;
constexpr int kUpperSeparator = 101;
constexpr int kHelp = 202;
constexpr int kDrawing = 130;  // the drawing control

constexpr const char* kTemplateName = "dlgFrameEdit";
constexpr const char* kDialogClass = "FrameDialogClass";
constexpr const char* kControlClass = "FrameControlClass";
constexpr const char* kCaption = "Quorvel - Frame Editor";
constexpr int kHelpContext = 40;

}  // namespace frame_editor

// Registers the classes and the template (once per run), shows the dialog
// modally over `parent`; true when it ended with OK.
bool runFrameEditor(win::HWND parent);
// Prepares the model and shows the dialog; the dialog's result (1 OK).
intptr_t showFrameEditorDialog(win::HWND parent);

intptr_t FrameDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT FrameControlProc(win::HWND control, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT SizeEditProc(win::HWND edit, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
