// Services every primitive module uses: symbols and interning, list and
// vector helpers, calling scripts from native code, the features list and
// `load`.
//
// The symbol table is a vector of 4,093 buckets (a root); interned symbols
// are never freed.  Names are folded to the reader's case mode before they
// are looked up; the fold changes only ASCII letters.
#pragma once

#include <cstddef>

#include "libpsi/cell.h"

constexpr int kSymbolBuckets = 4093;

enum class CaseMode { Lower, Upper, None };
extern CaseMode symbol_case_mode;
extern unsigned char lower_map[256];
extern unsigned char upper_map[256];
void init_case_maps();

unsigned symbol_hash(const char* name, size_t length);
Cell* intern(const char* name);
Cell* intern_in(const char* name, Cell* reuse, Cell* table);
Cell* lookup_symbol(const char* name);
Cell* make_uninterned_symbol(const char* name);
Cell* symbol_table();
void init_symbol_table();
long unbound_interned_symbols();

int compare_ci(const char* a, const char* b);
long list_length(Cell* list);
bool is_proper_list(Cell* list);
Cell* vector_to_list(Cell* vector);
Cell* list_to_vector(Cell* list);
long nargs(Cell* procedure);
Cell* default_port(Cell* symbol, Cell* user_port);
Cell* memq_pair(Cell* x, Cell* list);
bool is_pair_of(Cell* pair, Cell* list);
Cell* assoc_by_car(Cell* x, Cell* list);
Cell* cxr(Cell* object, const char* path);
size_t escape_text(const char* text, char* buffer);

// Calling scripts from native code.
Cell* apply_procedure(Cell* procedure, Cell* arguments);
Cell* apply_procedure_guarded(Cell* procedure, Cell* arguments);
int apply_predicate(Cell* procedure, Cell* arguments);
// Applies (procedure . arguments) guarded, inside a catch frame, for the
// dispatcher primitives: a script error comes back as its error value; any
// other failure is reported, settled, and answered as BAD.  The protection
// stack is as it was on return either way.
Cell* apply_queued_procedure(Cell* pair);
Cell* handler_call_code(Cell* handler, Cell* report);

// Features list (`*version*`).
void add_feature(const char* name, const char* value);
void add_feature_object(const char* name, Cell* object);
void add_sub_feature(Cell* entry, const char* name, const char* value);

// Loading.
Cell* psi_load(const char* file, bool noisy);
long io_buffer_size();
long set_io_buffer_size(long n);
Cell* load_context();

void init_util_roots();
