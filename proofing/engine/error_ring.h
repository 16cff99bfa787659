// The linguistic engine's error ring: the one place every engine layer
// reports a failure, and the only way the editor learns of one.
//
// The ring holds 32 entries, each a code byte and a module byte, and the
// index of the newest entry.  At start every byte is 44 (the comma, "no
// error") and the newest index is 31.  A push moves the index one down,
// wrapping from 0 to 31, and stores the entry there, so the ring is never
// cleared: older entries are only overwritten.  Every entry point begins
// with prox_begin_call, which pushes a 44/44 entry unless the newest one
// is already 44, so the status a call answers reflects only its own
// failures.
//
// The memory and file layer keeps its own code of the last failed
// allocation or file operation ('1' to '9') in the last system failure
// byte; a push of code -1 takes its code from there, so a reader reports
// "the read failed" in its own module without knowing how.
#pragma once

// Error codes (the code byte of an entry).
constexpr int kProxNoError = 44;          // ','
constexpr int kProxAllocFailed = '1';
constexpr int kProxBulkAllocFailed = '2';
constexpr int kProxOpenFailed = '3';
constexpr int kProxCloseFailed = '4';
constexpr int kProxReadFailed = '5';
constexpr int kProxBulkReadFailed = '6';
constexpr int kProxSeekFailed = '7';
constexpr int kProxWriteFailed = '8';
constexpr int kProxSeekEndFailed = '9';
constexpr int kProxBadVersion = 97;       // 'a'
constexpr int kProxWrongType = 98;        // 'b'
constexpr int kProxReadOnly = 99;         // 'c'
constexpr int kProxUnreliable = 100;      // 'd'
constexpr int kProxFull = 101;            // 'e'
constexpr int kProxNoData = 102;          // 'f'
constexpr int kProxWrongLanguage = 103;   // 'g'
constexpr int kProxEmptyString = 104;     // 'h'
constexpr int kProxTooLong = 105;         // 'i'
constexpr int kProxBadCharacter = 106;    // 'j'
constexpr int kProxNullPointer = 107;     // 'k'
constexpr int kProxBounds = 108;          // 'l'
constexpr int kProxLogic = 109;           // 'm'
constexpr int kProxSystem = 110;          // 'n'
constexpr int kProxInternal = 111;        // 'o'
// Pushed as a code: take the last system failure byte instead.
constexpr int kProxSystemFailure = -1;

// Module letters (the module byte of an entry): the layer that found the
// failure.
constexpr int kModLibrary = 'A';
constexpr int kModCache = 'B';
constexpr int kModStandaloneHyphenation = 'C';
constexpr int kModDefinitions = 'D';
constexpr int kModCoreLexicon = 'E';
constexpr int kModPhonetic = 'F';
constexpr int kModMiscellaneous = 'G';
constexpr int kModSearchPath = 'H';
constexpr int kModCacheFunctions = 'I';
constexpr int kModLexicon = 'J';
constexpr int kModUserDictionary = 'K';
constexpr int kModDetect = 'L';
constexpr int kModHyphenation = 'M';
constexpr int kModThesaurus = 'N';
constexpr int kModTop = 'O';
constexpr int kModApplication = 'P';
constexpr int kModUnknown = 'Q';

constexpr int kProxRingSize = 32;

// Called after every push with the entry's code and module.
using ProxErrorHook = void (*)(int code, int module);

// Pushes 44/44 unless the newest entry is 44, then calls the hook.
void prox_begin_call();
// Pushes the entry (code -1 replaced by the last system failure byte, or
// by 110 before any system failure) and calls the hook; answers the code pushed, so a failing path can end in
// `return prox_set_error(...)`.
int prox_set_error(int code, int module);
// The code or module of the i-th newest entry (0 = newest), i taken modulo
// the ring's size (a negative i counts from the oldest end).
int prox_error_code(int i);
int prox_error_module(int i);
// Installs the hook (null removes it).
void prox_set_error_hook(ProxErrorHook hook);

// An entry point's status: 0 when the newest entry is 44, else its code.
int prox_status();

// The last system failure byte ('1' to '9'; 44 before any failure).
int prox_last_system_failure();
void prox_set_system_failure(int code);

// The engine's text for a code (97 to 111, and the file causes 51 to 57),
// or null for a code without one.
const char* prox_error_text(int code);
// The name of a module letter, or null for another byte.
const char* prox_module_name(int module);

// Back to the state at start (every byte 44, newest index 31, no hook).
// For tests.
void prox_reset_error_ring();
