/*
 * Looks words up in a MyThes thesaurus and serves their meanings and related words in the engine's
 * code page. One thesaurus is open at a time. thesaurus_meanings runs the lookup and keeps its
 * meanings in the open object; thesaurus_meaning_words and thesaurus_meaning_header then take
 * meanings from there by number, from 1, so a lookup must come first. For English, base forms
 * found by the spelling lexicon add further meanings, whose words are inflected back when shown.
 */
#include "proofing/engine/thesaurus.h"

#include <mythes.hxx>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "libnvlocal/cp1252.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/link_files.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/thesaurus_format.h"
#include "proofing/engine/word_folding.h"

namespace {

struct Meaning {
  std::string header;
  ThesaurusEntry entry;  // words in the engine's code page
  std::string base;      // the headword the meaning belongs to
};

struct Thesaurus {
  int language = 0;
  std::unique_ptr<MyThes> mythes;
  bool utf8 = false;
  std::vector<LinkLabel> labels;
  long size = 0;
  unsigned mask = kThesaurusDefaultMask;
  long reads = 0;
  // The lookup.
  bool active = false;
  std::string key;
  int word_class = 0;
  std::string word;  // as looked up
  std::vector<Meaning> meanings;
  // The relation lists of the last thesaurus_meaning_words.
  std::vector<char> area = std::vector<char>(kThesaurusTextArea);
  // Each pointer leads into area, so the next thesaurus_meaning_words or a close ends its
  // validity.
  std::vector<const char*> lists[kThesaurusLists];
};

Thesaurus* open_thesaurus = nullptr;

bool is_utf8_name(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "UTF-8" || name == "UTF8";
}

// Both Latin-1 and its Windows superset are then read as code page 1252.
bool is_latin1_name(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "ISO8859-1" || name == "ISO-8859-1" || name == "CP1252" || name == "WINDOWS-1252";
}

// The headword count the index states; -1 when it states none.
long index_count(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  char head[256];
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return thesaurus_index_count(head, got);
}

// Engine text to the data's set and back; nothing when a character has
// no place in the other.
std::optional<std::string> to_data(const Thesaurus& t, std::string_view engine) {
  // Goes by way of the Windows code page, which is also the data's own set unless it is UTF-8.
  std::string windows(engine);
  for (char& c : windows) c = static_cast<char>(windows_from_engine(static_cast<unsigned char>(c)));
  if (!t.utf8) return windows;
  return cp1252_to_utf8(windows);
}

std::optional<std::string> from_data(const Thesaurus& t, std::string_view text) {
  std::string windows;
  if (t.utf8) {
    std::size_t bad = 0;
    // One character without a place fails the whole term, so a term is never shown in part.
    std::optional<std::string> converted = utf8_to_cp1252_strict(std::string(text), &bad);
    if (!converted) return std::nullopt;
    windows = *converted;
  } else {
    windows = std::string(text);
  }
  // An embedded NUL would cut the word short once it is handed out as a C string.
  if (windows.find('\0') != std::string::npos) return std::nullopt;
  for (char& c : windows) c = static_cast<char>(engine_from_windows(static_cast<unsigned char>(c)));
  return windows;
}

// The meanings MyThes has for the headword (engine code page), their
// terms in the engine's code page; terms code page 1252 lacks are left out.
std::vector<ThesaurusEntry> read_entries(Thesaurus& t, const std::string& headword) {
  std::vector<ThesaurusEntry> out;
  std::optional<std::string> text = to_data(t, headword);
  if (!text || text->empty()) return out;
  // Counts lookups, not words asked for: one word can cost several.
  ++t.reads;
  mentry* found = nullptr;
  const int count = t.mythes->Lookup(text->c_str(), static_cast<int>(text->size()), &found);
  for (int i = 0; i < count; ++i) {
    const mentry& meaning = found[i];
    std::vector<std::string> terms;
    for (int j = 0; j < meaning.count; ++j)
      if (std::optional<std::string> term = from_data(t, meaning.psyns[j] ? meaning.psyns[j] : "")) terms.push_back(*term);
    const std::string_view first = meaning.count > 0 && meaning.psyns[0] ? meaning.psyns[0] : "";
    // A label that cannot be converted becomes empty; the meaning itself stays.
    std::optional<std::string> label =
        from_data(t, thesaurus_label_of(meaning.defn ? meaning.defn : "", first));
    std::vector<std::string_view> views(terms.begin(), terms.end());
    ThesaurusEntry entry = parse_thesaurus_meaning(label ? *label : std::string(), views, {});
    entry.part_of_speech = thesaurus_label_code(label ? *label : std::string(), t.labels);
    out.push_back(std::move(entry));
  }
  // Frees what Lookup allocated. The labels and terms above are read from that memory, so this
  // comes after the loop.
  if (count > 0) t.mythes->CleanUpAfterLookup(&found, count);
  return out;
}

std::string lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(engine_lower(static_cast<unsigned char>(c)));
  return out;
}

