// The Printing dialog (registry dialog 50): the page range, the copies,
// the paper and the six header and footer texts.  "Print" checks that
// the numbers read back (else PrintFailure, and the dialog stays), keeps
// the header and footer texts, closes the dialog and sets up the job:
// "PrintDlg" confirms it, and a confirmed job is dispatched as `print`
// with this dialog as its argument.  "Print" is enabled exactly while a
// document window is active.
#pragma once

#include <cstdint>
#include <string>

#include "app/printing/print_job.h"
#include "gui/toolkit/dialog_base.h"

class PrintingDialog : public DialogBase {
 public:
  static constexpr int32_t kPrintId = 101;
  static constexpr int32_t kPaperId = 102;
  static constexpr int32_t kPagesId = 103;
  static constexpr int32_t kToId = 104;
  static constexpr int32_t kCopiesId = 105;
  static constexpr int32_t kFirstTextId = 106;  // 106 to 111

  explicit PrintingDialog(win::HWND owner);

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

  // What the job prints: filled by the dialog and by start_print_job.
  PrintJobFields& job() { return job_; }

 private:
  void runJob();

  PrintJobFields job_;
  std::string documentPath_;
};

// Shows the dialog (made on first use), its fields reset.
void show_printing_dialog();
// The dialog when it was made; null before.
PrintingDialog* printing_dialog();
void register_printing_dialog();
