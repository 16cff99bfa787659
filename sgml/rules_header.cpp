/*
 * Turns the table of section offsets at the front of a rules file into stored bytes and back, and
 * handles the text line that comes before it. Reading takes the 64 bytes, deciphers them in place,
 * tests the plain image and then decodes it. Writing goes in two passes, because the offsets are
 * known once the sections are out: a placeholder first, then the real header at the position the
 * placeholder call answered. Both directions take their key from rulesFileKey, so a file reads
 * back while the same key text is in force. The release line has a reader of its own, which
 * reports through the parser rather than by alert.
 */
#include "sgml/rules_header.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/object_stream.h"
#include "libnvlocal/rc_entries.h"
#include "sgml/sgml_parser.h"
#include "sgml/script_settings.h"

namespace {

// The offsets fill words 0 to 6, so the reserved words start at 7 and run to 15.
constexpr int kFirstReservedWord = kRulesSectionCount;
// Counted without the NUL: a line of 128 characters passes and the 129th is refused.
constexpr std::uint32_t kReleaseLineLimit = 128;
constexpr int kErrNotCompiled = 193;
constexpr int kErrRelease = 194;
constexpr int kErrFormat = 195;
constexpr int kErrMachine = 196;

// Builds the word byte by byte, so neither the alignment of the address nor the byte order of the
// machine matters. The bytes 40 01 00 00 (hex) give 0x140, which is 320. Each byte is widened
// before its shift, since a byte of 0x80 or more moved up by 24 would not fit a signed int.
std::uint32_t load_word(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

struct ReleaseFields {
  std::string release;
  long type = 0;
  std::string machine;
};

// Splits "release//type//machine" as the library's loader does.
bool split_release_line(const std::string& line, ReleaseFields& out) {
  std::size_t slash = line.find('/');
  // The first slash must already be half of a "//" and must have text before it. For
  // "3.0//2//80386" slash is 3, the release is "3.0" and the number starts at index 5.
  if (slash == 0 || slash == std::string::npos || line.compare(slash, 2, "//") != 0) return false;
  out.release = line.substr(0, slash);
  const char* at = line.c_str() + slash + 2;
  char* end = nullptr;
  out.type = std::strtol(at, &end, 10);
  // end == at means that no digits were found. The range of the number is left to the caller.
  if (end == at || std::strncmp(end, "//", 2) != 0) return false;
  at = end + 2;
  while (*at == ' ' || *at == '\t') ++at;
  // The machine name ends at the first blank or line break, and what follows is ignored.
  std::size_t n = std::strcspn(at, " \t\r\n");
  if (n == 0) return false;
  out.machine.assign(at, n);
  return true;
}

// Answers false in every case, so a caller can report and leave in one return statement.
bool fail(bool report, int number, const std::string& detail) {
  if (report) sgml_parser().sgmlError(number, detail);
  return false;
}

// Gives "3.0//2//80386" for messages, from the same constants that writeRulesReleaseLine stores.
std::string expected_release_line() {
  return format_message_string("%1$s//%2$d//%3$s", {kRulesRelease, 2, kRulesMachine});
}

}  // namespace

// The image must have room for 64 bytes. Low bytes go first, the order load_word expects: 0x140
// becomes 40 01 00 00.
void RulesHeader::encode(std::uint8_t* image) const {
  for (std::size_t i = 0; i < words.size(); ++i)
    for (int b = 0; b < 4; ++b) image[4 * i + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
}

// Does no checking; readRulesHeader runs checkRulesHeader on the same image before it trusts the
// result.
RulesHeader RulesHeader::decode(const std::uint8_t* image) {
  RulesHeader header;
  for (std::size_t i = 0; i < header.words.size(); ++i) header.words[i] = load_word(image + 4 * i);
  return header;
}

bool checkRulesHeader(const std::uint8_t* image) {
  RulesHeader header = RulesHeader::decode(image);
  // Zero is accepted as an offset, which a file without declaration text depends on. The largest
  // accepted value is 0x0FFFFFFF.
  for (int i = 0; i < kFirstReservedWord; ++i)
    if (header.words[i] >= kRulesOffsetLimit) return false;
  // This test also catches bytes deciphered with the wrong key, which would hardly ever give nine
  // zero words.
  for (std::size_t i = kFirstReservedWord; i < header.words.size(); ++i)
    if (header.words[i] != 0) return false;
  return true;
}

// Before the configuration is read (tests, tools that read no settings)
// the setting's default applies.
// A key text a script set wins over both.
DesKey rulesFileKey() {
  if (std::optional<std::string> text = script_rules_key_text()) return rules_header_key(text->c_str());
  return rc_initialised() ? rules_header_key_from_settings() : rules_header_key();
}

void reportInvalidRulesFile(ObjectStream& stream) {
  // The list carries no count, so the null pointer marks its end.
  const char* lines[] = {"The rules file", stream.displayName(), "is not valid.", nullptr};
  show_error_alert(lines);
}

bool readRulesHeader(ObjectStream& stream, bool report, RulesHeader& header) {
  if (!stream.checkAvailable(kRulesHeaderSize)) return false;
  std::uint8_t image[kRulesHeaderSize] = {};
  stream.getArray(image, kRulesHeaderSize);
  des_crypt_buffer(image, kRulesHeaderSize, rulesFileKey(), true);
  // The caller's header is assigned after the check has passed, so a refused image leaves it as it
  // was.
  if (checkRulesHeader(image)) {
    header = RulesHeader::decode(image);
    return true;
  }
  if (!report) return false;
  reportInvalidRulesFile(stream);
  raise_failure(&cancel_failure());
  return false;
}

// Keep the answered position: writeRulesHeader needs it to find the gap again.
std::int64_t writeRulesHeaderPlaceholder(ObjectStream& stream) {
  std::int64_t position = stream.tell();
  std::uint8_t zeros[kRulesHeaderSize] = {};
  stream.putArray(zeros, kRulesHeaderSize);
  return position;
}

void writeRulesHeader(ObjectStream& stream, std::int64_t position, const RulesHeader& header) {
  std::uint8_t image[kRulesHeaderSize];
  header.encode(image);
  // Enciphers the local image, so the caller's header stays plain. The false selects enciphering,
  // where readRulesHeader passes true.
  des_crypt_buffer(image, kRulesHeaderSize, rulesFileKey(), false);
  stream.seek(position);
  stream.putArray(image, kRulesHeaderSize);
  // The header overwrites exactly the placeholder's bytes; going back to the end keeps later
  // output from landing on the first section.
  stream.seekEnd();
}

void writeRulesReleaseLine(ObjectStream& stream, std::uint16_t type) {
  // The type is stored as given. A line written with 1001 or 1002 is refused by readReleaseLine,
  // which takes the bare level.
  stream.writeHeader(kRulesFileType, kRulesRelease, type, kRulesMachine);
}

bool readReleaseLine(ObjectStream& stream, const char* path, bool report) {
  std::string tag = std::string("<!NV ") + kRulesFileType + ">";
  std::string found(tag.size(), '\0');
  stream.getArray(found.data(), static_cast<std::uint32_t>(found.size()));
  // The comparison covers the nine characters of "<!NV DTD>", and the release line starts right
  // behind them.
  if (found != tag) return fail(report, kErrNotCompiled, "");
  std::string line;
  for (;;) {
    // The end of the stream closes the line just as a NUL does; the split below then judges what
    // was collected.
    if (stream.remaining() == 0) break;
    char c = 0;
    stream.get(&c);
    if (c == '\0') break;
    // Stops the line from growing through a whole file that has no NUL near its start.
    if (line.size() >= kReleaseLineLimit)
      return fail(report, kErrRelease, "The release information in the rules file has been corrupted.");
    line.push_back(c);
  }
  ReleaseFields fields;
  if (!split_release_line(line, fields))
    return fail(report, kErrRelease,
                format_message_string("%1$s %2$s has version %3$s but version %4$s is required.",
                                      {"Rules file", path, line.c_str(), expected_release_line().c_str()}));
  // The layout has to be split before this point, as type and machine are filled in by
  // split_release_line. An editor file's 1001 ends here.
  if (fields.type < 1 || fields.type > 2)
    return fail(report, kErrFormat,
                format_message_string("%1$s %2$s has file format type %3$d but type %4$d is needed.",
                                      {"Rules file", path, fields.type, 2}));
  if (fields.machine != kRulesMachine)
    return fail(report, kErrMachine,
                format_message_string("%1$s %2$s is for machine type %3$s but %4$s is needed.",
                                      {"Rules file", path, fields.machine.c_str(), kRulesMachine}));
  return true;
}
