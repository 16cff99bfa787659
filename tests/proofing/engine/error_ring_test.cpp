/*
 * Checks the ring of recent errors that the engine's calls report through. Each push puts a code
 * and a module at index 0 and moves older entries up. The code 44 stands for no error, and the
 * status call turns it into 0. The tests cover wrapping, the hook called on pushes, the marker
 * that begins a call, errors taken from the last system failure, and the texts for codes and
 * modules.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/engine_files.h"

namespace {

using engine_test::EngineTest;
using ErrorRing = EngineTest;

// Global because the hook is a plain function that receives just a code and a module and has
// nowhere else to put them.
std::vector<std::pair<int, int>> hook_calls;
void record_hook(int code, int module) { hook_calls.emplace_back(code, module); }

TEST_F(ErrorRing, StartsWithEveryEntryAtNoError) {
  for (int i = 0; i < kProxRingSize; ++i) {
    EXPECT_EQ(prox_error_code(i), kProxNoError) << i;
    EXPECT_EQ(prox_error_module(i), kProxNoError) << i;
  }
  EXPECT_EQ(prox_status(), 0);
  EXPECT_EQ(prox_last_system_failure(), kProxNoError);
}

TEST_F(ErrorRing, KeepsTheNewest32EntriesAndTakesIndexesModulo32) {
  // 33 pushes: codes 60 to 92, modules 'A' to 'Q' in turn.
  for (int n = 0; n < 33; ++n) prox_set_error(60 + n, 'A' + n % 17);
  // Index i holds push number 32 - i. Index 0 is push 32 with code 92 and module 'A' + 15, which
  // is 'P'; index 31 is push 1 with code 61 and module 'B'.
  for (int i = 0; i < kProxRingSize; ++i) {
    EXPECT_EQ(prox_error_code(i), 92 - i) << i;
    EXPECT_EQ(prox_error_module(i), 'A' + (32 - i) % 17) << i;
  }
  // The first push (60) is gone; indexes wrap both ways.
  EXPECT_EQ(prox_error_code(31), 61);
  EXPECT_EQ(prox_error_code(32), prox_error_code(0));
  EXPECT_EQ(prox_error_code(65), prox_error_code(1));
  EXPECT_EQ(prox_error_code(-1), prox_error_code(31));
  EXPECT_EQ(prox_status(), 92);
}

TEST_F(ErrorRing, HookSeesEveryPushAndEveryCallBeginning) {
  // The list outlives each test, so it must be emptied before the hook is set.
  hook_calls.clear();
  prox_set_error_hook(record_hook);
  prox_begin_call();  // newest is 44: nothing pushed, the hook still called
  prox_set_error(kProxWrongType, kModDetect);
  prox_begin_call();  // pushes 44/44 over the failure
  prox_set_error(kProxTooLong, kModTop);
  // With the hook removed the next error still lands on the ring but is not recorded, so 108/B is
  // missing from the expected calls.
  prox_set_error_hook(nullptr);
  prox_set_error(kProxBounds, kModCache);
  const std::vector<std::pair<int, int>> expected = {
      {44, 44}, {kProxWrongType, 'L'}, {44, 44}, {kProxTooLong, 'O'}};
  EXPECT_EQ(hook_calls, expected);
  // Ring, newest first: 108/B, 105/O, 44/44, 98/L, then the start's 44s.
  const int codes[] = {kProxBounds, kProxTooLong, 44, kProxWrongType, 44};
  const int modules[] = {'B', 'O', 44, 'L', 44};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(prox_error_code(i), codes[i]) << i;
    EXPECT_EQ(prox_error_module(i), modules[i]) << i;
  }
}

TEST_F(ErrorRing, BeginCallMakesASuccessfulCallAnswerZero) {
  prox_set_error(kProxNoData, kModTop);
  EXPECT_EQ(prox_status(), kProxNoData);
  // Beginning a call pushes 44 over the old failure. Without that, a call that succeeds would
  // still report the error of an earlier one.
  prox_begin_call();
  EXPECT_EQ(prox_status(), 0);
  EXPECT_EQ(prox_error_code(1), kProxNoData) << "the failure stays on the ring";
  prox_begin_call();
  EXPECT_EQ(prox_error_code(1), kProxNoData) << "a second beginning pushes nothing";
}

TEST_F(ErrorRing, CodeMinusOneTakesTheLastSystemFailure) {
  // Nothing in the system has failed yet, so the general system code is pushed; pushing 44 here
  // would make a failure look like success.
  EXPECT_EQ(prox_set_error(kProxSystemFailure, kModTop), kProxSystem) << "no failure is pushed as no error";
  EXPECT_EQ(prox_status(), kProxSystem);
  std::FILE* missing = prox_open_file(path("missing.env").c_str(), kProxOpenRead);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(prox_last_system_failure(), kProxOpenFailed);
  // Now a failed open is on record, and its code replaces the -1. The call returns the code it
  // really pushed.
  EXPECT_EQ(prox_set_error(kProxSystemFailure, kModDetect), kProxOpenFailed);
  EXPECT_EQ(prox_error_code(0), '3');
  EXPECT_EQ(prox_error_module(0), 'L');

  prox_fail_nth(ProxFault::allocation, 1);
  // The mark turns the next failed allocation into the bulk code and is used up by it.
  prox_mark_bulk();
  EXPECT_EQ(prox_alloc(16), nullptr);
  EXPECT_EQ(prox_set_error(kProxSystemFailure, kModCache), kProxBulkAllocFailed);
  EXPECT_EQ(prox_alloc(16), nullptr) << "the switch fails every later allocation";
  EXPECT_EQ(prox_last_system_failure(), kProxAllocFailed) << "the bulk flag is one-shot";
}

TEST_F(ErrorRing, NamesCodesAndModules) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {'3', "an attempt to open a file has failed"},
      {'9', "an attempt to go to the end of a file has failed"},
      {97, "code & file versions are incompatible"},
      {102, "expecting data in memory"},
      {111, "internal error"},
  };
  for (const Case& c : cases) EXPECT_STREQ(prox_error_text(c.code), c.text) << c.code;
  // 44 has no text because it is not an error, and 112 lies past the last code.
  EXPECT_EQ(prox_error_text(44), nullptr);
  EXPECT_EQ(prox_error_text(112), nullptr);
  EXPECT_STREQ(prox_module_name('B'), "proxlib library: disk cache memory system");
  EXPECT_STREQ(prox_module_name('O'), "proxtop library");
  // 'Q' is the last module letter and has a name of its own, while 'R' gives null.
  EXPECT_STREQ(prox_module_name('Q'), "unknown location");
  EXPECT_EQ(prox_module_name('R'), nullptr);
  EXPECT_EQ(prox_module_name(44), nullptr);
}

}  // namespace
