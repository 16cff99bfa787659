/*
 * Hands out one shared failure object, marked static once, on first use.
 */
#include "app/files/unknown_tag_fail.h"

UnknownTagFail::~UnknownTagFail() = default;

UnknownTagFail& unknown_tag_failure() {
  static UnknownTagFail failure;
  static const bool marked = (failure.markStatic(), true);
  (void)marked;
  return failure;
}
