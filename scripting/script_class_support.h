// What every script class of the general editor layer shares: the class
// entries (destroy, mark, describe) over a native object with a twin, and
// the small conversions their methods answer with.
//
// The destroy entry deletes the native object only while the collector
// runs, that is when the collector frees the instance.  When native code
// deletes the object first, its destructor destroys the twin, and the
// destroy entry that runs then must leave the object alone.
#pragma once

#include "libpsi/cell.h"
#include "scripting/script_registration.h"

namespace script_class {

template <class Native>
void destroy_when_collected(void* object) {
  if (collection_in_progress()) delete static_cast<Native*>(object);
}

template <class Native>
void mark_native(void* object) {
  static_cast<Native*>(object)->markMe();
}

template <class Native>
const char* describe_native(void* object) {
  return static_cast<Native*>(object)->describe();
}

inline Cell* boolean(bool on) { return on ? Ptrue : Pfalse; }

// Deletes the twin of a native object from its destructor: the twin is
// forgotten first, so the destroy entry it runs finds no twin to delete.
template <class Native>
void destroy_twin(Native& object) {
  Cell* twin = object.getMe();
  object.setMe(nullptr);
  ScriptObj::destroyMe(twin);
}

}  // namespace script_class
