/*
 * Creates the shared empty reference on first call; later calls return it.
 */
#include "sgml/decl_ref.h"

const DeclRef& DeclRef::empty() {
  static const DeclRef none;
  return none;
}
