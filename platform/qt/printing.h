// Printing: a printer DC over Qt's printer, and the printer dialogs.
//
// The logical unit is the point: a printer DC answers 72 pixels per inch
// and the page in points, so mapping steps built for inches amount to the
// identity.  Each page is drawn into an image in points and put on the
// printer's page when it ends.  "Print to PDF file" writes a PDF to the
// path the document names; it is always offered and is the default when
// Qt lists no printer.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/win_types.h"

namespace win {

constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_B5 = 13;  // JIS

constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

constexpr int SP_ERROR = -1;

inline constexpr const char* kPdfPrinter = "Print to PDF file";

// The page size of a paper in points ({0, 0} for an unknown paper).
SIZE paper_size_points(short paper);
// The PDF printer first, then the system's printers.
std::vector<std::string> printer_names();
std::string default_printer();

// None for an unknown printer or paper.
HDC create_printer_dc(const std::string& printer, short paper);

struct DOCINFO {
  std::string doc_name;
  // Where the PDF printer writes (required for it).
  std::string output;
};

using ABORTPROC = BOOL (*)(HDC, int);

// start_doc answers a positive job number or SP_ERROR; the others a
// positive value or SP_ERROR.  The abort procedure runs after each page;
// FALSE from it aborts the document.
int start_doc(HDC dc, const DOCINFO& doc);
int start_page(HDC dc);
int end_page(HDC dc);
int end_doc(HDC dc);
int abort_doc(HDC dc);
int set_abort_proc(HDC dc, ABORTPROC proc);

struct PRINTDLG {
  HWND owner;
  DWORD flags = 0;
  // In and out.
  std::string printer;
  short paper = DMPAPER_LETTER;
  // With PD_RETURNDC: the printer DC made for the choice.
  HDC dc;
};

// PD_RETURNDEFAULT fills in the default printer without showing anything;
// otherwise the printer set-up dialog asks.  False on cancel.
bool print_dlg(PRINTDLG* pd);

}  // namespace win
