// A request as a script makes it: the form "(name arg ...)" read by the
// interpreter's reader, the number found by name, the arguments handed
// over as the request's argument cursor.  The form is a collector root
// while the request lives.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "document/command/command_request.h"
#include "h/command_names.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"

namespace doctest {

inline void start_interpreter() {
  if (interp_state != InterpState::Ready) psi_init();
}

class ScriptRequest {
 public:
  explicit ScriptRequest(const std::string& text) {
    start_interpreter();
    {
      GcBracket bracket;
      Cell* port = mopen(text.data(), static_cast<long>(text.size()), CellType::InputString);
      protect(port);
      form_ = psi_read(port);
      port_close(port);
    }
    gc_protect_root(form_);
    name_ = symbol_name(car(form_));
    cursor_ = std::make_unique<ArgCursor>(name_.c_str(), cdr(form_));
    request_ = std::make_unique<CommandRequest>(static_cast<int16_t>(command_number(name_.c_str())), cursor_.get());
  }
  ~ScriptRequest() { gc_unprotect_root(form_); }
  ScriptRequest(const ScriptRequest&) = delete;
  ScriptRequest& operator=(const ScriptRequest&) = delete;

  CommandRequest& operator*() { return *request_; }
  CommandRequest* operator->() { return request_.get(); }

 private:
  Cell* form_ = nullptr;
  std::string name_;
  std::unique_ptr<ArgCursor> cursor_;
  std::unique_ptr<CommandRequest> request_;
};

// The symbol of the interpreter's current error report ("" when none).
inline std::string error_report_symbol() {
  Cell* report = current_error_report();
  if (!report || !is_pair(report) || !is_symbol(car(report))) return "";
  return symbol_name(car(report));
}

}  // namespace doctest
