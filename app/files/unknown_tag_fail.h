// UnknownTagFail: the failure raised when a user-declared element's style
// cannot be added to the styles file while a document opens.  An
// application failure (kind 4) with one extra text, its advice.
#pragma once

#include <string>

#include "libnvlocal/app_fail.h"

class UnknownTagFail : public AppFail {
 public:
  UnknownTagFail() : AppFail(Application) {}
  UnknownTagFail(const UnknownTagFail& other) = default;
  ~UnknownTagFail() override;

  const char* actionText() override { return "open document with unknown tag"; }
  const char* causeText() override { return "couldn't add tag's new style to the styles file"; }
  const char* adviceText() override { return advice_.c_str(); }

  void setAdvice(const char* text) { advice_ = text ? text : ""; }

 private:
  std::string advice_;
};

// The program's one static instance.
UnknownTagFail& unknown_tag_failure();
