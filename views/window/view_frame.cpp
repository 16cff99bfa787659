/*
 * Gives the otherwise abstract frame interface its one out-of-line destructor definition.
 */
#include "views/window/view_frame.h"

ViewFrame::~ViewFrame() = default;