// The open spelling lexicon of the thesaurus's language, or null.
HunspellBackend* spelling_lexicon(int language) {
  for (int slot = 0; slot < prox_path_count(); ++slot) {
    const ProxPathMember* member = prox_path_member(slot);
    if (member->kind != kPathLexicon) continue;
    if (member->language != 0 && member->language != language) continue;
    return static_cast<HunspellBackend*>(member->object);
  }
  return nullptr;
}

void add_meanings(Thesaurus& t, const std::vector<ThesaurusEntry>& entries, const std::string& base, int form,
                  bool (*takes)(int code)) {
  for (const ThesaurusEntry& entry : entries) {
    // The limit covers the whole lookup, direct and base-form meanings together.
    if (static_cast<int>(t.meanings.size()) >= kThesaurusMaxMeanings) return;
    if (takes && !takes(entry.part_of_speech)) continue;
    t.meanings.push_back({make_thesaurus_header(entry.part_of_speech, form, base, entry.gloss), entry, base});
  }
}

// The suffix the stem lost, as the forms it gives: "-s" a plural for
// nouns and a present for verbs, "-ed" a past, "-ing" a present
// participle, "-er" and "-est" comparison of adjectives.
struct FormRule {
  const char* suffix;
  int form;
  bool (*takes)(int code);
};

// Longer suffixes stand before the shorter ones they contain, "ed" before "d". The two "s" rules
// must keep plural before present, because add_form_meanings lets only kFormPresent follow a rule
// that fitted.
constexpr FormRule kFormRules[] = {
    {"ing", kFormPresentParticiple, is_verb_code}, {"est", kFormSuperlative, is_adjective_code},
    {"ed", kFormPast, is_verb_code},               {"er", kFormComparative, is_adjective_code},
    {"s", kFormPlural, is_noun_code},              {"s", kFormPresent, is_verb_code},
    {"d", kFormPast, is_verb_code},                {"r", kFormComparative, is_adjective_code},
    {"st", kFormSuperlative, is_adjective_code},
};

bool ends_with(const std::string& word, std::string_view tail) {
  return word.size() >= tail.size() && std::string_view(word).substr(word.size() - tail.size()) == tail;
}

// The English form finder: the meanings of the word's base forms.
void add_form_meanings(Thesaurus& t, const std::string& word) {
  if (t.language != kLanguageEnglish && t.language != kLanguageBritish) return;
  HunspellBackend* lexicon = spelling_lexicon(t.language);
  if (!lexicon) return;
  for (const std::string& stem : lexicon->stem(word.c_str())) {
    const std::string base = lower_text(stem);
    if (base == word) continue;
    const std::vector<ThesaurusEntry> entries = read_entries(t, base);
    // A stem with no entries ends here, an empty one too, so base.size() - 1 below cannot wrap.
    if (entries.empty()) continue;
    bool matched = false;
    for (const FormRule& rule : kFormRules) {
      if (!ends_with(word, rule.suffix)) continue;
      // "walked" is "walk" and "ed"; "baked" is "bake" and "d".
      const std::string suffix = rule.suffix;
      // What is left must be as long as the base or one letter shorter, for a dropped final e:
      // "baked" less "ed" leaves 3 letters against 4 in "bake", which fits.
      if (word.size() - suffix.size() < base.size() - 1 || word.size() - suffix.size() > base.size()) continue;
      // "baked" would fit the "d" rule as well and repeat its past meanings; "walks" goes on from
      // plural to present and can have both.
      if (matched && rule.form != kFormPresent) break;
      add_meanings(t, entries, base, rule.form, rule.takes);
      matched = true;
    }
  }
}

