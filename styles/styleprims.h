// The "Styles" script module: primitives that let scripts build display
// options (the standard procedure `load-styles` calls them for every entry
// of a text styles file), the argument syntax of the commands 150 and 367
// given a script list, and conversions of style lengths to pixels.
//
// The primitives that act on a document go through the current styles
// context (styles_context.h); with none they answer #f.  They run under
// `styleprims-dispatcher`, so a failure of the command they issue comes
// back to the script as an error value instead of leaving the evaluation.
//
// Argument syntax (items are lists led by a keyword symbol):
//   global list   ((left-margin 10 pixels) (widow-lines 2) ...)
//   style list    "NAME" ((font-size + 2 points) (font-style bold) ...)
// A style list gives a NamedPropertyList, the most recently added property
// first; a keyword given twice changes the value already there, a dropped
// value leaves the property as it was.  Value errors are script errors of
// the module "Styles".
#pragma once

#include "libpsi/module.h"
#include "styles/property_list.h"

class ArgCursor;

extern const ModuleDescriptor styles_module;
// Installs the module (interpreter started, standard library loaded).
void register_styleprims();

// Reads the global property list: a non-empty list of items (LESSARGS when
// empty); unknown keywords are skipped.  Each property once.
PropertyList parse_global_style_list(ArgCursor& arguments);
// Reads a style name and its non-empty list of items.
NamedPropertyList parse_style_list(ArgCursor& arguments);

// The keyword of a property id: the style table first, then the global
// one; "" for an unknown id.
const char* styles_keyword_of(int id);
