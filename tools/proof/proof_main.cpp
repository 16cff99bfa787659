// proof: the proofing code on the command line.  Text comes on standard
// input in UTF-8 and goes out in UTF-8; inside it is code page 1252.
//
//   proof words       one line per word: start, end (character offsets,
//                     end exclusive) and the word, separated by tabs
//   proof sentences   one sentence per line, leading blanks removed
//   proof find [-k KIND] [-o OPTIONS] TEXT FILE
//                     imports the page as the editor does and lists every
//                     match of a forward search without wrap: node path,
//                     start, end and the text matched, separated by tabs.
//                     KIND: text (default), regexp, sgml, *old-style-text*,
//                     *old-style-regexp*; OPTIONS: a comma-separated list
//                     of case, words, nopatterns and, last, find-in=TEXT.
//   proof [-l LANGUAGE] [-d FILE] check WORD...
//                     per word: the word, a tab and "ok", a tab and the
//                     identifier of the member that accepted it (5: the
//                     user dictionary FILE), or the word, a tab and
//                     "refused".  LANGUAGE is a spelling language setting
//                     value (AMERICAN by default); its lexicon is found on
//                     system_dict_path.
//   proof [-l LANGUAGE] [-d FILE] suggest WORD
//                     the spelling suggestions for the word over the
//                     lexicon and the user dictionary, best first, one a
//                     line.
//   proof [-l LANGUAGE] hyphenate WORD...
//                     per word a line: the word with "-" after each letter
//                     where it may be broken (none for a language without
//                     hyphenation patterns).
//   proof [-l LANGUAGE] syllables WORD...
//                     per word a line with its number of syllables.
//   proof [-l LANGUAGE] [-d FILE] detect
//                     word detection over the text on standard input:
//                     one line per token that needs attention, its
//                     offset and length in characters and its kind,
//                     separated by blanks.
//   proof [-l LANGUAGE] thesaurus WORD
//                     per meaning of the word its header as the Thesaurus
//                     dialog shows it, then one line "Synonyms: a, b" for
//                     each relation it has (Synonyms, Antonyms, Related
//                     Words, Contrasted Words, See Also).
//   proof [-l LANGUAGE] dict create|add|delete|list|find FILE [WORD...]
//                     a user dictionary, through the engine's entry
//                     points: add takes a word or
//                     "word;replacement"; list prints its words; find the
//                     word, a tab and its category (0 when absent).
//   proof spell FILE  imports the page as the editor does and walks it
//                     with the spell walker: one line per misspelling,
//                     the word, its node path and its offset in the node,
//                     separated by tabs; each word is then accepted for
//                     the rest of the run, as Ignore does.
//   proof access FILE the accessibility check's summary of the page
//   proof readability FILE
//   proof stats FILE  the Readability (whole page) or Document Statistics
//                     figures of the page, one a line: the caption as the
//                     dialog shows it followed directly by the value
//   proof extensions FILE
//                     the extensions a validation of the whole page finds:
//                     per used set (extension sets, then base sets) one
//                     line "NAME: LINE" per line of the set's report
//
// Exit status: 0 done; 1 usage; 2 input that is not UTF-8 or holds a
// character code page 1252 lacks, a page that cannot be read or imported,
// or a find text the search refuses (reported on the error output).
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/headless/tool_setup.h"
#include "document/model/document.h"
#include "libnvlocal/cp1252.h"
#include "libnvlocal/text_tokenizer.h"
#include "tools/proof/proof_checks.h"
#include "tools/proof/proof_engine.h"
#include "tools/proof/proof_find.h"
#include "tools/proof/proof_lexicon.h"
#include "tools/proof/proof_text.h"

