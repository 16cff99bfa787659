/*
 * Runs one print job at a time over a single static state that holds the printer name, its
 * context, the owner and the abort window. start_print_job prepares these and asks the user; then
 * come start_print_document, a start and an end for each page, and end_print_document. Cancel only
 * raises a flag, which the abort procedure and the page and document ends read. print_clean_up
 * gives the owner back and removes the abort window, but keeps the context for the next job.
 */
#include "app/printing/print_job.h"

#include <optional>

#include "app/printing/print_dialogs.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/message_box.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/printing.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

using namespace win;

struct PrintState {
  std::optional<std::string> printer;  // the default printer, asked once
  HDC kept;                            // held over between jobs
  short keptPaper = 0;
  HWND owner;
  HWND abortWindow;
  bool aborted = false;
  // Set only when this job disabled the owner, so that clean-up does not enable a window the job
  // never touched.
  bool ownerDisabled = false;
};

PrintState& state() {
  static PrintState s;
  return s;
}

// Runs inside the abort window's own command handling, so it destroys nothing and leaves the
// ending to the job's next check.
void cancel_job() { state().aborted = true; }

// Between pages: every waiting message, those of the abort window to it,
// as long as the job goes on.
BOOL abort_procedure(HDC, int) {
  PrintState& s = state();
  MSG msg;
  // The flag is tested first, so once Cancel has been handled no further message is taken from the
  // queue.
  while (!s.aborted && peek_message(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (s.abortWindow && is_dialog_message(s.abortWindow, &msg)) continue;
    translate_message(&msg);
    dispatch_message(&msg);
  }
  // FALSE tells the printing system to cancel the job.
  return !s.aborted;
}

bool ask_default_printer() {
  PrintState& s = state();
  // An empty name records that no default printer was found, so the question is not repeated; a
  // later print setup can still replace it.
  if (s.printer) return !s.printer->empty();
  PRINTDLG ask;
  ask.flags = PD_RETURNDEFAULT;
  s.printer = print_dlg(&ask) ? ask.printer : std::string();
  return !s.printer->empty();
}

bool is_pdf_printer() { return state().printer && *state().printer == kPdfPrinter; }

void drop_kept_dc() {
  PrintState& s = state();
  if (s.kept) delete_dc(s.kept);
  s.kept = HDC();
  s.keptPaper = 0;
}

// The kept context when it prints on the paper asked for; else a new one.
HDC printer_dc(short paper) {
  PrintState& s = state();
  if (s.kept && s.keptPaper == paper) return s.kept;
  drop_kept_dc();
  // Needs a printer name, so ask_default_printer must have answered true before.
  s.kept = create_printer_dc(*s.printer, paper);
  // The paper is noted only for a context that was made; after a failure the next call tries
  // again.
  if (s.kept) s.keptPaper = paper;
  return s.kept;
}

// The page in points, from the context's resolution.
void measure_page(PrintJobFields& job) {
  int dpiY = get_device_caps(job.dc, LOGPIXELSY);
  int dpiX = get_device_caps(job.dc, LOGPIXELSX);
  // Multiplies before dividing to keep precision: 3300 dots at 300 per inch give 3300 * 72 / 300 =
  // 792 points. A resolution of 0 gives a size of 0 instead of a division by zero.
  job.pageHeight = dpiY > 0 ? get_device_caps(job.dc, VERTRES) * 72 / dpiY : 0;
  job.pageWidth = dpiX > 0 ? get_device_caps(job.dc, HORZRES) * 72 / dpiX : 0;
}

// The chooser's one failure here: the context of the chosen printer
// could not be made.
constexpr const char* kCreateFailure = "CREATEICFAILURE";

}  // namespace

PageTexts& remembered_page_texts() {
  static PageTexts texts;
  return texts;
}

std::string printer_text(const PrintJobFields& job) {
  if (is_pdf_printer()) return job.output + " on PDF file";
  const std::string& device = state().printer ? *state().printer : std::string();
  return device + " on " + device;
}

