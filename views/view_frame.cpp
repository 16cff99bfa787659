/*
 * Defines the frame's destructor, which does no more than destroy the members.
 */
#include "views/view_frame.h"

ViewFrame::~ViewFrame() = default;
