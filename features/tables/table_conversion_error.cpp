/*
 * Supplies the texts of the failure for a table whose markup cannot be converted, and raises it as
 * a newly allocated object.
 */
#include "features/tables/table_conversion_error.h"

#include "libnvlocal/catch_frame.h"

TableConversionError::~TableConversionError() = default;

const char* TableConversionError::actionText() { return "convert the graphical table"; }
const char* TableConversionError::causeText() { return "it has invalid markup"; }
const char* TableConversionError::adviceText() { return ""; }

void raise_table_conversion_error() { raise_failure(new TableConversionError); }
