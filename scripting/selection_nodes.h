// What the node queries of the class `selection` share: the selection's
// document and rules through its open window, and the errors that name
// the selection's container.
#pragma once

#include <string>

#include "libpsi/cell.h"

class Document;
class EditableRules;
class ScriptSelection;

namespace selection_methods {

// Null without an open window.
Document* window_document(const ScriptSelection& selection);
EditableRules* window_rules(const ScriptSelection& selection);
// The element name of the selection's node; null when it is no element of
// a document with rules.
const char* element_name_of(const ScriptSelection& selection);
// The element name, else "the container of this selection".
std::string container_name(const ScriptSelection& selection);
// SLPRIMERR for the primitive with the format's %s filled by the
// container name; answers the error value.
Cell* node_error(const char* primitive, const char* format, const ScriptSelection& selection);

}  // namespace selection_methods
