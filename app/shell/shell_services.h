// The shell's services to the lower layers: the rules-file and
// entity-file choosers (none in batch mode), import progress, the document
// model's context registration and the command core's application
// context, script-request depth and status text.  The program's installer
// (install_shell_services, app/program/program_installer.h) puts them in the
// layers' tables.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell/document_list.h"

class CommandContext;

bool choose_rules_file_service(const char* pattern, const char* folder, const char* docTypeName,
                               const char* publicId, const char* systemId, std::string& chosen);
const char* choose_entity_file_service(const char* entityName);
void import_progress_service(const char* text);
void register_context_service(void* application, DocumentObject* context);
CommandContext* application_context_service();
void raise_application_script_depth();
void lower_application_script_depth();
int32_t application_script_depth();
void show_status_text_service(const char* text);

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
