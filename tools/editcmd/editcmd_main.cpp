// editcmd [-c CONFIG] FILE [SCRIPT]: imports FILE as the product imports it
// (rules through the extid.map beside the program, as roundtrip does),
// opens it in a rules-checked view with recording shell services and runs
// SCRIPT (or the standard input) line by line:
//
//   caret TEXT, caret-after TEXT, find TEXT   the caret before or after, or
//                                             the selection over, TEXT
//   select PATH START END                     a node by child-index path
//   node                                      the selection's node selected
//   (NAME ARG ...)                            a request as a script makes it
//   menu NAME [TEXT]                          a request as a menu makes it
//   key [shift|ctrl] TEXT                     one typing request per character
//   answer N                                  the button questions choose
//   table-parts                               table elements as table parts
//   write, selected, dump                     the document, the selection,
//                                             the canonical dump
//   log                                       the events since the last log
//   state NAME                                the command's menu state
//   macro start|stop|print                    macro recording
//
// Output is deterministic.  Exit status 0; 1 when FILE cannot be imported;
// 2 for a bad command line or a line that is not understood.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/entity_mappers.h"
#include "app/export_settings_reader.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/init.h"
#include "tools/editcmd/edit_session.h"

namespace {

std::string program_folder() {
  char path[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

bool configure(const char* config) {
  std::vector<std::string> args = {program_folder() + "/editcmd"};
  if (!std::getenv("NVDIR")) {
    args.push_back("-nvdir");
    args.push_back(program_folder());
  }
  if (config) {
    args.push_back("-nvconfig");
    args.push_back(config);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  if (init_configuration("qvapp4", argc, argv.data()) != 0) return false;
  if (!getrc_string("rules_path", nullptr)) setrc("rules_path", program_folder().c_str());
  if (!getrc_string("extid_map", nullptr)) setrc("extid_map", (program_folder() + "/extid.map").c_str());
  read_export_settings();
  install_general_entity_mapper();
  install_product_entity_mapper();
  return true;
}

int usage() {
  std::fputs("usage: editcmd [-c CONFIG] FILE [SCRIPT]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* config = nullptr;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-c") == 0 && i + 1 < argc)
      config = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] != '\0')
      return usage();
    else
      files.push_back(argv[i]);
  }
  if (files.empty() || files.size() > 2) return usage();
  if (!configure(config)) return 2;
  psi_init();
  EditSession session;
  if (!session.open(files[0])) return 1;
  std::ifstream file;
  if (files.size() == 2) {
    file.open(files[1], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "editcmd: cannot read \"%s\"\n", files[1]);
      return 2;
    }
  }
  std::istream& in = files.size() == 2 ? static_cast<std::istream&>(file) : std::cin;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!session.runLine(line)) {
      std::fprintf(stderr, "editcmd: not understood: %s\n", line.c_str());
      std::fflush(stdout);
      return 2;
    }
  }
  std::fflush(stdout);
  return 0;
}
