// Reading and writing an accessibility description file on disk.
//
// Reading takes the whole file (a missing or empty file is a new one) and
// locates the object's entry in it; the file must then be one we may
// replace.  Writing goes through SafeFileReplace: a temporary file beside
// the description file, renamed over it once written whole, so a failed
// write leaves the old file, and every other object's description in it,
// as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "features/descriptions/description_buffer.h"

namespace descriptions {

enum class FileProblem { None, Invalid, ReadFailed, NotWritable, WriteFailed };

// The first line of the problem's alert (the second is always
// kChooseAnotherFile); empty for None.
const char* problem_text(FileProblem problem);
extern const char* const kChooseAnotherFile;

struct ReadOutcome {
  FileProblem problem = FileProblem::None;
  // Set exactly when there is no problem.
  std::optional<LocatedEntry> entry;
};

ReadOutcome read_description_file(const std::string& path, ObjectKind kind, std::string_view anchor);
FileProblem write_description_file(const std::string& path, const std::string& text);

}  // namespace descriptions
