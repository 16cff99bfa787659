// The failure of a table whose structure is not a valid graphical table:
// "Could not complete the application operation because there is an
// error in the table structure.", advised by the message of its code
// (1 to 16; any other code has none).  The texts live in one table
// (table_structure_error.cpp); those with numbers take them by position.
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/app_fail.h"

// The codes whose fault has a bad-value and an out-of-range message (11
// to 14) take the out-of-range form as the code plus this.
constexpr int kTableStructureRange = 100;

class TableStructureError : public AppFail {
 public:
  explicit TableStructureError(int code, int32_t first = 0, int32_t second = 0);
  ~TableStructureError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  int code() const { return code_ > kTableStructureRange ? code_ - kTableStructureRange : code_; }

 private:
  int code_;
  int32_t first_, second_;
  std::string advice_;
};
