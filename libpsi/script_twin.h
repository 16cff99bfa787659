// Script twins: the interpreter side of ScriptObj.
//
// A native object scripts can see gets a twin, an instance of the native
// class named by its className(), whose native slot points back at it.
// While the object lives it is a collector root (reg_this_root with
// mark_c_object_root), so its markMe keeps the twin; its destructor
// unregisters and destroys the twin, which then prints as
// "#<deleted-instance>".
//
// Calling order for a class with twins:
//   ctor:  twin member null; reg_this_root(mark_c_object_root, this)
//   use:   makeMeSelf() answers the twin for scripts
//   calls: send(message, args) raises script_error_failure on a script error
//   dtor:  unreg_this_root(this); ScriptObj::destroyMe(twin member)
//
// install_script_twin_hooks fills the twin entries of script_obj_hooks();
// psi_init calls it.  Module "PsiScriptObj" adds the shared "scriptobj"
// instance that the base ScriptObj::getMe answers.
#pragma once

#include "libpsi/cell.h"
#include "libpsi/module.h"

class ObjectBase;

void install_script_twin_hooks();
// Registered-root callbacks: data is the ScriptObj*, or the address of a
// ScriptObj* variable.
void mark_c_object_root(int phase, Cell* root);
void mark_c_object_ref_root(int phase, Cell* root);
// A clone, or null (and no pending failure) when cloning failed.
ObjectBase* clone_or_null_on_failure(ObjectBase* object);

extern const ModuleDescriptor psi_scriptobj_module;