int start_print_job(HWND owner, PrintJobFields& job) {
  PrintState& s = state();
  s.owner = owner;
  if (!ask_default_printer()) return -2;
  job.dc = printer_dc(job.paper);
  if (!job.dc) return -2;
  measure_page(job);
  std::string text = printer_text(job);
  // Clean-up leaves the flag as it was, so a job cancelled earlier would otherwise stop this one
  // at once.
  s.aborted = false;
  s.abortWindow = make_abort_window(owner, job.documentName, text, cancel_job);
  // If the window is missing the abort procedure is not set; clean-up copes with either case.
  if (!s.abortWindow || set_abort_proc(job.dc, abort_procedure) <= 0) {
    print_clean_up();
    return -4;
  }
  PrintDlgState confirm;
  confirm.printer = text;
  confirm.texts = remembered_page_texts();
  if (!run_print_dlg(owner, confirm)) {
    print_clean_up();
    return 1;
  }
  // The job and the remembered texts change only after OK, so a cancelled dialog leaves both as
  // they were.
  job.copies = confirm.copies;
  job.firstPage = confirm.firstPage;
  job.lastPage = confirm.lastPage;
  remembered_page_texts() = confirm.texts;
  show_window(s.abortWindow, SW_SHOW);
  if (owner) {
    // Comes after the confirming dialog, because a modal dialog enables its owner again when it
    // closes.
    enable_window(owner, false);
    s.ownerDisabled = true;
  }
  return 0;
}

int start_print_document(const PrintJobFields& job) {
  DOCINFO info;
  info.doc_name = job.documentName;
  info.output = job.output;
  // A positive answer is success. On failure the job is already cleaned up when the caller sees
  // -4.
  if (start_doc(job.dc, info) > 0) return 0;
  print_clean_up();
  return -4;
}

int start_print_page() { return start_page(state().kept) > 0 ? 0 : 1; }

int end_print_page() {
  PrintState& s = state();
  if (s.aborted) {
    print_clean_up();
    return 1;
  }
  // The abort procedure can run during end_page and let a Cancel through, so the flag is read
  // again after the call.
  if (end_page(s.kept) > 0 && !s.aborted) return 0;
  // Marks a refused page as an abort, so that print_clean_up also calls abort_doc.
  s.aborted = true;
  print_clean_up();
  return 1;
}

int end_print_document() {
  PrintState& s = state();
  if (s.aborted) {
    if (s.kept) abort_doc(s.kept);
    print_clean_up();
    return 1;
  }
  end_doc(s.kept);
  print_clean_up();
  return 0;
}

void print_clean_up() {
  PrintState& s = state();
  if (s.kept && s.aborted) abort_doc(s.kept);
  // The owner is enabled before the abort window goes, since a disabled window cannot take the
  // activation back. A repeated call finds the flag cleared and skips this.
  if (s.owner && s.ownerDisabled) {
    enable_window(s.owner, true);
    update_window(s.owner);
  }
  s.ownerDisabled = false;
  if (s.abortWindow) destroy_window(s.abortWindow);
  s.abortWindow = HWND();
}

bool print_job_aborted() { return state().aborted; }

HWND print_abort_window() { return state().abortWindow; }

void run_print_setup(HWND owner) {
  ask_default_printer();
  PRINTDLG setup;
  setup.owner = owner;
  setup.flags = PD_RETURNDC | PD_PRINTSETUP;
  // The chooser opens on the kept context's paper, or on Letter when none is kept.
  setup.paper = state().keptPaper ? state().keptPaper : DMPAPER_LETTER;
  if (print_dlg(&setup)) {
    // The old context is deleted before its handle is overwritten. On a cancel this branch is not
    // reached and the kept one stays in use.
    drop_kept_dc();
    state().printer = setup.printer;
    state().kept = setup.dc;
    state().keptPaper = setup.paper;
    return;
  }
  // A cancel leaves no printer named; a named printer without a context
  // is the chooser's failure.
  if (!setup.printer.empty()) message_box(owner, kCreateFailure, "Print Setup Error", MB_OK | MB_ICONEXCLAMATION);
}

PrintFailure::~PrintFailure() = default;

const char* PrintFailure::causeText() {
  switch (field_) {
    case 0: return "an invalid page number was entered in the 'Pages:' field";
    case 1: return "an invalid page number was entered in the 'to' field";
    // Any field number other than 0 and 1 is reported as the number of copies.
    default: return "an invalid number was entered in the 'Number of copies:' field";
  }
}

const char* PrintFailure::adviceText() {
  switch (field_) {
    case 0: return "Enter a valid number in the 'Pages:' field";
    case 1: return "Enter a valid number in the 'to' field";
    default: return "Enter a valid number in the 'Number of copies:' field";
  }
}
