/*
 * Gives the command context base its destructor, which adds no work.
 */
#include "document/command_context.h"

CommandContext::~CommandContext() = default;
