// The print job: the printer and its device context in points, the
// "Print Spooler" abort window pumped between pages, the "PrintDlg" dialog
// that confirms the range, the copies and the header and footer texts, and
// the job operations around the pages.
//
// Program-wide state, for the program run: the six remembered header and
// footer texts, the default printer (asked once), the kept device context
// and its paper.  A job runs from a confirmed start_print_job until
// end_print_document or print_clean_up; meanwhile the owner window is
// disabled and the abort window shown, and print_clean_up always enables
// the owner again and removes the abort window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "libnvlocal/app_fail.h"
#include "platform/qt/win_types.h"

// The six header and footer texts: left, middle, right header, then left,
// middle, right footer.
using PageTexts = std::array<std::string, 6>;
PageTexts& remembered_page_texts();

// What a job needs of the Printing dialog, filled by start_print_job.
struct PrintJobFields {
  win::HDC dc;
  int firstPage = 1;
  int lastPage = 0;  // 0: to the end
  int copies = 1;
  int pageHeight = 0;  // points
  int pageWidth = 0;
  short paper = 1;     // the paper asked for (DMPAPER_*)
  std::string documentName;
  std::string output;  // the PDF printer's file
};

// 0 when the user confirmed, 1 when he cancelled "PrintDlg", -2 without
// a printer or device context, -4 when the abort window or procedure
// could not be set up.
int start_print_job(win::HWND owner, PrintJobFields& job);

// The job operations; each answers 0 to go on.  A refused page or an
// aborted job ends the job through print_clean_up.
int start_print_document(const PrintJobFields& job);
int start_print_page();
int end_print_page();
int end_print_document();
void print_clean_up();
bool print_job_aborted();
// The abort window while a job runs (tests).
win::HWND print_abort_window();

// Print setup: the printer chooser over the owner; its device context
// replaces the kept one.  A failure names the chooser's error in a box
// "Print Setup Error"; a cancel shows nothing.
void run_print_setup(win::HWND owner);

// "The printer text": the device and where it goes ("<file> on PDF file"
// for the PDF printer).
std::string printer_text(const PrintJobFields& job);

// Numbers of the Printing dialog that do not read back (field 0 "Pages:",
// 1 "to", 2 "Number of copies:").
class PrintFailure : public AppFail {
 public:
  explicit PrintFailure(int field) : AppFail(Application), field_(field) {}
  PrintFailure(const PrintFailure& other) = default;
  ~PrintFailure() override;
  const char* actionText() override { return "print the document"; }
  const char* causeText() override;
  const char* adviceText() override;
  int field() const { return field_; }

 private:
  int field_;
};
