// proof: the proofing code on the command line.  Text comes on standard
// input in UTF-8 and goes out in UTF-8; inside it is code page 1252.
//
//   proof words       one line per word: start, end (character offsets,
//                     end exclusive) and the word, separated by tabs
//   proof sentences   one sentence per line, leading blanks removed
//
// Exit status: 0 done; 1 usage; 2 input that is not UTF-8 or holds a
// character code page 1252 lacks (reported on the error output).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "libnvlocal/cp1252.h"
#include "libnvlocal/text_tokenizer.h"
#include "tools/proof/proof_text.h"

namespace {

int usage() {
  std::fputs("usage: proof words|sentences < TEXT\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return usage();
  const std::string command = argv[1];
  if (command != "words" && command != "sentences") return usage();
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  size_t bad = 0;
  std::optional<std::string> text = utf8_to_cp1252_strict(input, &bad);
  if (!text) {
    std::fprintf(stderr, "proof: the text at byte %zu is not UTF-8 of a code page 1252 character\n", bad);
    return 2;
  }
  TextTokenizer tokenizer;
  const std::string out = command == "words" ? list_words(tokenizer, *text) : list_sentences(tokenizer, *text);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
