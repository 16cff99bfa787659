// Start-up shared by the product's command-line tools (roundtrip, editcmd,
// layout) and benchmarks: the configuration as the editor reads it, without
// windows, and the import of a page as they all read one.
#pragma once

#include <memory>
#include <string>

class Document;

// The folder of the running program.
std::string program_folder();

// Starts the configuration system for the tool: the installation folder is
// the program's own unless NVDIR names one, `config` (may be null) is read
// as an extra configuration file, the rules and the identifier map are
// found beside the program unless configured, and the export settings and
// the product's entity mappers are installed.  False when the
// configuration cannot start.  The lexicon folder `system_dict_path` is,
// unless configured, the "lexicons" folder of the program's folder without
// its last "bin".
bool configure_product_tool(const char* tool_name, const char* config);

// HTML unless a document type declaration in the first 4 KB names another
// document type.
bool is_html_page(const std::string& bytes);

// Imports the page's bytes: HTML through the HTML loader (the rules from
// the document type declaration or the product's own), any other document
// type through the plain builder with the rules its identifiers map to.
// Null when the parse failed; the document may still lack rules.  A
// failure raised while parsing is reported when `report` is set, and
// cleared either way.
std::unique_ptr<Document> import_page_bytes(const std::string& bytes, bool report = false);
