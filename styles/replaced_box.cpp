#include "styles/replaced_box.h"
