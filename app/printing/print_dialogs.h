// The two resource dialogs of a print job, built in code: "PrintDlg"
// (caption "Print": the printer, the copies, all pages or a range, the
// header and footer texts) and "PrinterAbortDlg" (caption "Print Spooler":
// what is sent where, and Cancel).
#pragma once

#include <string>

#include "app/printing/print_job.h"
#include "platform/qt/win_types.h"

namespace print_ids {
inline constexpr int kPrinter = 400;
inline constexpr int kAll = 401;
inline constexpr int kFrom = 402;
inline constexpr int kFirstPage = 403;
inline constexpr int kLastPage = 404;
inline constexpr int kCopies = 405;
inline constexpr int kDocument = 406;
inline constexpr int kFirstText = 408;  // 408 to 413: headers, then footers
}  // namespace print_ids

// What "PrintDlg" shows and, after OK, what the user confirmed.
struct PrintDlgState {
  std::string printer;
  int copies = 1;
  int firstPage = 1;
  int lastPage = 0;  // 0: all pages
  PageTexts texts;   // in: the remembered texts; out: those entered
};

// 1 after OK, 0 after Cancel.
int run_print_dlg(win::HWND owner, PrintDlgState& state);

// The modeless abort window over the owner; any command in it calls
// `cancelled`.  Null when it could not be made.
win::HWND make_abort_window(win::HWND owner, const std::string& document, const std::string& printer,
                            void (*cancelled)());
