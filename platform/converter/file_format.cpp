/*
 * Finds out from a file's content what class of document it is and whether the converter accepts
 * it. detect_mime_type asks libmagic for a MIME type, and classify_mime_type maps such a string to
 * a FileClass and a supported flag. The mapping tries a table of exact types first, then a short
 * table of top-level prefixes; a type found in neither gives a default FileFormat. The functions
 * share only constant tables, and passing the detected type on to the classifier is left to the
 * caller.
 */
#include "platform/converter/file_format.h"

#include <magic.h>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace win {

namespace {

// One row of either table: mime is a full type in kMimeClasses and a prefix ending in a slash in
// kMimeKinds. It must be in lower case, because the incoming type is lowered and then compared
// exactly.
struct MimeClass {
  const char* mime;
  FileClass file_class;
  bool supported;
};

// Exact types first; a type not listed falls to its top-level kind below.
constexpr MimeClass kMimeClasses[] = {
    // Word processor: Word, OOXML and OpenDocument text, RTF, WordPerfect, plain text.
    {"application/msword", FileClass::WordProcessor, true},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", FileClass::WordProcessor, true},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.template", FileClass::WordProcessor, true},
    {"application/vnd.ms-word.document.macroenabled.12", FileClass::WordProcessor, true},
    {"application/vnd.oasis.opendocument.text", FileClass::WordProcessor, true},
    {"application/vnd.oasis.opendocument.text-template", FileClass::WordProcessor, true},
    {"text/rtf", FileClass::WordProcessor, true},
    {"application/rtf", FileClass::WordProcessor, true},
    {"application/vnd.wordperfect", FileClass::WordProcessor, true},
    {"application/wordperfect", FileClass::WordProcessor, true},
    {"text/plain", FileClass::WordProcessor, true},
    // Word-processor formats the converter does not take.
    {"application/vnd.ms-works", FileClass::WordProcessor, false},
    {"application/x-mswrite", FileClass::WordProcessor, false},
    {"application/x-abiword", FileClass::WordProcessor, false},
    // Spreadsheet: Excel, OOXML and OpenDocument sheets.
    {"application/vnd.ms-excel", FileClass::Spreadsheet, true},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", FileClass::Spreadsheet, true},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.template", FileClass::Spreadsheet, true},
    {"application/vnd.oasis.opendocument.spreadsheet", FileClass::Spreadsheet, true},
    {"application/vnd.oasis.opendocument.spreadsheet-template", FileClass::Spreadsheet, true},
    {"application/vnd.lotus-1-2-3", FileClass::Spreadsheet, false},
    {"image/svg+xml", FileClass::VectorGraphic, false},
    {"application/vnd.ms-powerpoint", FileClass::Presentation, false},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", FileClass::Presentation, false},
    {"application/vnd.openxmlformats-officedocument.presentationml.slideshow", FileClass::Presentation, false},
    {"application/vnd.oasis.opendocument.presentation", FileClass::Presentation, false},
    {"application/x-executable", FileClass::Executable, false},
    {"application/x-pie-executable", FileClass::Executable, false},
    {"application/x-sharedlib", FileClass::Executable, false},
    {"application/x-dosexec", FileClass::Executable, false},
    {"application/x-mach-binary", FileClass::Executable, false},
    {"application/zip", FileClass::Encapsulation, false},
    {"application/x-tar", FileClass::Encapsulation, false},
    {"application/gzip", FileClass::Encapsulation, false},
    {"application/x-gzip", FileClass::Encapsulation, false},
    {"application/x-bzip2", FileClass::Encapsulation, false},
    {"application/x-xz", FileClass::Encapsulation, false},
    {"application/zstd", FileClass::Encapsulation, false},
    {"application/x-7z-compressed", FileClass::Encapsulation, false},
    {"application/x-rar", FileClass::Encapsulation, false},
    {"application/vnd.rar", FileClass::Encapsulation, false},
    {"application/pdf", FileClass::DesktopPublishing, false},
    {"application/font-sfnt", FileClass::Font, false},
    {"application/vnd.ms-opentype", FileClass::Font, false},
    {"application/x-font-ttf", FileClass::Font, false},
    {"application/x-font-type1", FileClass::Font, false},
};

// Whole top-level kinds.
constexpr MimeClass kMimeKinds[] = {
    {"image/", FileClass::RasterImage, false},
    {"audio/", FileClass::Sound, false},
    {"font/", FileClass::Font, false},
};

// Indexed by the numeric value of FileClass, so the order must follow the enumerators, and a new
// class needs its name at the matching position.
constexpr const char* kClassNames[] = {
    "Unknown",     "Word Processor", "Spreadsheet",   "Database",     "Raster Image", "Vector Graphic", "Presentation",
    "Executable",  "Encapsulation",  "Sound",         "Desktop Publishing", "Outline", "Miscellaneous", "Mixed",
    "Font",        "Schedule",       "Communication", "Object Module", "Library",     "FAX",
};

// Reduces a type to the form the tables use: "Text/Plain ; charset=utf-8" is cut at the semicolon,
// loses the trailing blank and becomes "text/plain". Without a semicolon, find gives npos and
// substr keeps the whole string.
std::string lower_type(std::string_view mime) {
  std::string_view bare = mime.substr(0, mime.find(';'));
  while (!bare.empty() && std::isspace(static_cast<unsigned char>(bare.back()))) bare.remove_suffix(1);
  std::string lowered(bare);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace

// A value beyond the 20 names, which a cast could produce, gets the first name, "Unknown", instead
// of reading past the array.
const char* file_class_name(FileClass file_class) {
  auto index = static_cast<size_t>(file_class);
  return index < std::size(kClassNames) ? kClassNames[index] : kClassNames[0];
}

FileFormat classify_mime_type(std::string_view mime) {
  std::string type = lower_type(mime);
  // Exact types go first so that they can override their kind: image/svg+xml is a VectorGraphic
  // here, while image/png has no row of its own, falls through to image/ and becomes a
  // RasterImage.
  for (const MimeClass& entry : kMimeClasses)
    if (type == entry.mime) return {entry.file_class, entry.supported};
  for (const MimeClass& kind : kMimeKinds)
    if (type.starts_with(kind.mime)) return {kind.file_class, kind.supported};
  return {};
}

// An empty string means no answer: libmagic could not be opened, its database did not load, or the
// file could not be examined.
std::string detect_mime_type(const char* path) {
  // MAGIC_ERROR makes operating system errors, such as a missing file, real failures; without it
  // libmagic may return the error text as if it were a type.
  magic_t cookie = magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR);
  if (!cookie) return {};
  std::string answer;
  if (magic_load(cookie, nullptr) == 0)
    if (const char* type = magic_file(cookie, path)) answer = type;
  // The text from magic_file belongs to the cookie, so it is copied into answer before the cookie
  // is closed.
  magic_close(cookie);
  return answer;
}

}  // namespace win
