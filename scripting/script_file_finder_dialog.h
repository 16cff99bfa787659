// ScriptFileFinderDialog: the program's file chooser for scripts, the
// native object of the class `file-finder-dialog` (module "SLGetFile").
// Shown, it runs the platform's open chooser (or the save chooser when
// made with the save flag); when a file is picked, the script's
// `file-found` decides whether the chooser's command is issued, with the
// chosen path as its argument.
//
// The twin owns the chooser: the collector deletes it with the instance.
#pragma once

#include <cstdint>

#include "gui/toolkit/file_chooser_dialog.h"
#include "libpsi/module.h"

class ScriptFileFinderDialog : public FileChooserDialog {
  DECLARESCRIPTOBJ("file-finder-dialog")
 public:
  ScriptFileFinderDialog(int16_t command, bool save, const char* title, win::HWND owner, const char* pattern,
                         const char* paths);
  ScriptFileFinderDialog(const ScriptFileFinderDialog&) = delete;
  ScriptFileFinderDialog& operator=(const ScriptFileFinderDialog&) = delete;
  ~ScriptFileFinderDialog() override;

  // Before the "Do It" button issues the command: the mark cleared,
  // `file-found` sent, the command issued only when the mark is set then.
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  // The file filter query: the script's `show-this-file?` on the name.
  // The platform's chooser lists the files itself and never asks.
  bool showThisFile(const char* name);

  void markFileFound() { fileFound_ = true; }

 private:
  bool fileFound_ = false;
};

extern const ModuleDescriptor file_finder_dialog_module;
