// lexbuild: makes the lexicon folder from data/lexicons and the installed
// dictionary packages, or checks a lexicon folder through the engine's
// readers.
//
//   lexbuild [--root DIR] SOURCE OUTPUT
//   lexbuild --check FOLDER
#include <cstring>
#include <iostream>
#include <string>

#include "tools/lexbuild/lexicon_folder.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check_lexicon_folder(argv[2], std::cout, std::cerr);
  std::string root;
  int first = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--root") == 0) {
    root = argv[2];
    first = 3;
  }
  if (argc - first != 2) {
    std::cerr << "usage: lexbuild [--root DIR] SOURCE OUTPUT\n       lexbuild --check FOLDER\n";
    return 2;
  }
  return build_lexicon_folder(argv[first], argv[first + 1], root, std::cout, std::cerr);
}
