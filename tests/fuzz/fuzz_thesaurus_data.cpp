// The thesaurus over any index and data: the input is split at its first
// NUL into the index and the data files MyThes reads, which a link file
// names; the index's own words and a few fixed ones are looked up, each
// meaning's lists filled and headers formatted.  The meaning parser and
// the index count are also run on the raw input.  Nothing may read out of
// bounds or stay allocated when the thesaurus is closed.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "proofing/engine/block_cache.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/thesaurus.h"
#include "proofing/engine/thesaurus_entries.h"
#include "proofing/engine/thesaurus_format.h"

namespace {

std::string scratch(const char* name) { return "/tmp/fuzz_thesaurus." + std::to_string(getpid()) + "." + name; }

void write(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The meaning parser on the text as one MyThes line.
void parse_line(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t bar = line.find('|', at);
    fields.push_back(line.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
    if (bar == std::string_view::npos) break;
    at = bar + 1;
  }
  const std::vector<LinkLabel> labels = {{"(adj)", 1}, {"(verb)", 11}};
  ThesaurusEntry entry =
      parse_thesaurus_meaning(fields[0], std::vector<std::string_view>(fields.begin() + 1, fields.end()), labels);
  const std::string header = make_thesaurus_header(entry.part_of_speech, static_cast<int>(line.size() % 32),
                                                    fields.back(), entry.gloss);
  format_thesaurus_header(kLanguageEnglish, 1, header, fields[0]);
  format_thesaurus_header(kLanguageGerman, 2, line, fields[0]);
  for (const ThesaurusTerm& term : entry.terms)
    inflect_thesaurus_word(term.word, static_cast<int>(term.word.size() % 32), [](const std::string&) { return false; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  thesaurus_index_count(input.data(), input.size());
  parse_line(input.substr(0, 4096));
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) return 0;
  const std::string index = scratch("idx"), dat = scratch("dat"), link = scratch("ths");
  write(index, input.substr(0, split));
  write(dat, input.substr(split + 1));
  write(link, "QVTHS 1\nlanguage 1\nmythes " + index + " " + dat + "\npos (adj) 1\npos (noun) 6\npos (verb) 11\n");
  open_language_record(kLanguageEnglish);
  make_language_current(kLanguageEnglish);
  if (prox_thesaurus_open(link.c_str(), kLanguageEnglish) == 0) {
    std::vector<std::string> words = {"walk", "happy", "a"};
    std::string_view rest = input.substr(0, split);
    for (int n = 0; n < 8 && !rest.empty(); ++n) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      words.emplace_back(line.substr(0, std::min<std::size_t>(line.find('|'), 31)));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    for (const std::string& word : words) {
      if (word.empty() || word.find('\0') != std::string::npos) continue;
      std::vector<std::string> headers;
      const int count = thesaurus_meanings(word.c_str(), 1, kThesaurusMaxMeanings, &headers);
      for (int m = 1; m <= count; ++m) {
        const char* const* lists[kThesaurusLists];
        thesaurus_meaning_words(m, lists);
      }
    }
    prox_thesaurus_close();
  }
  release_language_record(kLanguageEnglish);
  for (const std::string& path : {index, dat, link}) std::remove(path.c_str());
  prox_cache_done();
  prox_reset_error_ring();
  return 0;
}
