/*
 * Starts a program on a file for scripts through run_program, answering the symbol unknown-status
 * when that returns -1 and Pfalse otherwise.
 */
#include "scripting/launch_module.h"

#include <cstring>

#include "app/windows/shell_utilities.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/util.h"

namespace {

Cell* p_launch_with_open(Cell* args) {
  ArgCursor cursor("launch-with-open", args);
  const char* file = cursor.getString();
  const char* program = cursor.getString();
  if (failure_pending()) return BAD;
  // A null string counts as zero. A 500-byte file name with a 12-byte program is just accepted;
  // one byte more answers Pfalse and starts nothing.
  size_t length = (file ? std::strlen(file) : 0) + (program ? std::strlen(program) : 0);
  if (length > kLaunchTextLimit) return Pfalse;
  return run_program(file, program) == -1 ? intern("unknown-status") : Pfalse;
}

const PrimEntry kPrimitives[] = {
    {"launch-with-open", p_launch_with_open, nullptr, 2, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

const char* const kHeader[] = {"launch", "1.12", "1.3", nullptr};

}  // namespace

const ModuleDescriptor launch_module = {kHeader, kPrimitives, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