namespace {

int usage() {
  std::fputs("usage: proof words|sentences < TEXT\n"
             "       proof find [-k KIND] [-o OPTIONS] TEXT FILE\n"
             "       proof [-l LANGUAGE] [-d FILE] check WORD...\n"
             "       proof [-l LANGUAGE] [-d FILE] suggest WORD\n"
             "       proof [-l LANGUAGE] hyphenate WORD...\n"
             "       proof [-l LANGUAGE] syllables WORD...\n"
             "       proof [-l LANGUAGE] [-d FILE] detect < TEXT\n"
             "       proof [-l LANGUAGE] thesaurus WORD\n"
             "       proof [-l LANGUAGE] dict create|add|delete|list|find FILE [WORD...]\n"
             "       proof access|extensions|readability|stats|spell FILE\n",
             stderr);
  return 1;
}

std::optional<std::string> from_utf8(const std::string& text) {
  size_t bad = 0;
  std::optional<std::string> out = utf8_to_cp1252_strict(text, &bad);
  if (!out) std::fprintf(stderr, "proof: the text at byte %zu is not UTF-8 of a code page 1252 character\n", bad);
  return out;
}

int find(int argc, char** argv) {
  ProofFindOptions options;
  std::string optionText;
  int i = 2;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    const std::string flag = argv[i];
    if (flag == "-k") options.kind = argv[i + 1];
    else if (flag == "-o") optionText = argv[i + 1];
    else return usage();
  }
  if (argc - i != 2) return usage();
  std::optional<std::string> text = from_utf8(argv[i]);
  std::optional<std::string> optionsCp = from_utf8(optionText);
  if (!text || !optionsCp) return 2;
  if (!parse_proof_find_options(*optionsCp, options)) {
    std::fprintf(stderr, "proof: unknown option in \"%s\"\n", optionText.c_str());
    return 1;
  }
  std::ifstream file(argv[i + 1], std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string page = bytes.str();
  if (!file) {
    std::fprintf(stderr, "proof: cannot read \"%s\"\n", argv[i + 1]);
    return 2;
  }
  if (!configure_product_tool("proof", nullptr)) return 2;
  std::unique_ptr<Document> document = import_page_bytes(page, true);
  if (!document) {
    std::fprintf(stderr, "proof: could not import \"%s\"\n", argv[i + 1]);
    return 2;
  }
  std::string listing;
  std::string error;
  if (!list_matches(*document, *text, options, listing, error)) {
    std::fprintf(stderr, "proof: %s\n", cp1252_to_utf8(error).c_str());
    return 2;
  }
  const std::string out = cp1252_to_utf8(listing);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

// proof [-l LANGUAGE] [-d FILE] check|dict ...; -1 for another command.
int lexicon_command(int argc, char** argv) {
  ProofLexiconOptions options;
  int i = 1;
  for (; i + 1 < argc && (std::string(argv[i]) == "-l" || std::string(argv[i]) == "-d"); i += 2)
    (argv[i][1] == 'l' ? options.language : options.dictionary) = argv[i + 1];
  if (i >= argc) return i == 1 ? -1 : usage();
  const std::string command = argv[i];
  const std::vector<std::string> rest(argv + i + 1, argv + argc);
  if (command == "check") return rest.empty() ? usage() : proof_check(options, rest);
  if (command == "suggest") return rest.size() == 1 ? proof_suggest(options, rest[0]) : usage();
  if (command == "hyphenate") return rest.empty() ? usage() : proof_hyphenate(options, rest);
  if (command == "thesaurus") return rest.size() == 1 && options.dictionary.empty() ? proof_thesaurus(options, rest[0]) : usage();
  if (command == "syllables") return rest.empty() ? usage() : proof_syllables(options, rest);
  if (command == "detect") {
    if (!rest.empty()) return usage();
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::optional<std::string> text = from_utf8(input);
    return text ? proof_detect(options, *text) : 2;
  }
  if (command == "dict") {
    const int status = options.dictionary.empty() ? proof_dict(options, rest) : 1;
    return status == 1 ? usage() : status;
  }
  return i == 1 ? -1 : usage();
}

// The page's bytes imported as the editor does; null after reporting.
std::unique_ptr<Document> import_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (!file) {
    std::fprintf(stderr, "proof: cannot read \"%s\"\n", path);
    return nullptr;
  }
  if (!configure_product_tool("proof", nullptr)) return nullptr;
  std::unique_ptr<Document> document = import_page_bytes(bytes.str(), true);
  if (!document) std::fprintf(stderr, "proof: could not import \"%s\"\n", path);
  return document;
}

int page_check(const std::string& command, const char* path) {
  std::unique_ptr<Document> document = import_file(path);
  if (!document) return 2;
  if (command == "spell") {
    std::string listing;
    const bool ok = spelling_listing(std::move(document), listing);
    const std::string text = cp1252_to_utf8(listing);
    if (!ok) {
      std::fprintf(stderr, "proof: %s\n", text.c_str());
      return 2;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::string listed;
  if (command == "readability")
    listed = readability_listing(*document);
  else if (command == "stats")
    listed = statistics_listing(*document, path);
  else
    listed = command == "access" ? accessibility_summary(std::move(document)) : extensions_used(std::move(document));
  const std::string out = cp1252_to_utf8(listed);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "find") return find(argc, argv);
  if (argc == 3 && (std::string(argv[1]) == "access" || std::string(argv[1]) == "extensions" ||
                    std::string(argv[1]) == "spell" || std::string(argv[1]) == "readability" ||
                    std::string(argv[1]) == "stats"))
    return page_check(argv[1], argv[2]);
  if (const int status = lexicon_command(argc, argv); status >= 0) return status;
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