void new_lookup(Thesaurus& t, const std::string& word, const char* key, int word_class) {
  // The key and class are stored whatever the outcome, so a word without meanings is not looked up
  // again on the next call.
  t.active = true;
  t.key = key;
  t.word_class = word_class;
  t.word = word;
  t.meanings.clear();
  std::string text = word;
  // "Etc." is tried as "etc.", "Etc.", "etc" and "Etc", stopping at the first that has meanings.
  for (int attempt = 0; attempt < 2 && t.meanings.empty(); ++attempt) {
    const std::string lower = lower_text(text);
    add_meanings(t, read_entries(t, lower), lower, 0, nullptr);
    if (t.meanings.empty() && lower != text) add_meanings(t, read_entries(t, text), text, 0, nullptr);
    if (!t.meanings.empty() || text.empty() || text.back() != '.') break;
    text.pop_back();
  }
  // Base forms are added even when the word has meanings of its own, and after them, so its own
  // keep the lower numbers.
  add_form_meanings(t, lower_text(text));
}

// Re-cased like the looked-up word: a capital initial, or all capitals.
std::string recased(const Thesaurus& t, std::string word) {
  // The low two bits are the case: 2 raises the first letter, 3 all; from class 8 on the word
  // stays as it is.
  const int letters = t.word_class & 3;
  if (t.word_class >= 8 || letters < 2 || word.empty()) return word;
  for (std::size_t i = 0; i < (letters == 3 ? word.size() : 1); ++i)
    word[i] = static_cast<char>(engine_upper(static_cast<unsigned char>(word[i])));
  return word;
}

std::string shown_word(Thesaurus& t, const Meaning& meaning, const ThesaurusTerm& term) {
  const ThesaurusHeader header = parse_thesaurus_header(meaning.header);
  std::string word = term.word;
  if (header.form != 0) {
    HunspellBackend* lexicon = spelling_lexicon(t.language);
    // An inflected candidate passes only if the lexicon spells it; without a lexicon none passes.
    word = inflect_thesaurus_word(word, header.form, [lexicon](const std::string& candidate) {
      return lexicon && lexicon->spell(candidate.c_str());
    });
  }
  return recased(t, word);
}

}  // namespace

int prox_thesaurus_open(const char* link_path, int language) {
  if (open_thesaurus) return prox_set_error(kProxFull, kModThesaurus);
  LinkFile link;
  if (const int status = read_link_file(link_path, LinkKind::thesaurus, language, &link); status != 0) return status;
  // Checked before MyThes is given the files, so an index that is missing or states no count is
  // refused early.
  const long count = index_count(link.data);
  if (count < 0) return prox_set_error(kProxWrongType, kModThesaurus);
  auto t = std::make_unique<Thesaurus>();
  t->mythes = std::make_unique<MyThes>(link.data.c_str(), link.data2.c_str());
  const char* encoding = t->mythes->get_th_encoding();
  if (!encoding) return prox_set_error(kProxWrongType, kModThesaurus);
  t->utf8 = is_utf8_name(encoding);
  if (!t->utf8 && !is_latin1_name(encoding)) return prox_set_error(kProxBadVersion, kModThesaurus);
  t->language = language;
  t->labels = link.labels;
  t->size = count;
  // Published only after every check; on the failures above the unique_ptr frees the object and
  // nothing stays open.
  open_thesaurus = t.release();
  return 0;
}

void prox_thesaurus_close() {
  delete open_thesaurus;
  open_thesaurus = nullptr;
}

bool prox_thesaurus_is_open() { return open_thesaurus != nullptr; }

int prox_thesaurus_language() { return open_thesaurus ? open_thesaurus->language : 0; }

void* prox_thesaurus_object() { return open_thesaurus; }

