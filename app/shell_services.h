// Fills the tables through which the lower layers reach the shell: the
// foundation's services (alerts, questions, error reports, interpreter
// messages, import progress, the rules-file chooser), the entity
// manager's file chooser, the document
// model's context registration and the command core's application
// context, script-request depth, refusal beep and status text.  The
// application's constructor installs them.
#pragma once

#include "app/document_list.h"

void install_shell_services();

class DocLocation;
class DocNode;
class Document;
class DocumentObject;

// Inserts an empty text container at the location (Document::insertNodeAt)
// and answers it: the element the document's rules hold text in ("P", with
// room for attributes when it has attribute definitions), else a plain
// text node.  insert_location_content takes such a node out again.
DocNode* insert_new_text_node(Document& document, DocLocation& location);
void insert_location_content(DocNode* node, Document& document);

// Gives each open document window's panes its title again, as the title
// prefix now makes it.
void update_context_pane_titles();

// The open document window of the path, or of the file identity (the
// active one first); null when none.
DocumentObject* find_document_by_path(const char* path);
DocumentObject* find_document_by_file(const FileIdentity& identity);
