#include "styles/block_format_value.h"