int thesaurus_meanings(const char* word, int first, int count, std::vector<std::string>* headers) {
  if (!open_thesaurus) {
    prox_set_error(kProxNoData, kModThesaurus);
    return -1;
  }
  Thesaurus& t = *open_thesaurus;
  char key[kFoldMaxLimit];
  const int word_class = prox_fold_word(word, key, kFoldMaxLimit);
  if (word_class < 0) return 0;
  // Asking again for the same key and class reuses the meanings, so a list can be read page by
  // page without new lookups.
  if (!t.active || t.word_class != word_class || t.key != key) new_lookup(t, word, key, word_class);
  if (t.meanings.empty()) return 0;
  if (first < 1 || first > static_cast<int>(t.meanings.size())) return -1;
  int written = 0;
  // With 12 meanings, first 11 and count 5 write numbers 11 and 12 and return 2. Headers are
  // appended to what the vector holds.
  for (int n = first; n < first + count && n <= static_cast<int>(t.meanings.size()); ++n, ++written)
    headers->push_back(format_thesaurus_header(t.language, n, t.meanings[n - 1].header, lower_text(t.word)));
  return written;
}

std::string thesaurus_meaning_header(int number) {
  if (!open_thesaurus || number < 1 || number > static_cast<int>(open_thesaurus->meanings.size())) return {};
  return open_thesaurus->meanings[number - 1].header;
}

const char* thesaurus_meaning_words(int number, const char* const* lists[kThesaurusLists]) {
  for (int i = 0; i < kThesaurusLists; ++i) lists[i] = nullptr;
  // A change of mask also clears active, so the word must be looked up again first.
  if (!open_thesaurus || !open_thesaurus->active) {
    prox_set_error(kProxLogic, kModThesaurus);
    return nullptr;
  }
  Thesaurus& t = *open_thesaurus;
  if (number < 1 || number > static_cast<int>(t.meanings.size())) {
    prox_set_error(kProxBounds, kModThesaurus);
    return nullptr;
  }
  const Meaning& meaning = t.meanings[number - 1];
  // Set for each wanted term, even one then left out: such a list comes back empty but not null.
  bool present[kThesaurusLists] = {};
  for (std::vector<const char*>& list : t.lists) list.clear();
  // A mask of 0x050003 takes kinds 1 and 2 and lists 0 and 2.
  const unsigned kinds = t.mask & 0xFFFF;
  const unsigned wanted_lists = t.mask >> 16 & 0xFF;
  // The last byte stays the end mark: filling stops before it.
  std::size_t used = 0;
  const std::size_t room = t.area.size() - 1;
  t.area[room] = '\0';
  bool full = false;
  for (const ThesaurusTerm& term : meaning.entry.terms) {
    if (!(kinds & term.kind) || !(wanted_lists & 1u << term.list)) continue;
    present[term.list] = true;
    // Once one word does not fit, no later one is tried, though present is still set. The headword
    // itself is left out.
    if (full || lower_text(term.word) == meaning.base) continue;
    const std::string word = shown_word(t, meaning, term);
    if (used + word.size() + 1 > room) {
      full = true;
      continue;
    }
    std::memcpy(t.area.data() + used, word.c_str(), word.size() + 1);
    t.lists[term.list].push_back(t.area.data() + used);
    used += word.size() + 1;
  }
  for (int i = 0; i < kThesaurusLists; ++i) {
    if (!present[i]) continue;
    // The end mark goes in before data() is taken, since adding it can move the vector's storage.
    t.lists[i].push_back(nullptr);
    lists[i] = t.lists[i].data();
  }
  return t.area.data();
}

// Leaves the current lookup and its numbering alone, and tries no base forms or full stop removal;
// it does add to the read count.
bool thesaurus_has_meanings(const char* word) {
  if (!open_thesaurus || !*word) return false;
  const std::string lower = lower_text(word);
  return !read_entries(*open_thesaurus, lower).empty() ||
         (lower != word && !read_entries(*open_thesaurus, word).empty());
}

void prox_set_thesaurus_mask(unsigned mask) {
  // An empty field means all of it, so a mask of 0 selects every kind and every list.
  if ((mask & 0xFFFF) == 0) mask |= 0xFFFF;
  if ((mask & 0xFF0000) == 0) mask |= 0xFF0000;
  if (mask & 1u << 25) mask |= 1u << 26;
  // Without an open thesaurus the mask is dropped; a later one starts from the default.
  if (!open_thesaurus) return;
  open_thesaurus->mask = mask;
  open_thesaurus->active = false;
}

unsigned prox_thesaurus_mask() { return open_thesaurus ? open_thesaurus->mask : kThesaurusDefaultMask; }

long prox_thesaurus_size() { return open_thesaurus ? open_thesaurus->size : 0; }

long prox_thesaurus_reads() { return open_thesaurus ? open_thesaurus->reads : 0; }
