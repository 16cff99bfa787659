/*
 * Turns character codes into entity or numeric references and entity names back into codes. Each
 * answer is put together from the current delimiter set and a table name or number, in one shared
 * buffer. Installing a declaration rewrites that delimiter set, so it changes what later look-ups
 * produce while the tables stay fixed.
 */
#include "document/writer/char_entities.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "sgml/sgml_declaration.h"

namespace {

// Built on the first call, so look-ups made before any install already find the reference
// delimiters.
DelimiterSet& current_delimiters() {
  static DelimiterSet set = referenceDelimiters();
  return set;
}

// Scans stop at the null name, so new rows must go before the last one; their order does not
// matter.
constexpr CharEntity kIsoLat1[] = {
    {192, "Agrave"}, {193, "Aacute"}, {194, "Acirc"},  {195, "Atilde"}, {196, "Auml"},
    {197, "Aring"},  {198, "AElig"},  {199, "Ccedil"}, {200, "Egrave"}, {201, "Eacute"},
    {202, "Ecirc"},  {203, "Euml"},   {204, "Igrave"}, {205, "Iacute"}, {206, "Icirc"},
    {207, "Iuml"},   {208, "ETH"},    {209, "Ntilde"}, {210, "Ograve"}, {211, "Oacute"},
    {212, "Ocirc"},  {213, "Otilde"}, {214, "Ouml"},   {216, "Oslash"}, {217, "Ugrave"},
    {218, "Uacute"}, {219, "Ucirc"},  {220, "Uuml"},   {221, "Yacute"}, {222, "THORN"},
    {223, "szlig"},  {224, "agrave"}, {225, "aacute"}, {226, "acirc"},  {227, "atilde"},
    {228, "auml"},   {229, "aring"},  {230, "aelig"},  {231, "ccedil"}, {232, "egrave"},
    {233, "eacute"}, {234, "ecirc"},  {235, "euml"},   {236, "igrave"}, {237, "iacute"},
    {238, "icirc"},  {239, "iuml"},   {240, "eth"},    {241, "ntilde"}, {242, "ograve"},
    {243, "oacute"}, {244, "ocirc"},  {245, "otilde"}, {246, "ouml"},   {248, "oslash"},
    {249, "ugrave"}, {250, "uacute"}, {251, "ucirc"},  {252, "uuml"},   {253, "yacute"},
    {254, "thorn"},  {255, "yuml"},   {0, nullptr},
};

constexpr CharEntity kIsoNum[] = {
    {161, "iexcl"},  {162, "cent"},   {163, "pound"},  {164, "curren"}, {165, "yen"},
    {166, "brvbar"}, {167, "sect"},   {169, "copy"},   {170, "ordf"},   {171, "laquo"},
    {172, "not"},    {173, "horbar"}, {174, "reg"},    {176, "deg"},    {177, "plusmn"},
    {178, "sup2"},   {179, "sup3"},   {181, "micro"},  {182, "para"},   {183, "middot"},
    {185, "sup1"},   {186, "ordm"},   {187, "raquo"},  {188, "frac14"}, {189, "frac12"},
    {190, "frac34"}, {191, "iquest"}, {215, "times"},  {247, "divide"}, {0, nullptr},
};

// Code points of 128-159; the undefined codes map to themselves.
std::string& answer_buffer() {
  static std::string buffer;
  return buffer;
}

// A linear scan; with the reference delimiters, code 233 in the ISOlat1 table gives "&eacute;".
const char* table_entity(const CharEntity* table, unsigned code) {
  for (const CharEntity* e = table; e->name; ++e) {
    if (e->code != code) continue;
    std::string& out = answer_buffer();
    out = writer_delimiter(Delim::ERO);
    out += e->name;
    out += writer_delimiter(Delim::REFC);
    return out.c_str();
  }
  return nullptr;
}

// 0 can stand for "not found" because only the end row carries that code.
unsigned table_code(const CharEntity* table, const char* name) {
  if (!name) return 0;
  for (const CharEntity* e = table; e->name; ++e)
    if (std::strcmp(e->name, name) == 0) return e->code;
  return 0;
}

}  // namespace

// Every role gets its reference delimiter, then the declaration's
// replacements (role letter + text, one string each) take their places.
void install_writer_delimiters(const SgmlDeclaration* declaration) {
  DelimiterSet& set = current_delimiters();
  // Starting over from the reference set keeps delimiters of an earlier declaration from surviving
  // into this one.
  set = referenceDelimiters();
  if (!declaration) return;
  const SgmlDeclRecord& record = declaration->record();
  const StringSpace& strings = declaration->strings();
  uint32_t offset = record.firstDelimiter;
  // The strings lie back to back, each ended by a null: a role letter with a two-character
  // delimiter has length 3, so the next starts 4 further on.
  for (int i = 0; i < record.delimiterCount; ++i) {
    if (!strings.contains(offset)) break;
    const char* stored = strings.at(offset);
    size_t length = std::strlen(stored);
    // An empty string has no role letter, so it ends the list whatever the count says.
    if (length == 0) break;
    int role = delimiterOfLetter(stored[0]);
    // An unknown letter, SHORTREF or a letter without text changes nothing, but the offset below
    // still moves past the string.
    if (role >= 0 && role != static_cast<int>(Delim::SHORTREF) && length > 1) set[role] = stored + 1;
    offset += static_cast<uint32_t>(length + 1);
  }
}

const DelimiterSet& writer_delimiters() { return current_delimiters(); }

// The pointer leads into the current set, so do not keep it across an install.
const char* writer_delimiter(Delim role) {
  return current_delimiters()[static_cast<int>(role)].c_str();
}

const CharEntity* iso_lat1_table() { return kIsoLat1; }
const CharEntity* iso_num_table() { return kIsoNum; }

const char* iso_lat1_entity(unsigned code) { return table_entity(kIsoLat1, code); }
const char* iso_num_entity(unsigned code) { return table_entity(kIsoNum, code); }

const char* numeric_char_ref(unsigned code) {
  // Only one-byte codes are converted: 128 becomes 8364, while 300 is taken as Unicode already and
  // stays 300.
  uint32_t number = code <= 255 ? cp1252_to_unicode(static_cast<unsigned char>(code)) : code;
  // A 32-bit number has at most 10 digits, so 16 bytes hold it with its terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", number);
  std::string& out = answer_buffer();
  out = writer_delimiter(Delim::CRO);
  out += digits;
  out += writer_delimiter(Delim::REFC);
  return out.c_str();
}

unsigned iso_lat1_code(const char* name) { return table_code(kIsoLat1, name); }
unsigned iso_num_code(const char* name) { return table_code(kIsoNum, name); }

// Eight characters at a time where it can.
size_t ascii_prefix(std::string_view text) {
  size_t n = 0;
  for (uint64_t word; n + 8 <= text.size(); n += 8) {
    // Copying avoids an unaligned read, since the text may start at any address.
    std::memcpy(&word, text.data() + n, 8);
    // The mask tests the top bit of all eight bytes at once, in either byte order. The loop below
    // finds the exact spot: with 13 bytes and the first non-ASCII one at index 10, this loop stops
    // at 8 and that one at 10.
    if (word & 0x8080808080808080u) break;
  }
  while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80) ++n;
  return n;
}

// Returned by reference so that the application can assign it. A writer copies the value when
// constructed, so a later change reaches only writers made afterwards.
EntityMapper& application_entity_mapper() {
  static EntityMapper mapper = nullptr;
  return mapper;
}
