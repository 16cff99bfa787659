// External-identifier maps made from SGML Open catalogs, for the
// catalog-to-map tool and for tests that find the public DTDs where their
// packages install them.
#pragma once

#include <string>
#include <vector>

// PUBLIC and SYSTEM entries become anchored, escaped patterns with absolute
// file names (relative ones are taken from the catalog's folder); CATALOG entries are followed in place,
// so the first entry for an identifier wins, as in the catalog.  A PUBLIC
// entry applies to a declaration without a system identifier; after
// OVERRIDE YES (until OVERRIDE NO or the end of that catalog file) it
// applies whatever the system identifier, and gets a second line whose
// system pattern is ".*".  Other entry kinds (DTDDECL, SGMLDECL, DOCTYPE
// ...) are skipped.

// The map lines of the catalogs, in order; an unreadable catalog is
// reported on the error output and adds nothing.
std::string map_from_catalogs(const std::vector<std::string>& catalogs);
