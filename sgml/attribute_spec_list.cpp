/*
 * Picks a quote character by one search for a double quote.
 */
#include "sgml/attribute_spec_list.h"

char literalQuoteChar(const std::string& text) { return text.find('"') == std::string::npos ? '"' : '\''; }
