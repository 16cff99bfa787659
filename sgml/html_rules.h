// Whether a document's rules are HTML's, so that the editor's HTML
// vocabulary (the loader's implied structure and white-space handling, the
// HTML window's element numbers, its tables) applies to the document.
//
// Rules are HTML's when they are the product's own HTML rules (the default
// rules file), when their document type is HTML, or when they were
// compiled from an HTML definition, known by its public identifier (its
// text class DTD and a description that starts with HTML, W3 HTML or
// XHTML).  Rules without an identifier (made in memory) count as HTML's,
// as does a document without rules: the editor reads those as pages.  Any
// other document type keeps its own meaning for names HTML also uses
// (TITLE, P, TABLE ...).
#pragma once

class CompiledRules;

bool rules_are_html(const CompiledRules* rules);

// The public identifier's test alone (exposed for its tests).
bool is_html_public_id(const char* publicId);
