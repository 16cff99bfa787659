// The page checks of the proof tool: the accessibility check's counting
// pass and the extensions a validation finds, over a page imported into an
// HTML window that has no screen window (as editcmd makes one).
#pragma once

#include <memory>
#include <string>

class Document;

// The accessibility summary of the page.
std::string accessibility_summary(std::unique_ptr<Document> page);
// For each used extension set, then each used base set, one line per
// report line: "NAME: LINE".
std::string extensions_used(std::unique_ptr<Document> page);
// The spelling check of the whole page as the Check Spelling dialog's
// Ignore goes through it: one line per misspelling, "WORD\tPATH\tOFFSET"
// (the node path from the root, the offset in that node), each word then
// accepted for the rest of the run.  False (with the reason in `out`) when
// spelling is unavailable.
bool spelling_listing(std::unique_ptr<Document> page, std::string& out);
// The Readability (whole page) or Document Statistics figures of the
// page, one line per figure: the caption as the dialog shows it directly
// followed by the value.
std::string readability_listing(Document& page);
std::string statistics_listing(Document& page, const char* path);
