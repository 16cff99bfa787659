// DoItButton: a chooser's hidden button.  It issues the chooser's command
// with the chooser's full path as the string argument, so a chosen file
// takes the same command path as a menu entry given a path.
#pragma once

#include "gui/toolkit/button_item.h"

class FileChooserDialog;

class DoItButton : public ButtonItem {
 public:
  DoItButton(const char* caption, const win::POINT& position, int32_t id, FileChooserDialog* chooser,
             int16_t command);
  ~DoItButton() override;

  void fillRequest(CommandRequest& request) override;

 private:
  FileChooserDialog* chooser_;
};
