// BookmarksDialog: "Bookmarks" (registry dialog 24, modeless): the marks
// of the active document window.  List 1005 holds their names in the
// window's order; buttons 1000 " New  " (set-mark, 366), 1001 "Go To "
// (go-to-mark, 161) and 1002 "Delete" (remove-mark, 323) issue their
// command with the dialog as argument, as does a double click on a row
// (go-to-mark); field 1006 "Name:" (at most 32 characters) names a new
// mark.  The mark commands read nameText (set-mark) and selectedName.
//
// The list is rebuilt when the active window changes and when a window
// tells that a mark came or went: after adding the new name is selected,
// after removing the selected name the row at its position (or the last
// row), otherwise the name selected before stays selected.  New is enabled
// only with an active window and a Name field that is not empty; Go To and
// Delete only with an active window and a non-empty list.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class DocumentWindowLink;

class BookmarksDialog : public DialogBase {
 public:
  static constexpr int32_t kNewId = 1000;
  static constexpr int32_t kGoToId = 1001;
  static constexpr int32_t kDeleteId = 1002;
  static constexpr int32_t kListId = 1005;
  static constexpr int32_t kNameId = 1006;
  static constexpr int kNameLimit = 32;
  // A proposed name keeps this many characters whole.
  static constexpr size_t kProposalLength = 16;

  explicit BookmarksDialog(win::HWND owner);

  std::string nameText();
  // The name selected in the list; empty for none.
  std::string selectedName();

  // The name proposed for a mark over the text: the text whole up to 16
  // characters, else up to the end of the word holding the sixteenth
  // (words end at blank, tab, CR or LF); tabs and line ends as blanks,
  // trailing white space dropped.
  static std::string proposeName(const std::string& text);
  // The proposal for the window's selection: none for a caret in text;
  // else the selected text up to the next child node.
  static std::string proposalFor(const DocumentWindowLink* window);
  // The dialog opens for the window: the list is rebuilt and the Name
  // field takes the proposal.
  void openFor(DocumentWindowLink* window);

  // A mark of the window was added or removed; `select` is the name
  // selected afterwards when it is still listed.
  void markChanged(const DocumentWindowLink* window, const char* name, bool added, const char* select);

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  // Refills from the window; `select` is selected when listed, else the
  // row `fallbackRow` (clamped to the last row) when not negative.
  void rebuild(const DocumentWindowLink* window, const std::string& select, int fallbackRow);
  void enableButtons();
  int rowOf(const std::string& name);

  const DocumentWindowLink* window_ = nullptr;
  bool filled_ = false;
};
