/*
 * Handles both print commands. A plain `print` only shows the dialog; a confirmed dialog
 * dispatches `print` again with its own address as the argument, and that second pass starts the
 * document, draws it and ends it, using the job fields the dialog holds. Both handlers answer that
 * the command was handled, however the printing went.
 */
#include "app/printing/printing_commands.h"

#include <vector>

#include "app/printing/print_job.h"
#include "app/printing/print_layout.h"
#include "app/printing/print_pages.h"
#include "app/printing/printing_dialog.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/services/commands_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_services.h"

namespace {

// The window's pages through the job the Printing dialog set up.
void print_window(DocView& view, PrintingDialog& dialog) {
  PrintJobFields& job = dialog.job();
  // Without a device context or an abort window there is no job set up, so nothing is started and
  // nothing has to be ended.
  if (!job.dc || !print_abort_window()) return;
  if (start_print_document(job) != 0) {
    const char* lines[] = {"There has been a printer error", nullptr};
    show_error_alert(lines);
    return;
  }
  if (print_laid_out(view, job) == LaidOutPrint::NotLaidOut) {
    // A margin comes off both sides: a page 612 points wide leaves 612 - 2 * 72 = 468 points for
    // the text.
    std::vector<PrintPage> pages = lay_out_pages(job.dc, print_blocks(view), job.pageWidth - 2 * kPageMargin,
                                                 job.pageHeight - 2 * kPageMargin);
    print_pages(pages, job);
  }
  end_print_document();
}

}  // namespace

EditCommand* print_request(DispatchCall& call) {
  PrintingDialog* dialog = printing_dialog();
  if (dialog && call.request.argPointer() == static_cast<void*>(dialog)) {
    print_window(call.view, *dialog);
    return handled_command();
  }
  show_printing_dialog();
  return handled_command();
}

EditCommand* print_setup_request(DispatchCall&) {
  run_print_setup(main_window());
  return handled_command();
}

void install_printing() {
  DispatcherSlots& slots = commands_services().dispatcher;
  slots.print = print_request;
  slots.printSetup = print_setup_request;
  register_printing_dialog();
}
