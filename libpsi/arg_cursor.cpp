/*
 * Reads a script call's argument list from left to right and turns its cells into C++ values. The
 * getters take a cell with next(), check its type and report a mismatch through invalid(), while
 * the peek tests look at the same cell without moving position_. enterList and leaveList step into
 * a nested list and back, using nesting_ as a stack. Errors go through raise, which reports them
 * with the cursor's name and then raises the shared script failure.
 */
#include "libpsi/arg_cursor.h"

#include <cstdlib>
#include <new>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/errs.h"
#include "libpsi/hooks.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "psi";

bool is_flonum(const Cell* c) { return is(c, CellType::Flonum); }

bool integral_flonum(Cell* c) {
  // Without an is_integer hook no flonum counts as integral, so getInt then rejects even 2.0.
  auto test = number_hooks().is_integer;
  return is_flonum(c) && test && test(c);
}

double number_to_double(Cell* c) {
  if (is_fixnum(c)) return fixnum_value(c);
  // Numbers other than fixnums are converted through their text and strtod; without a to_text hook
  // the result is 0.0.
  auto text = number_hooks().to_text;
  return text ? std::strtod(text(c, 10), nullptr) : 0.0;
}

}  // namespace

// A null argument list becomes Pnil and reads as empty. position_ is initialised from arguments_,
// so arguments_ must be declared before it in the class.
ArgCursor::ArgCursor(const char* name, Cell* arguments)
    : name_(name), arguments_(arguments ? arguments : Pnil), position_(arguments_) {}

ArgCursor::~ArgCursor() = default;

ObjectBase* ArgCursor::clone() { return new (std::nothrow) ArgCursor(nullptr, nullptr); }

void ArgCursor::rewind() {
  // Setting depth_ to 0 as well abandons any lists still entered; later enterList calls overwrite
  // the old nesting_ entries.
  position_ = arguments_;
  depth_ = 0;
}

void ArgCursor::raise(const char* symbol, Cell* object) {
  if (object)
    psi_error_obj(symbol, kModule, name_ ? name_ : "", object);
  else
    psi_error(symbol, kModule, name_ ? name_ : "");
  script_error_failure().setErrorValue(BAD);
  raise_failure(&script_error_failure());
}

Cell* ArgCursor::peek() const { return is_pair(position_) ? car(position_) : nullptr; }

Cell* ArgCursor::next() {
  if (!is_pair(position_)) {
    raise("LESSARGS", nullptr);
    return Pnil;
  }
  Cell* value = car(position_);
  position_ = cdr(position_);
  return value;
}

void ArgCursor::invalid(Cell* offending) { raise("INVARGS", offending); }

int32_t ArgCursor::getInt() {
  Cell* c = next();
  if (is_fixnum(c) || is(c, CellType::Bignum)) return fixnum_value(c);
  if (integral_flonum(c)) return static_cast<int32_t>(number_to_double(c));
  invalid(c);
  return 0;
}

double ArgCursor::getReal() {
  Cell* c = next();
  if (is_fixnum(c) || is_flonum(c)) return number_to_double(c);
  invalid(c);
  return 0.0;
}

const char* ArgCursor::getString() {
  Cell* c = next();
  // Nil is a valid argument here and comes back as null without an error.
  if (c == Pnil) return nullptr;
  if (is_string_like(c)) return string_bytes(c);
  invalid(c);
  return nullptr;
}

bool ArgCursor::getBool() {
  Cell* c = next();
  if (c == Ptrue || c == Pfalse) return c == Ptrue;
  invalid(c);
  return false;
}

char ArgCursor::getChar() {
  Cell* c = next();
  if (is(c, CellType::Char)) return static_cast<char>(char_code(c));
  invalid(c);
  return 0;
}

Cell* ArgCursor::getSymbol() {
  Cell* c = next();
  if (is_symbol(c)) return c;
  invalid(c);
  return nullptr;
}

void* ArgCursor::getAlien(int alien_type) {
  Cell* c = next();
  if (is(c, CellType::AlienPointer) && c->a.i == alien_type) return c->d.v;
  invalid(c);
  return nullptr;
}

int32_t ArgCursor::getFixnum() {
  Cell* c = next();
  if (is_fixnum(c)) return fixnum_value(c);
  invalid(c);
  return 0;
}

Cell* ArgCursor::getProcedure() {
  Cell* c = next();
  if (c == Pnil) return nullptr;
  if (is_procedure(c)) return c;
  invalid(c);
  return nullptr;
}

Cell* ArgCursor::getEmptyList() {
  Cell* c = next();
  if (c != Pnil) invalid(c);
  return Pnil;
}

void* ArgCursor::getObject(const char* class_name) {
  Cell* c = next();
  void* object = c_object_of_instance(c, class_name);
  if (!object) invalid(c);
  return object;
}

void* ArgCursor::getAnyObject() { return getObject(nullptr); }

// A nil argument counts as nothing to peek at, so the tests built on this answer false for it;
// peekIsList uses peek() directly because there nil is a valid empty list.
bool ArgCursor::atEndOrNil() const { return !is_pair(position_) || car(position_) == Pnil; }

bool ArgCursor::peekIsObject(const char* class_name) const {
  return !atEndOrNil() && c_object_of_instance(peek(), class_name) != nullptr;
}
bool ArgCursor::peekIsAnyObject() const { return peekIsObject(nullptr); }
bool ArgCursor::peekIsFixnum() const { return !atEndOrNil() && is_fixnum(peek()); }
bool ArgCursor::peekIsFlonum() const { return !atEndOrNil() && is_flonum(peek()); }
bool ArgCursor::peekIsString() const { return !atEndOrNil() && is_string_like(peek()); }
bool ArgCursor::peekIsBool() const {
  Cell* c = peek();
  return c && (c == Ptrue || c == Pfalse);
}
bool ArgCursor::peekIsChar() const { return !atEndOrNil() && is(peek(), CellType::Char); }
bool ArgCursor::peekIsSymbol() const { return !atEndOrNil() && is_symbol(peek()); }
bool ArgCursor::peekIsAlien() const { return !atEndOrNil() && is(peek(), CellType::AlienPointer); }
bool ArgCursor::peekIsProcedure() const { return !atEndOrNil() && is_procedure(peek()); }
bool ArgCursor::peekIsList() const {
  Cell* c = peek();
  return c && (c == Pnil || is_pair(c));
}
long ArgCursor::peekListLength() const { return peekIsList() ? list_length(peek()) : 0; }

void ArgCursor::enterList() {
  if (!peekIsList()) {
    invalid(position_);
    return;
  }
  if (depth_ >= kMaxDepth) {
    invalid(position_);
    return;
  }
  // Saves the pair that holds the sublist, not the sublist itself, so that leaveList can take its
  // cdr. For ((1 2) 3) the cursor moves to (1 2), and leaveList continues at (3) even if 1 or 2
  // was not read.
  nesting_[depth_++] = position_;
  position_ = car(position_);
}

void ArgCursor::leaveList() {
  if (depth_ <= 0) return;
  position_ = cdr(nesting_[--depth_]);
}

void ArgCursor::finish() {
  if (!atEnd()) raise("MOREARGS", nullptr);
}

void ArgCursor::requireMore() {
  if (atEnd()) raise("LESSARGS", nullptr);
}
