// libFuzzer target: the texts the application library reads from outside,
// a macro file (read-macro-file) and another program's execute request
// (dde-execute), on arbitrary bytes.  The library runs over the standard
// library with do-command and the macro dialogs' primitives bound to
// recording stubs.  Reading a macro file runs nothing; an execute request
// runs only forms headed by a command's name.  The heap must stay intact.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/init.h"
#include "libpsi/module.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"

namespace {

// The symbols of the command-name table, numbers 0 to 438.
std::set<Cell*>& command_names() {
  static std::set<Cell*> names;
  return names;
}
int do_command_calls = 0;

Cell* stub_do_command(Cell* a) {
  ++do_command_calls;
  if (!is_pair(a) || command_names().count(car(a)) == 0) {
    std::fprintf(stderr, "do-command reached with a name that is no command\n");
    std::abort();
  }
  return Ptrue;
}

Cell* stub_get_command_requests(Cell*) {
  CommandSymbolTable& table = command_symbol_table();
  GC_BEGIN;
  Cell* list = Pnil;
  for (size_t i = table.count(); i-- > 0;) {
    list = cons(table.at(i).symbol, list);
    protect(list);
  }
  return list;
}

Cell* stub_nothing(Cell*) { return Punspec; }

const char* const kHeader[] = {"FuzzStubs", "1.0", "1.3", nullptr};
const PrimEntry kStubs[] = {
    {"do-command", stub_do_command, nullptr, -1, 0},
    {"get-command-requests", stub_get_command_requests, nullptr, 0, 0},
    {"set-default-menu-bar", stub_nothing, nullptr, 1, 0},
    {"reset-main-macro-dlog-list", stub_nothing, nullptr, 0, 0},
    {"set-main-macro-dlog-list-rows", stub_nothing, nullptr, 1, 0},
    {"reset-macro-cmdkeytable", stub_nothing, nullptr, 0, 0},
    {"add-to-macro-cmdkeytable", stub_nothing, nullptr, 1, 0},
    {"set-dirty-macros-flag", stub_nothing, nullptr, 0, 0},
    {"clear-dirty-macros-flag", stub_nothing, nullptr, 0, 0},
    {"set-main-macro-dlog-filename", stub_nothing, nullptr, 1, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};
const ModuleDescriptor kStubModule = {kHeader, kStubs, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The source tree's scripts: QV_SOURCE_DIR, which CTest sets (an object
// file the compiler cache made in another checkout names that checkout in
// __FILE__), else the tree this file was compiled in.
std::string scripts_folder() {
  if (const char* source = std::getenv("QV_SOURCE_DIR")) return std::string(source) + "/data/scripts/";
  std::string source = __FILE__;
  return source.substr(0, source.rfind("/tests/fuzz/")) + "/data/scripts/";
}

std::string& macro_file() {
  static std::string path;
  return path;
}

void start() {
  psi_init();
  install_module_tree(&kStubModule);
  CommandSymbolTable& table = command_symbol_table();
  for (size_t i = 0; i < table.count() && i < 439; ++i) command_names().insert(table.at(i).symbol);
  if (psi_load((scripts_folder() + "psilib.scm").c_str(), false) == BAD ||
      psi_load((scripts_folder() + "qvapp4.scm").c_str(), false) == BAD) {
    std::fprintf(stderr, "the libraries do not load\n");
    std::abort();
  }
  char name[] = "/tmp/fuzz_macro_text_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  macro_file() = name;
  std::atexit([] { std::remove(macro_file().c_str()); });
}

void call(const char* procedure, Cell* arguments) {
  GC_BEGIN;
  protect(arguments);
  apply_procedure_guarded(symbol_value(intern(procedure)), arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start();
    started = true;
  }
  const char* bytes = reinterpret_cast<const char*>(data);
  if (FILE* file = std::fopen(macro_file().c_str(), "wb")) {
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
  }
  {
    GC_BEGIN;
    Cell* name = make_string_n(macro_file().data(), static_cast<intptr_t>(macro_file().size()));
    protect(name);
    do_command_calls = 0;
    call("read-macro-file", list1(name));
    if (do_command_calls != 0) {
      std::fprintf(stderr, "reading a macro file ran a command\n");
      std::abort();
    }
    Cell* text = make_string_n(bytes, static_cast<intptr_t>(size));
    protect(text);
    call("dde-execute", list2(Pfalse, text));
  }
  collect_garbage();
  if (psi_selftest() != 0) std::abort();
  return 0;
}
