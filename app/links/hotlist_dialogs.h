// The hotlist's dialogs, opened from the URL dialog's buttons.
//
// "Choose URL from Hotlist" lists the entries by description in list
// order; the URL of the selected row's description shows under the list.
// OK (or a double-click) puts that URL into the URL dialog and closes;
// "Delete from Hotlist" removes the entry of the selected description and
// its URL; "Append Hotlist..." adds the links of a chosen bookmark or INI
// hotlist file.  OK and Delete want a selected row.
//
// "Add URL to Hotlist" shows the URL and asks for a description; on OK
// every "," of the description becomes a blank and the pair is added
// (a duplicate gives the hotlist's alert).
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class Hotlist;
class ListItem;

class HotlistDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 1001;
  static constexpr int32_t kUrlLabelId = 1002;
  static constexpr int32_t kOkId = 1;
  static constexpr int32_t kDeleteId = 1003;
  static constexpr int32_t kAppendId = 1004;
  static constexpr int32_t kCancelId = 2;

  HotlistDialog(win::HWND owner, Hotlist& hotlist);

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void fill(bool shown);
  void showSelectedUrl();
  void enableButtons();
  // The description of the selected row; empty without one.
  std::string selectedDescription();

  Hotlist& hotlist_;
  ListItem* list_;
};

class AddToHotlistDialog : public DialogBase {
 public:
  static constexpr int32_t kUrlLabelId = 1000;
  static constexpr int32_t kDescriptionId = 1001;

  AddToHotlistDialog(win::HWND owner, Hotlist& hotlist, const std::string& url);

  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 private:
  Hotlist& hotlist_;
  std::string url_;
};
