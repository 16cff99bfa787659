/*
 * Holds only the out-of-line, defaulted destructor of InputEvent.
 */
#include "document/input_event.h"

InputEvent::~InputEvent() = default;
