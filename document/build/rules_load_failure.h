// What stopped the last parse's rules from loading.
//
// The builder reports such a failure where it happens, inside the parse;
// the importer then knows not to report a missing document type on top.
// Only static failures that were shown are kept (a cancel is not one).
#pragma once

class AppFail;

// The failure that stopped the rules of the last parse from loading, or
// null when they loaded or nothing failed.
AppFail* last_rules_load_failure();
