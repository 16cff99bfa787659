/*
 * Holds the application layer's shared variables in one static record behind plain getters and
 * setters; pointers are stored as given, without taking ownership.
 */
#include "app/shell/app_state.h"

#include <string>

namespace {

struct AppState {
  bool batch = false;
  int batch_errors = 0;
  GeneralApplication* application = nullptr;
  DocumentObject* active = nullptr;
  NullContext* dispatcher = nullptr;
  std::string program_path;
};

// The record is built on the first call, so code running during static initialization also finds
// it ready.
AppState& state() {
  static AppState s;
  return s;
}

}  // namespace

bool batch_mode() { return state().batch; }
void set_batch_mode(bool on) { state().batch = on; }

int batch_error_count() { return state().batch_errors; }
void note_batch_error() { ++state().batch_errors; }
void reset_batch_error_count() { state().batch_errors = 0; }

GeneralApplication* the_application() { return state().application; }
void set_the_application(GeneralApplication* application) { state().application = application; }

DocumentObject* active_document() { return state().active; }
void set_active_document(DocumentObject* document) { state().active = document; }
// The address stays valid for the whole run, and a write through it is seen by active_document().
DocumentObject** active_document_slot() { return &state().active; }

NullContext* application_dispatcher_context() { return state().dispatcher; }
void set_dispatcher_context(NullContext* context) { state().dispatcher = context; }

const char* program_path_name() { return state().program_path.c_str(); }
// Null is stored as an empty string. A pointer obtained earlier from program_path_name() may
// dangle afterwards.
void set_program_path_name(const char* path) { state().program_path = path ? path : ""; }

GeneralApplication** the_application_slot() { return &state().application; }
