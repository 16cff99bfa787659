// AboutDialog: the about box (registry dialogs 51 and 52).  Showing it
// calls the builder library's about box with the version "3.35" and the
// program's folder; the toolkit dialog itself is never shown, and closing
// it does nothing.
#pragma once

#include <string>

#include "gui/toolkit/dialog_base.h"

class AboutDialog : public DialogBase {
 public:
  static constexpr const char* kVersion = "3.35";

  // The title is "About " and the application's display name.
  AboutDialog(win::HWND owner, const char* displayName, bool first);

  void show(bool flag) override;
  void close() override {}
  void dismiss() override {}

  // The program file's folder (up to its last "/"); empty when unknown.
  static std::string program_folder();
  // Dialog 51 (true) or 52.
  bool isFirst() const { return first_; }

 private:
  bool first_;
};
