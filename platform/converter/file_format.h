// What a file holds, as the conversion job asks it: the MIME type that
// libmagic reads from the content (never from the name), mapped onto the
// converter's file classes.  Word-processor and spreadsheet files convert
// only in a supported format; the MIME type stands for the format number,
// and the table in file_format.cpp is the list of supported formats.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The converter's file classes; the numbers are the classes' indexes.
enum class FileClass {
  Unknown = 0,
  WordProcessor = 1,
  Spreadsheet = 2,
  Database = 3,
  RasterImage = 4,
  VectorGraphic = 5,
  Presentation = 6,
  Executable = 7,
  Encapsulation = 8,
  Sound = 9,
  DesktopPublishing = 10,
  Outline = 11,
  Miscellaneous = 12,
  Mixed = 13,
  Font = 14,
  Schedule = 15,
  Communication = 16,
  ObjectModule = 17,
  Library = 18,
  Fax = 19,
};

struct FileFormat {
  FileClass file_class = FileClass::Unknown;
  // A word-processor or spreadsheet format the converter takes.
  bool supported = false;
};

// "Word Processor", "Raster Image", ... as the messages name the class.
const char* file_class_name(FileClass file_class);

// The class of a MIME type ("type/subtype", parameters after ";" ignored,
// case ignored).
FileFormat classify_mime_type(std::string_view mime);

// The MIME type of the file's content; empty when it cannot be told (an
// unreadable file, no magic database).
std::string detect_mime_type(const char* path);

}  // namespace win
