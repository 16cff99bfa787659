// Native code calling script procedures by name.  The lower layers reach
// these through script_service_hooks()'s apply_named_procedure, which this
// layer fills with apply_named_procedure_guarded.
#pragma once

struct Cell;

// Applies the procedure bound to the name (a closure, primitive,
// continuation or object instance) to the arguments with the current
// error handler in force; its result (the error value when it failed), or
// null without calling anything when the name is unbound or not callable.
// Never reports "not found": the callers decide.
Cell* apply_named_procedure_guarded(const char* name, Cell* arguments);
// The same with a plain apply; null when nothing was called.
Cell* apply_named_procedure_unguarded(const char* name, Cell* arguments);
