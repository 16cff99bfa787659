// Numbered errors and warnings: the host filter decides, the message is
// built from the phase prefix, the fixed text, the detail and the entity
// context, wrapped to 70 columns into at most 30 lines.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/message_lines.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr int kWrapWidth = 70;
constexpr int kMaxLines = 30;
constexpr std::size_t kDetailLimit = 1024;

// Replaces the first "%s" or "%d" of `format` (the fixed texts use plain
// conversions) by `value`.
std::string fill(const char* format, const std::string& value, const char* conversion) {
  // Only the first occurrence is replaced, and a text without the conversion comes back unchanged.
  // The 2 is the length of "%s" or "%d".
  std::string text = format;
  std::size_t at = text.find(conversion);
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The limit of 30 lines covers the whole message: with 28 lines already present, this text gets 2.
// Parts appended later are therefore the first to be cut.
void appendWrapped(std::vector<std::string>& lines, const std::string& text) {
  int room = kMaxLines - static_cast<int>(lines.size());
  if (room <= 0) return;
  for (std::string& line : wrap_message_lines(text, kWrapWidth, room)) lines.push_back(std::move(line));
}

// The pointers refer to the strings inside `lines`, so that vector must outlive the result and
// stay unchanged while it is used. The null pointer at the end marks where the list stops.
std::vector<const char*> pointersTo(const std::vector<std::string>& lines) {
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int SgmlParser::sgmlError(int number, const char* detail) {
  if (abortPending_) return kFilterAbort;  // already abandoning: stay quiet
  int bits = callHook(parser_hooks().import.filterError, number);
  // The filter hook can itself end the parse, in which case its answer no longer counts and no
  // message is shown.
  if (abortPending_) return kFilterAbort;
  // Report and abort are separate bits, so the filter can ask for either, both or neither; the
  // message comes before the parse is abandoned.
  if (bits & kFilterReport) showError(number, detail);
  if (bits & kFilterAbort) abandonParse();
  return bits;
}

void SgmlParser::showError(int number, const char* detail) {
  // These numbers show no message, but sgmlError has asked the filter about them all the same.
  // That lets sgmlWarning pass on a refusal as kCancel without a second alert.
  if (number == 0 || number == sgml_err::kCancel || quietDiagnostics) return;
  std::string prefix = fill(errorPhaseFormat(static_cast<int>(phase_)), "in the", "%s");
  if (const char* text = sgmlErrorText(number))
    prefix += text;
  else
    prefix += fill("Unknown error number: %d", std::to_string(number), "%d");
  std::vector<std::string> lines;
  appendWrapped(lines, prefix);
  if (detail) appendWrapped(lines, std::string(detail).substr(0, kDetailLimit));
  std::string context = entityContext();
  if (!context.empty()) appendWrapped(lines, context);
  std::vector<const char*> pointers = pointersTo(lines);
  guardHook([&] { show_error_alert(pointers.data()); });
}

// Answers 1 to go on and 0 to stop. With quiet diagnostics nobody is asked and the answer is 1.
int SgmlParser::sgmlWarning(int number, const char* detail) {
  if (quietDiagnostics || abortPending_) return 1;
  const char* text = sgmlWarningText(number);
  if (!text) {
    sgmlError(sgml_err::kGeneralError, "Bad warning number.");
    return 1;
  }
  // The TAGLVL quantity goes into whichever warning text holds a "%d"; other texts stay as they
  // are.
  std::string warning = fill(text, std::to_string(quantity(Quantity::TAGLVL)), "%d");
  std::string first = strictMode()
                          ? "Warning: " + warning
                          : "Warning on line " + std::to_string(line_) + ": " + warning;
  std::vector<std::string> lines;
  appendWrapped(lines, first);
  if (detail && *detail)
    appendWrapped(lines, std::string(detail).substr(0, kDetailLimit));
  else
    lines.emplace_back();  // the detail line, empty
  std::vector<const char*> pointers = pointersTo(lines);
  int answer = 0;
  guardHook([&] { answer = ask_continue(pointers.data()); });
  if (abortPending_) return 0;
  // An answer of 0 means continue. Any other answer is sent through sgmlError, where the filter
  // decides about abandoning the parse, while the caller gets 0 either way.
  if (answer == 0) return 1;
  sgmlError(sgml_err::kCancel);
  return 0;
}

int SgmlParser::sgmlErrorWithName(int number, const char* detail, int attribute) {
  // A negative attribute means that none is involved, and the error goes out without the extra
  // line.
  if (attribute < 0) return sgmlError(number, detail);
  const char* name = attributeNameOf ? attributeNameOf(attribute) : nullptr;
  std::string text = detail ? std::string(detail) + "\n" : std::string();
  text += fill("Error occurred in attribute %s.", name ? name : "", "%s");
  return sgmlError(number, text);
}

// With lenientCommentEnd set, comment errors are dropped with 0, except a comment cut off by the
// end of the file, which becomes a warning the user can answer.
int SgmlParser::reportCommentError(int number, const char* detail) {
  if (!lenientCommentEnd) return sgmlError(number, detail);
  if (number != sgml_err::kEndOfFileInComment) return 0;
  return sgmlWarning(sgml_warn::kEndInComment, "The comment was missing the \"-->\" to end it.");
}

void* SgmlParser::labeledAlloc(std::size_t size, const char* label) {
  // malloc(0) may return null, so a size of 0 asks for 2 bytes and null can only mean failure.
  // sgmlError returns normally, so callers still have to check for null.
  void* block = std::malloc(size ? size : 2);
  if (!block) sgmlError(sgml_err::kOutOfMemory, format_message_string("Couldn't allocate %1$s.", {label}));
  return block;
}

void* SgmlParser::labeledRealloc(void* block, std::size_t size, const char* label) {
  if (!block) {
    sgmlError(sgml_err::kOutOfMemory,
              fill("Attempting to reallocate %s but pointer is NULL.", label ? label : "", "%s"));
    return nullptr;
  }
  // When realloc fails, the old block remains allocated and still belongs to the caller. A size of
  // 0 is raised to 2 because realloc with 0 may free the block.
  void* grown = std::realloc(block, size ? size : 2);
  if (!grown) sgmlError(sgml_err::kOutOfMemory, format_message_string("Couldn't allocate %1$s.", {label}));
  return grown;
}

void SgmlParser::labeledFree(void* block) {
  // free may change errno on some platforms, so the caller's value is put back.
  int saved = errno;
  std::free(block);
  errno = saved;
}
