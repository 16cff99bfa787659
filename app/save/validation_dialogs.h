// The dialogs of a validation that found extensions to the base HTML
// rules: "Validation" (the notice, OK and "More...") and "HTML Extensions
// Used" (the sets that were used and what of each).
#pragma once

#include <cstdint>

#include "gui/toolkit/dialog_base.h"

class DocView;
class ExtensionSets;

class ValidationNoticeDialog : public DialogBase {
 public:
  static constexpr int32_t kMoreId = 10;
  ValidationNoticeDialog(win::HWND owner, bool whole, ExtensionSets& sets);
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  ExtensionSets& sets_;
};

class HtmlExtensionsDialog : public DialogBase {
 public:
  static constexpr int32_t kDefinedId = 10;
  static constexpr int32_t kDefinedListId = 11;
  static constexpr int32_t kUnsupportedId = 12;
  static constexpr int32_t kUnsupportedListId = 13;
  // `whole`: the report is of the whole document.  `frown`: the picture for extensions some browsers do not support,
  // else the check mark.
  HtmlExtensionsDialog(win::HWND owner, const char* title, bool whole, ExtensionSets& sets, bool frown);
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  // Fills the list under a choice with the usage of the set chosen there.
  void showChosenSet(int32_t choiceId);

 private:
  ExtensionSets& sets_;
};

// Runs the "Validation" dialog over the window.
void run_validation_dialog(DocView* view, bool whole, ExtensionSets& sets);
