// The failure of copying a table's skeleton when something other than a
// comment or processing instruction stands between its parts: an
// application failure, "Could not convert the graphical table because it
// has invalid markup.", without advice.
#pragma once

#include "libnvlocal/app_fail.h"

class TableConversionError : public AppFail {
 public:
  TableConversionError() : AppFail(Application) {}
  ~TableConversionError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
};

// Raises a new TableConversionError.
void raise_table_conversion_error();
