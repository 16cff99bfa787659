// User element extensions: elements, attributes and attribute values the
// user declares for loaded rules (for tags an imported text uses but the
// rules do not know), kept in an extension file named after the rules'
// display options file (same name, extension ".ux") and added again
// whenever the rules are loaded.  The file is written in the user's data
// folder (user_data.h), never beside the installed display options; when
// rules load, an installed file beside those options is read first, then
// the user's.
//
// Extension file: a small markup text, CR LF line ends, two blanks of
// indent a level:
//   <Elements Version = '0.1'>
//     <Element>  name; new elements: description, parents (Inclusion_On),
//                declared content, preserve-space style; then the
//                attributes added or given values at run time
//   </Elements>
// Every text written escapes "<", "&", "'" and '"'; the file is written
// whole to a temporary file that then replaces it, so a failed write
// leaves the previous file (and the rules in memory keep the extension).
//
// Reading treats the file as outside data: it is read only up to
// kMaxExtensionFileSize bytes, names are single words of bounded length,
// and whatever does not fit the rules (unknown declared content, no known
// parent, attributes without values or value type) is skipped.  Names
// already known are not declared again, so reading a file twice adds
// nothing the second time.
//
// An element is new when its index is at or beyond the element count the
// rules had when the extensions were first applied to them (noted per
// rules object until forget_user_extension_base).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "libnvlocal/app_fail.h"

class CompiledRules;

inline constexpr std::size_t kMaxExtensionFileSize = 1 << 20;
inline constexpr std::size_t kMaxExtensionName = 255;

// The styles layer's part, replaceable; the defaults do nothing but
// compute the display options file's path.
struct UserExtensionServices {
  // The rules' installed display options file: by default the rules
  // file's path with the extension ".stl"; empty when the rules came from
  // no file.
  std::string (*displayOptionsPath)(const CompiledRules& rules);
  // A new element was declared: add its style (kind 1 when block) to the
  // display options and save them, update the open documents.
  void (*elementDeclared)(CompiledRules& rules, int element, bool block);
  // Rules were loaded and their extensions applied: give every element a
  // style.
  void (*rulesLoaded)(CompiledRules& rules);
};
UserExtensionServices& user_extension_services();
// The display options beside the rules file; nothing else is done.
UserExtensionServices default_user_extension_services();

std::string display_options_path(const CompiledRules& rules);
// The name up to its last "." (the whole name without one) and ".ux".
std::string ux_file_name(const char* fileName);

// The failure of declaring an element whose display options cannot be
// written (kind 4; one static object).
class UndeclaredTagFailure : public AppFail {
 public:
  UndeclaredTagFailure();
  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
  void setWritableAdvice(const char* fileName);

 private:
  std::string advice_;
};
UndeclaredTagFailure& undeclared_tag_failure();

// The rules' extension files: the installed one beside the display
// options, and the user's, which is written (the installed one when there
// is no user data folder).  Both empty when the rules came from no file.
struct ExtensionFiles {
  std::string installed;
  std::string user;
};
ExtensionFiles extension_files(const CompiledRules& rules);

// Calls the operation with the user's extension file and the rules, in a
// catch frame whose failures are cleared; false when there is no file name
// or a failure ended the operation.
bool with_extension_file(CompiledRules& rules, const std::function<void(const char*, CompiledRules&)>& operation);
// Writes the whole file for the rules; a failure is reported with an alert
// and answered false.
bool write_extension_file(const char* fileName, CompiledRules& rules);
// Reads and applies the file when it is readable (a missing file is not an
// error).
void read_extension_file(const char* fileName, CompiledRules& rules);

// Declares a new element (an inclusion of HTML); its index, or -1 when it
// could not be declared (a failure is reported; the user's display options
// file that would take its style cannot be written).
int declare_element_extension(CompiledRules& rules, const char* name, int declaredContent, bool block,
                              bool preserveSpace, const char* description);
// Declares a new attribute; its definition index or -1.
int declare_attribute_extension(CompiledRules& rules, int element, const char* name, int declaredValue,
                                const char* const* values, int valueCount, int defaultKind, const char* defaultText,
                                bool required, const char* help);

// What loading rules does: apply the extension file, then let the styles
// layer give every element a style.
void apply_user_extensions(CompiledRules& rules);
// The rules are about to be deleted.
void forget_user_extension_base(const CompiledRules* rules);
