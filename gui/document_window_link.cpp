/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "gui/document_window_link.h"

DocumentWindowLink::~DocumentWindowLink() = default;
