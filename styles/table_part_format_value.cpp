#include "styles/table_part_format_value.h"
