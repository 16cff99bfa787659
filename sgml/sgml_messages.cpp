/*
 * Turns error numbers, warning numbers and error phases into fixed English texts. Errors are found
 * by searching numbered rows, while warnings and phases index their arrays directly. The three
 * lookups keep no state and return pointers to string literals, which stay valid for the whole run
 * and must not be freed. Errors and warnings are numbered separately, so a number means nothing
 * without its kind: 2 is a bad element name as an error and too many open elements as a warning.
 */
#include "sgml/sgml_messages.h"

namespace {

// One row of the error table. The number is stored in the row because the numbering has a gap, so
// a row's position does not give its number.
struct Message {
  int number;
  const char* text;
};

// Numbers run from 1 to 101 and then from 190 to 201, so error 190 sits at position 101. The
// numbers must agree with the constants in sgml_err, for example 83 with kBadSgmlDeclaration; some
// rows, such as 4 and 12, have no constant there. None of these texts contains a format
// placeholder, unlike some of the warnings.
const Message kErrors[] = {
    {1, "Name too long."},
    {2, "Bad or missing element name."},
    {3, "Invalid Element."},
    {4, "Unknown Element."},
    {5, "Bad Markup Declaration."},
    {6, "Bad Comment Declaration."},
    {7, "System Data Too Long."},
    {8, "Character is of the wrong type."},
    {9, "Bad literal delimiter. Expected ' or \"."},
    {10, "Bad external identifier."},
    {11, "Bad DOCTYPE."},
    {12, "Missing required elements."},
    {13, "Stack Overflow."},
    {14, "Stack Underflow."},
    {15, "Stack Not Empty."},
    {16, "Not Markup."},
    {17, "No SGML."},
    {18, "No DOCTYPE."},
    {19, "Parameter entity name too long."},
    {20, "Parameter entity used but not defined."},
    {21, "General entity used but not defined and no default entity."},
    {22, "Entity nesting limit exceeded."},
    {23, "Bad or missing entity name."},
    {24, "Missing parameter separator."},
    {25, "No Minimization. Expected '-' or 'O'."},
    {26, "Bad element declaration."},
    {27, "Bad declared content."},
    {28, "Bad content model."},
    {29, "Missing element."},
    {30, "Bad Name Group."},
    {31, "Too many names in name group."},
    {32, "Element has already been declared."},
    {33, "Bad Minimization. Expected '-' or 'O'."},
    {34, "Model groups nested too deeply."},
    {35, "Empty Model Group."},
    {36, "Bad characters in Declaration Subset. Expected '<!'."},
    {37, "Element used but not defined."},
    {38, "Element declared but not used."},
    {39, "Bad ATTLIST declaration."},
    {40, "Attempting to declare attributes for undeclared element."},
    {41, "Bad or missing attribute name."},
    {42, "Bad declared value for attribute."},
    {43, "Bad default for attribute."},
    {44, "Bad or missing attribute value."},
    {45, "Too many names and name tokens in attribute list."},
    {46, "Attribute name already used in this ATTLIST declaration."},
    {47, "Name(token) already used in this attribute definition list."},
    {48, "Literal too long."},
    {49, "Redefining attributes for an element."},
    {50, "End of file in comment."},
    {51, "End of file in attribute value (probably a missing quote)"},
    {52, "Bad or missing parameter entity name."},
    {53, "Bad or missing notation name."},
    {54, "Bad system identifier. Expected \" or '."},
    {55, "NOTATION can only be declared once in an attribute definition list."},
    {56, "ID can only be declared once in an attribute definition list."},
    {57, "NOTATION cannot be declared for an element whose declared content is EMPTY."},
    {58, "CONREF cannot be declared for an element whose declared content is EMPTY."},
    {59, "An attribute with declared value type of ID must have a default value type of either "
         "IMPLIED or REQUIRED."},
    {60, "Ending entity containing replaceable character data without ending the data."},
    {61, "Character(s) of incorrect type found in string."},
    {62, "Bad function name in character reference."},
    {63, "Document type specification not allowed unless CONCUR or EXPLICIT are YES."},
    {64, "Bad start tag."},
    {65, "Bad end tag."},
    {66, "Bad attribute specification."},
    {67, "Text not allowed here."},
    {68, "Error in entity text."},
    {69, "Processing instruction is too long."},
    {70, "Bad Marked Section."},
    {71, "Marked section status cannot be qualified."},
    {72, "Found a marked section end, \"]]>\", without a marked section start."},
    {73, "An entity cannot end in an ignored version or marked section."},
    {74, "Bad entity end in token separators."},
    {75, "A token can only occur once in a single name group or name token group."},
    {76, "A parameter entity must end in the same group it started in."},
    {77, "Only one kind of connector can occur in a single model group."},
    {78, "Bad entity end."},
    {79, "NOTATION redeclared."},
    {80, "Too many tokens in model group."},
    {81, "Empty attribute value."},
    {82, "Bad attribute specification list."},
    {83, "Bad SGML Declaration."},
    {84, "Bad Concrete Syntax Scope specification."},
    {85, "Bad Concrete Syntax specification."},
    {86, "Bad Quantity Set specification."},
    {87, "Bad Document Character Set specification."},
    {88, "Bad Capacity Set specification."},
    {89, "Bad Feature Use specification."},
    {90, "Bad Formal Public Identifier."},
    {91, "Ambiguous content model."},
    {92, "ID attribute value already exists."},
    {93, "Missing referenced ID attribute values."},
    {94, "Only references to data entities are allowed in ENTITY/ENTITIES attributes."},
    {95, "Referenced entity uses undefined notation."},
    {96, "Error in NAMING rules section of the SGML Declaration."},
    {97, "The document type name must be a generic identifier."},
    {98, "Error in the APPINFO section of the SGML Declaration"},
    {99, "A referenced entity is already open."},
    {100, "Undefined attribute."},
    {101, "Unrecognized attribute value."},
    {190, "LINK not supported."},
    {191, "CONCUR not supported."},
    {192, "DataTag not supported."},
    {193, "Rules file is not compiled."},
    {194, "Incorrect release."},
    {195, "Incorrect file format."},
    {196, "Incorrect machine type."},
    {197, "Bad external identifier mapping file."},
    {198, "Out Of Memory."},
    {199, "Unexpected End of File."},
    {200, "General Error."},
    {201, "Cancel"},
};

// The position in the array is the warning's number, so an entry inserted in the middle would
// renumber those after it and part them from the sgml_warn constants. Entries 2 and 3 are formats
// with one %d, the TAGLVL limit, and need an int argument when printed; the other texts take none.
const char* const kWarnings[] = {
    "Bad document type name.",                                         // 0
    "Element declared but not used.",                                  // 1
    "Number of open elements exceeds %d (TAGLVL).",                    // 2
    "Number of open marked sections exceeds %d (TAGLVL).",             // 3
    "Missing ID attribute values.",                                    // 4
    "Error reading from description file.",                            // 5
    "Cannot open external identifier mapping file.",                   // 6
    "Recoverable error in SGML Declaration.",                          // 7
    "The end of the document was reached while still in a comment.",  // 8
};

// Indexed by phase. Phases 0 and 5 have no placeholder, while the other five take one string,
// which in phase 2 falls near the end of the prefix. With the word "in", phase 1 gives "Error in
// SGML Declaration: ". The closing colon and space let a message text follow directly.
const char* const kPhaseFormats[] = {
    "Error: ",                                            // 0 nothing in particular
    "Error %s SGML Declaration: ",                        // 1 SGML declaration
    "Error in Document Type Declaration %s document: ",  // 2 document type declaration
    "Error %s Document Type Definition: ",                // 3 (never set)
    "Error %s external Document Type Definition: ",       // 4 external subset
    "Error: ",                                            // 5 document instance
    "Error %s element descriptions: ",                    // 6 element descriptions
};

}  // namespace

// Walks the rows from the top and returns the first match, so if a number were entered twice the
// later row would never be seen. Numbers in the gap, such as 150, as well as 0 and negative ones,
// match no row and give null, which a caller has to test for before using the text as a string.
const char* sgmlErrorText(int number) {
  for (const Message& m : kErrors)
    if (m.number == number) return m.text;
  return nullptr;
}

const char* sgmlWarningText(int number) {
  // The bound 8 is the last position in kWarnings and is written out by hand: a tenth warning
  // would stay unreachable until it is raised, and removing an entry without lowering it would let
  // the index run past the array. Numbers outside the range, such as -1 or 9, give null.
  return number >= 0 && number <= 8 ? kWarnings[number] : nullptr;
}

const char* errorPhaseFormat(int phase) {
  // A phase outside 0 to 6 falls back to the plain "Error: " prefix, so unlike the two lookups
  // above the result is never null. As there, the upper bound must follow the length of the array.
  return phase >= 0 && phase <= 6 ? kPhaseFormats[phase] : kPhaseFormats[0];
}
