/*
 * Turns the newest error of the spelling engine into a failure with wording for the user. A check
 * copies the error's code and module into one shared reporter and raises it, and the text methods
 * derive their wording from those two numbers when asked. The texts go from the specific to the
 * general: memory, files, a full structure, a wrong language, failed setup, then a generic
 * sentence. Because the reporter is shared, a later check that raises an error changes what the
 * earlier one says.
 */
#include "proofing/spell_error_reporter.h"

#include <new>

#include "libnvlocal/catch_frame.h"
#include "proofing/engine/error_ring.h"
#include "proofing/spelling_setup.h"

namespace {

constexpr const char* kFileAdvice = "Check the directory and file names and try the operation again.";
constexpr const char* kRecompileAdvice = "Recompile the application, using larger data structures.";
constexpr const char* kPathAdvice = "Check the value of your system_dict_path variable.";

bool is_memory_code(int code) { return code == kProxAllocFailed || code == kProxBulkAllocFailed; }

// The file causes, by code.
const char* file_cause(int code) {
  // The null default also serves adviceText as the test for a file error, so a code added here
  // gets the file advice as well.
  switch (code) {
    case kProxOpenFailed: return "an attempt to open a file has failed";
    case kProxCloseFailed: return "an attempt to close a file has failed";
    case kProxReadFailed:
    case kProxBulkReadFailed: return "an attempt to read from a file has failed";
    case kProxSeekFailed: return "an attempt to seek in a file has failed";
    case kProxWriteFailed: return "an attempt to write to a file has failed";
    case kProxSeekEndFailed: return "an attempt to go to the end of a file has failed";
    case kProxBadVersion: return "an attempt has been made to read a file which is the wrong version";
    case kProxWrongType: return "an attempt has been made to read a file of the wrong type";
    case kProxReadOnly: return "an attempt has been made to write to a read-only file";
    default: return nullptr;
  }
}

// One failed part is enough: a nonzero status of the engine, the lexicon or the thesaurus counts.
bool spelling_parts_failed() {
  const SpellingState& s = spelling_state();
  return s.engineStatus != 0 || s.lexiconStatus != 0 || s.thesaurusStatus != 0;
}

}  // namespace

SpellErrorReporter::SpellErrorReporter(int code, int module) : AppFail(OutOfMemory), code_(code), module_(module) {}

SpellErrorReporter::~SpellErrorReporter() = default;

// Gives null instead of throwing when memory is short, which matters for a failure that may itself
// report a lack of memory. message_ is not copied, since codeInModule builds it anew.
ObjectBase* SpellErrorReporter::clone() { return new (std::nothrow) SpellErrorReporter(code_, module_); }

void SpellErrorReporter::refill(int code, int module) {
  code_ = code;
  module_ = module;
}

// The text is kept in message_ because callers receive a bare pointer; it holds only until the
// next call on this object. Each half has its own fallback, so an unknown code in an unknown
// module reads "an unknown error occurred in an unknown module".
const char* SpellErrorReporter::codeInModule() {
  const char* text = prox_error_text(code_);
  const char* name = prox_module_name(module_);
  message_ = std::string(text ? text : "an unknown error occurred") + " in " + (name ? name : "an unknown module");
  return message_.c_str();
}

const char* SpellErrorReporter::actionText() {
  if (is_memory_code(code_)) return AppFail::actionText();
  if (module_ == kModThesaurus) return "use the thesaurus";
  return "use the spell checking subsystem";
}

const char* SpellErrorReporter::causeText() {
  if (is_memory_code(code_)) return AppFail::causeText();
  if (const char* cause = file_cause(code_)) return cause;
  // Only the search path has its own wording for a full structure; other modules get the engine's
  // text and the module name.
  if (code_ == kProxFull) return module_ == kModSearchPath ? "the searchpath is full" : codeInModule();
  if (code_ == kProxWrongLanguage)
    return module_ == kModUserDictionary
               ? "an attempt has been made to access a dictionary having the wrong language type"
               : "an attempt has been made to access a file having the wrong language type";
  // Tested after the specific codes, so that a part that failed to start does not hide a cause
  // already known.
  if (spelling_parts_failed()) return "it has not been initialized";
  return codeInModule();
}

// Follows the same order of tests as causeText, so that the advice fits the cause shown with it. A
// case added to one needs its place in the other.
const char* SpellErrorReporter::adviceText() {
  if (is_memory_code(code_)) return AppFail::adviceText();
  if (file_cause(code_)) return kFileAdvice;
  if (code_ == kProxFull) return kRecompileAdvice;
  if (code_ == kProxWrongLanguage)
    return module_ == kModUserDictionary ? "Check the directory and dictionary names and try the operation again."
                                         : kPathAdvice;
  if (spelling_parts_failed()) return kPathAdvice;
  return "Please submit a bug report.";
}

SpellErrorReporter& spell_error_reporter() {
  // The static is a reference to a heap object, so no destructor runs for the reporter at program
  // exit. The code and module it is made with are replaced by the refill before each raise.
  static SpellErrorReporter& reporter = []() -> SpellErrorReporter& {
    auto* failure = new SpellErrorReporter(prox_error_code(0), prox_error_module(0));
    failure->markStatic();
    return *failure;
  }();
  return reporter;
}

void checkSpellEngineError(bool tolerant) {
  int code = prox_error_code(0);
  if (code == kProxNoError) return;
  if (tolerant && !is_memory_code(code)) return;
  SpellErrorReporter& reporter = spell_error_reporter();
  reporter.refill(code, prox_error_module(0));
  raise_failure(&reporter);
}
