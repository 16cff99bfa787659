// SpellErrorReporter: the one failure through which every error of the
// linguistic engine reaches the user.  It is an out-of-memory kind failure
// (so it is shown as an error alert) carrying the engine's code and module
// letter from the newest entry of the engine's error ring; its action,
// cause and advice texts follow that code and module.  One static instance
// serves the whole program: a check re-fills it before raising it.
#pragma once

#include <string>

#include "libnvlocal/app_fail.h"

class SpellErrorReporter : public AppFail {
 public:
  SpellErrorReporter(int code, int module);
  ~SpellErrorReporter() override;

  ObjectBase* clone() override;
  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  int code() const { return code_; }
  int module() const { return module_; }
  void refill(int code, int module);

 private:
  const char* codeInModule();

  int code_;
  int module_;
  std::string message_;
};

SpellErrorReporter& spell_error_reporter();

// After an engine call: nothing when the newest ring entry is "no error";
// a tolerant check lets every code but the memory failures ('1', '2')
// pass; otherwise the static reporter takes the entry and is raised.
void checkSpellEngineError(bool tolerant = false);
