/*
 * Defines the virtual destructor through which owners delete derived rules.
 */
#include "styles/stored_rule.h"

StoredRule::~StoredRule() = default;
