/*
 * Keeps the latest 32 entries in two parallel byte arrays and, beside them, the single last system
 * failure code that the lower layers set. An entry point calls prox_begin_call first, failing code
 * pushes through prox_set_error, and prox_status then reads the newest entry. The state is plain
 * globals without locking, so calls must not overlap between threads.
 */
#include "proofing/engine/error_ring.h"

#include <cstring>

namespace {

unsigned char ring_codes[kProxRingSize];
unsigned char ring_modules[kProxRingSize];
int newest = kProxRingSize - 1;
bool ring_ready = false;
ProxErrorHook error_hook = nullptr;
int last_system_failure = kProxNoError;

// Static storage starts as zeros, and 0 is not "no error", so the arrays are filled with 44 on
// first use; later calls return at once.
void make_ready() {
  if (ring_ready) return;
  std::memset(ring_codes, kProxNoError, sizeof ring_codes);
  std::memset(ring_modules, kProxNoError, sizeof ring_modules);
  newest = kProxRingSize - 1;
  ring_ready = true;
}

// With newest at 30, i = 1 gives slot 31 and i = 2 wraps to slot 0. A negative i is lifted into
// range: -1 becomes 31 and gives slot 29, the oldest entry and the next to be overwritten.
int slot_of(int i) {
  int from_newest = i % kProxRingSize;
  if (from_newest < 0) from_newest += kProxRingSize;
  return (newest + from_newest) % kProxRingSize;
}

// The first push lands in slot 30. Both bytes are stored before the hook is called, so a hook that
// reads the ring already finds the entry.
void push(int code, int module) {
  make_ready();
  newest = newest == 0 ? kProxRingSize - 1 : newest - 1;
  ring_codes[newest] = static_cast<unsigned char>(code);
  ring_modules[newest] = static_cast<unsigned char>(module);
  if (error_hook) error_hook(code, module);
}

// One line per code: the engine's own texts, and the causes the error
// reporter gives for the file layer's codes.
struct CodeText {
  int code;
  const char* text;
};
const CodeText kCodeTexts[] = {
    {kProxOpenFailed, "an attempt to open a file has failed"},
    {kProxCloseFailed, "an attempt to close a file has failed"},
    {kProxReadFailed, "an attempt to read from a file has failed"},
    {kProxBulkReadFailed, "an attempt to read from a file has failed"},
    {kProxSeekFailed, "an attempt to seek in a file has failed"},
    {kProxWriteFailed, "an attempt to write to a file has failed"},
    {kProxSeekEndFailed, "an attempt to go to the end of a file has failed"},
    {kProxBadVersion, "code & file versions are incompatible"},
    {kProxWrongType, "file is of wrong type"},
    {kProxReadOnly, "attempted write to read-only file"},
    {kProxUnreliable, "file is no longer reliable"},
    {kProxFull, "data structure is full"},
    {kProxNoData, "expecting data in memory"},
    {kProxWrongLanguage, "wrong current language or file"},
    {kProxEmptyString, "empty string"},
    {kProxTooLong, "string is too long"},
    {kProxBadCharacter, "character is invalid"},
    {kProxNullPointer, "NULL pointer"},
    {kProxBounds, "bounds error"},
    {kProxLogic, "logic error in source code"},
    {kProxSystem, "system specific error"},
    {kProxInternal, "internal error"},
};

// Indexed by the letter's distance from 'A'.
const char* const kModuleNames[] = {
    "proxlib library",
    "proxlib library: disk cache memory system",
    "stand alone hyphenation library",
    "definitions dictionary library",
    "corelex library",
    "sc library: phonetic functions",
    "sc library: miscellaneous functions",
    "sc library: searchpath functions",
    "sc library: cache functions",
    "sc library: lexicon functions",
    "sc library: user dictionary functions",
    "detect library",
    "hyphenation library",
    "thesaurus library",
    "proxtop library",
    "application which uses proxlib directly",
    "unknown location",
};

}  // namespace

void prox_begin_call() {
  make_ready();
  if (ring_codes[newest] != kProxNoError) {
    push(kProxNoError, kProxNoError);
    return;
  }
  // A push calls the hook itself, so this call covers the case where nothing was pushed; the hook
  // is told once either way.
  if (error_hook) error_hook(kProxNoError, kProxNoError);
}

int prox_set_error(int code, int module) {
  // A failure is never pushed as "no error", even when no system failure
  // has been recorded yet.
  if (code == kProxSystemFailure) code = last_system_failure == kProxNoError ? kProxSystem : last_system_failure;
  push(code, module);
  return code;
}

int prox_error_code(int i) {
  make_ready();
  return ring_codes[slot_of(i)];
}

int prox_error_module(int i) {
  make_ready();
  return ring_modules[slot_of(i)];
}

void prox_set_error_hook(ProxErrorHook hook) { error_hook = hook; }

int prox_status() {
  int code = prox_error_code(0);
  return code == kProxNoError ? 0 : code;
}

int prox_last_system_failure() { return last_system_failure; }

// The code stays until another replaces it or the ring is reset; neither a later success nor
// prox_begin_call clears it.
void prox_set_system_failure(int code) { last_system_failure = code; }

const char* prox_error_text(int code) {
  for (const CodeText& entry : kCodeTexts)
    if (entry.code == code) return entry.text;
  return nullptr;
}

const char* prox_module_name(int module) {
  if (module < kModLibrary || module > kModUnknown) return nullptr;
  // 'J' - 'A' is 9, the lexicon functions, so the names must stay in the order of the module
  // letters.
  return kModuleNames[module - kModLibrary];
}

void prox_reset_error_ring() {
  // Cleared first, since make_ready does nothing once the ring is ready.
  ring_ready = false;
  make_ready();
  error_hook = nullptr;
  last_system_failure = kProxNoError;
}
