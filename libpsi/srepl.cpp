/*
 * Opens the text as an input string port and loops over it, reading one datum, compiling it and
 * evaluating the code before reading the next, so earlier expressions can affect how later ones
 * run.
 */
#include "libpsi/srepl.h"

#include <cstring>

#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/print.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"

int srepl(const char* text, bool print_results) {
  Cell* port = mopen(text, static_cast<long>(std::strlen(text)), CellType::InputString);
  if (port == Pnil) return 0;
  Cell* saved = protect_chain_head();
  protect_chain_push(port);
  // Closes the port and restores the protection chain on each way out of the loop.
  struct Release {
    Cell* port;
    Cell* saved;
    ~Release() {
      port_close(port);
      gc_end_prot(saved);
    }
  } release{port, saved};
  Cell* head = protect_chain_head();
  int answer = 1;
  for (;;) {
    Cell* datum = psi_read(port);
    if (datum == ENDF) break;
    Cell* value;
    {
      GC_BEGIN;
      protect(datum);
      // A read error runs the error handler like any other failure.
      value = eval_code(datum == BAD ? code_bad : compile(datum));
    }
    // Entries an evaluation left on the chain are reported and dropped, so they cannot pile up.
    if (protect_chain_head() != head) {
      port_puts("[prot memory leak]\n", user_error_port);
      gc_end_prot(head);
    }
    if (value == BAD) {
      answer = 0;
      break;
    }
    // Stopping on a quit or an abort still answers 1.
    if (quit_flag || abort_flag) break;
    if (print_results) {
      print_to_port(value, user_output_port, PrintMode::Write);
      port_putc('\n', user_output_port);
      port_flush(user_output_port);
    }
  }
  return answer;
}

int srepl_quiet(const char* text) { return srepl(text, false); }
