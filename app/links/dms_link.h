// The link to a document-management system through ODMA 1.x
// (platform/odma): started once when `access_dms_files` is on, signed on
// as application "NVQV"; every failing call shows the alert of its result
// code (codes 0, 2 and 6 show none) and answers the code.  The link state
// is program-wide: the library, the ODMA handle, the start-up's code,
// whether the DMS is active (signed on), the DMS id (at most 8
// characters, "DMS" until the DMS names itself), one selection reference.
#pragma once

#include <cstdint>
#include <string>

#include "app/links/dms_document_ref.h"

// Starts the link once; later calls answer the stored code.
int odma_initialize();
// Where "libodma32.so" is looked for before the loader's path: ${NVDIR}
// unless set here (tests point it at their own provider).
void set_odma_library_folder(const std::string& folder);
// Signs off and frees the library (at exit).
void odma_terminate();
// Signed on to a DMS.
bool dms_active();
// Shows the alert of a result code (none for 0, 2, 6).
void report_odma_code(int code);

int odma_select_into(DmsDocumentRef& ref, uint32_t flags);
int odma_select_named(DmsDocumentRef& ref, const char* name, uint32_t flags);
int odma_open_document(DmsDocumentRef& ref);
int odma_save(DmsDocumentRef& ref);
int odma_close(DmsDocumentRef& ref);
int odma_new_document(DmsDocumentRef& ref, const char* location);
int odma_select_document(DmsDocumentRef& ref);
int odma_activate();

// The program-wide selection reference.
DmsDocumentRef& dms_selection();

bool same_dms_document(const DmsDocumentRef& a, const DmsDocumentRef& b);
// A text that begins "::ODMA\" (case ignored).
bool is_dms_id(const char* text);
bool dms_id_equals(const DmsDocumentRef& ref, const char* text);
// The DMS's name in menu texts and titles.
std::string dms_name();
// "::ODMA\<DMS id>\".
std::string dms_id_prefix();
// "<name> (<DMS name>)", the name being the id's file-name part, its
// last 60 characters after "..." when longer.
std::string dms_title_of(const char* document_id);

enum class DmsMenuText { Save, SaveAs, Import, Export, Activate };
// "&Save To %s/S", "Save &To %s As...", "Open &from %s...",
// "Expo&rt To %s...", "Acti&vate %s", filled once and kept.
const char* dms_menu_text(DmsMenuText which);
