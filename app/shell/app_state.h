// The program-wide variables of the application layer: the batch-mode
// flag, the application object, the active document window, the
// dispatcher context at the head of the command chain and the program's
// path.  The application object sets and clears its own pointer (its
// constructor and destructor); the others are set by start-up.
//
// Batch mode (-q) never waits for a person: alerts go to the error output
// and questions answer without asking.  The batch error count records each
// error written there, so that a batch run can end with its own exit code.
#pragma once

class DocumentObject;
class GeneralApplication;
class NullContext;

bool batch_mode();
void set_batch_mode(bool on);

// Errors written to the error output in batch mode since start-up.
int batch_error_count();
void note_batch_error();
void reset_batch_error_count();

GeneralApplication* the_application();
void set_the_application(GeneralApplication* application);

// The active document window (null when none is active).
DocumentObject* active_document();
void set_active_document(DocumentObject* document);
// The variable itself: the document link of the structured layers points
// here.
DocumentObject** active_document_slot();

// The dispatcher context made by the application's constructor.
NullContext* application_dispatcher_context();
void set_dispatcher_context(NullContext* context);

// The first word of the command line (empty before start-up).
const char* program_path_name();
void set_program_path_name(const char* path);

// The program-wide application pointer itself: the document link of the
// general layer points here.
GeneralApplication** the_application_slot();
