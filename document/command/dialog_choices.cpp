/*
 * Defines the destructors out of line, anchoring each interface's vtable here.
 */
#include "document/command/dialog_choices.h"

CharacterChoice::~CharacterChoice() = default;
EntityChoice::~EntityChoice() = default;
MarkedSectionChoice::~MarkedSectionChoice() = default;
