/*
 * Answers spelling, suggestion and stem queries from a Hunspell dictionary whose character set may
 * differ from the engine's. Opening takes the path of the .aff and .dic pair from the link file
 * and settles once whether words go through UTF-8 or iconv. Each query turns the word into code
 * page 1252 and then into the dictionary's set, and suggestions and stems come back by the reverse
 * path. An empty word, or one that cannot be converted, gets false or an empty list without the
 * dictionary being asked.
 */
#include "proofing/engine/hunspell_backend.h"

#include <hunspell/hunspell.hxx>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "libnvlocal/cp1252.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/link_files.h"

namespace {

// Works on its own upper-case copy of the name, so "utf-8" matches too.
bool is_utf8_name(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "UTF-8" || name == "UTF8";
}

// Code page 1252 text in another set, nothing dropped or guessed.
bool iconv_from_cp1252(const std::string& encoding, const std::string& text, std::string* out) {
  iconv_t converter = iconv_open(encoding.c_str(), "CP1252");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string input = text;
  std::string output(text.size() * 4 + 4, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* at = output.data();
  std::size_t out_left = output.size();
  const std::size_t done = iconv(converter, &in, &in_left, &at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || in_left != 0) return false;
  // iconv leaves the count of unused bytes in out_left: for "a" the buffer has 8 bytes, a one-byte
  // set leaves 7 of them, and the text is cut to 1.
  output.resize(output.size() - out_left);
  *out = output;
  return true;
}

// Text of another set in code page 1252; false when a character has no
// place there.
bool iconv_to_cp1252(const std::string& encoding, const std::string& text, std::string* out) {
  iconv_t converter = iconv_open("CP1252", encoding.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string input = text;
  // A character takes one byte in code page 1252 and at least one in the other set, so the result
  // does not outgrow the input.
  std::string output(text.size() + 4, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* at = output.data();
  std::size_t out_left = output.size();
  const std::size_t done = iconv(converter, &in, &in_left, &at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || in_left != 0) return false;
  output.resize(output.size() - out_left);
  *out = output;
  return true;
}

}  // namespace

std::unique_ptr<HunspellBackend> HunspellBackend::open(const char* link_path, int language) {
  LinkFile link;
  if (read_link_file(link_path, LinkKind::lexicon, language, &link) != 0) return nullptr;
  const std::string aff = link.data + ".aff";
  const std::string dic = link.data + ".dic";
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<HunspellBackend> backend(new HunspellBackend());
  backend->hunspell_ = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  const char* encoding = backend->hunspell_->get_dic_encoding();
  backend->encoding_ = encoding && *encoding ? encoding : "ISO8859-1";
  backend->utf8_ = is_utf8_name(backend->encoding_);
  if (!backend->utf8_) {
    std::string probe;
    // Converting one letter shows at once whether iconv knows the set; otherwise each word would
    // be refused later with no error pushed.
    if (!iconv_from_cp1252(backend->encoding_, "a", &probe)) {
      prox_set_error(kProxBadVersion, kModLexicon);
      return nullptr;
    }
  }
  return backend;
}

// Defined here because unique_ptr needs the complete Hunspell type to delete it, and the header
// only declares that class.
HunspellBackend::~HunspellBackend() = default;

// Engine byte 130 becomes 233 (e with acute) in code page 1252, then the bytes 195 and 169 in
// UTF-8. Only the iconv branch can refuse a word.
bool HunspellBackend::to_dictionary(const char* word, std::string* out) const {
  std::string windows = word;
  for (char& c : windows) c = static_cast<char>(windows_from_engine(static_cast<unsigned char>(c)));
  if (utf8_) {
    *out = cp1252_to_utf8(windows);
    return true;
  }
  return iconv_from_cp1252(encoding_, windows, out);
}

bool HunspellBackend::spell(const char* word) {
  std::string text;
  if (!*word || !to_dictionary(word, &text)) return false;
  return hunspell_->spell(text);
}

bool HunspellBackend::from_dictionary(const std::string& text, std::string* out) const {
  std::string windows;
  if (utf8_) {
    std::size_t bad = 0;
    std::optional<std::string> converted = utf8_to_cp1252_strict(text, &bad);
    if (!converted) return false;
    windows = *converted;
  } else if (!iconv_to_cp1252(encoding_, text, &windows)) {
    return false;
  }
  for (char& c : windows) c = static_cast<char>(engine_from_windows(static_cast<unsigned char>(c)));
  *out = windows;
  return true;
}

std::vector<std::string> HunspellBackend::suggest(const char* word, std::size_t max_bytes) {
  std::vector<std::string> out;
  std::string text;
  if (!*word || !to_dictionary(word, &text)) return out;
  for (const std::string& answer : hunspell_->suggest(text)) {
    std::string engine;
    if (!from_dictionary(answer, &engine)) continue;
    // The size is compared after conversion, so max_bytes counts engine bytes, one per character,
    // not the dictionary's. An embedded NUL would end the text early for code reading it as a C
    // string.
    if (engine.empty() || engine.size() > max_bytes || engine.find('\0') != std::string::npos) continue;
    out.push_back(engine);
  }
  return out;
}

std::vector<std::string> HunspellBackend::stem(const char* word) {
  std::vector<std::string> out;
  std::string text;
  if (!*word || !to_dictionary(word, &text)) return out;
  for (const std::string& answer : hunspell_->stem(text)) {
    std::string engine;
    // Forms that cannot be converted are skipped singly, so the others still reach the caller;
    // unlike suggest, no length limit applies.
    if (from_dictionary(answer, &engine) && !engine.empty() && engine.find('\0') == std::string::npos)
      out.push_back(engine);
  }
  return out;
}
