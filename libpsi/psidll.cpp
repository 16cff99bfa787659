// The "psidll" primitive module and the foreign-pointer cells (psidll.h).
#include "libpsi/psidll.h"

#include <cstdio>
#include <cstring>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/prim_util.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "psidll";

int pointer_type = 0;

void destroy_pointer(Cell* c) {
  delete static_cast<ForeignPointer*>(c->d.v);
  c->d.v = nullptr;
}

void mark_pointer(Cell* c) {
  if (ForeignPointer* p = foreign_pointer(c)) mark(p->owner);
}

int print_pointer(Cell* c, Cell* port, int) {
  char text[48];
  ForeignPointer* p = foreign_pointer(c);
  std::snprintf(text, sizeof text, "#<foreign-pointer %p>", p ? p->address : nullptr);
  port_puts(text, port);
  return 1;
}

Cell* error_obj(const char* symbol, const char* primitive, Cell* object) {
  return psi_error_obj(symbol, kModule, primitive, object);
}

// The bytes before the first `terminator` among `length` bytes.
Cell* up_to(const char* bytes, intptr_t length, char terminator) {
  const void* end = std::memchr(bytes, terminator, static_cast<size_t>(length));
  intptr_t n = end ? static_cast<const char*>(end) - bytes : length;
  return make_string_n(bytes, n);
}

// (text [terminator]): stops at the terminator, and at the first NUL.
Cell* p_null_terminated_string(Cell* a) {
  const char* who = "dll:null-terminated-string->string";
  if (a == Pnil) return error_obj("LESSARGS", who, a);
  Cell* text = arg1(a);
  if (!is_string_like(text)) return error_obj("WANTSTRING", who, text);
  char terminator = '\0';
  if (cdr(a) != Pnil) {
    if (!is(arg2(a), CellType::Char)) return error_obj("WANTCHAR", who, arg2(a));
    terminator = static_cast<char>(char_code(arg2(a)));
    if (cddr(a) != Pnil) return error_obj("MOREARGS", who, cddr(a));
  }
  intptr_t length = static_cast<intptr_t>(strnlen(string_bytes(text), string_length(text)));
  return up_to(string_bytes(text), length, terminator);
}

Cell* p_string_to_near(Cell* a) {
  Cell* text = arg1(a);
  if (!is_string_like(text)) return error_obj("WANTSTRING", "dll:string->32near", text);
  // A string's block ends in a NUL; an extended string's bytes may not.
  intptr_t extent = string_length(text) + (is(text, CellType::String) ? 1 : 0);
  return make_foreign_pointer(string_bytes(text), extent, text);
}

Cell* p_near_to_string(Cell* a) {
  const char* who = "dll:32near->string";
  if (!is_foreign_pointer(arg1(a))) return error_obj("WANTXNUM", who, arg1(a));
  ForeignPointer* p = foreign_pointer(arg1(a));
  if (p->extent < 0 || !p->address) return error_obj("INVARGS", who, arg1(a));
  return up_to(static_cast<const char*>(p->address), p->extent, '\0');
}

// Little-endian value of the first `size` bytes, missing bytes taken as 0.
int64_t leading_bytes(Cell* text, int size) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  intptr_t n = string_length(text) < size ? string_length(text) : size;
  std::memcpy(bytes, string_bytes(text), static_cast<size_t>(n));
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

Cell* p_string_to_int32(Cell* a) {
  if (!is_string_like(arg1(a))) return error_obj("WANTSTRING", "dll:string->int32", arg1(a));
  return make_fixnum(static_cast<int32_t>(static_cast<uint32_t>(leading_bytes(arg1(a), 4))));
}

Cell* p_string_to_int16(Cell* a) {
  if (!is_string_like(arg1(a))) return error_obj("WANTSTRING", "dll:string->int16", arg1(a));
  return make_fixnum(static_cast<int16_t>(static_cast<uint16_t>(leading_bytes(arg1(a), 2))));
}

Cell* int_to_string(Cell* a, int size, const char* who) {
  if (!is_fixnum(arg1(a))) return error_obj("WANTXNUM", who, arg1(a));
  uint32_t value = static_cast<uint32_t>(fixnum_value(arg1(a)));
  char bytes[4];
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return make_string_n(bytes, size);
}

Cell* p_int16_to_string(Cell* a) { return int_to_string(a, 2, "dll:int16->string"); }
Cell* p_int32_to_string(Cell* a) { return int_to_string(a, 4, "dll:int32->string"); }

void init_psidll() {
  if (!pointer_type)
    pointer_type = new_alien_type(nullptr, destroy_pointer, nullptr, mark_pointer, print_pointer,
                                  "foreign pointer");
}

const char* const kHeader[] = {kModule,    "1.9",      "1.3", "LESSARGS", "WANTSTRING",
                               "MOREARGS", "WANTXNUM", nullptr};

const PrimEntry kPrimitives[] = {
    {"dll:null-terminated-string->string", p_null_terminated_string, nullptr, -1, 2},
    {"dll:string->32near", p_string_to_near, nullptr, 1, 2},
    {"dll:32near->string", p_near_to_string, nullptr, 1, 2},
    {"dll:string->int32", p_string_to_int32, nullptr, 1, 2},
    {"dll:string->int16", p_string_to_int16, nullptr, 1, 2},
    {"dll:int16->string", p_int16_to_string, nullptr, 1, 2},
    {"dll:int32->string", p_int32_to_string, nullptr, 1, 2},
    {nullptr, nullptr, nullptr, 0, 0},
};

const ModuleInit kInit[] = {init_psidll, nullptr};
const ModuleDescriptor* const kSubModules[] = {&psidll32_module, nullptr};

}  // namespace

const ModuleDescriptor psidll_module = {kHeader, kPrimitives, kInit,   nullptr,
                                        nullptr, kSubModules, nullptr, nullptr};

bool is_foreign_pointer(const Cell* c) {
  return pointer_type != 0 && is(c, CellType::AlienPointer) && c->a.i == pointer_type;
}

ForeignPointer* foreign_pointer(const Cell* c) {
  return is_foreign_pointer(c) ? static_cast<ForeignPointer*>(c->d.v) : nullptr;
}

Cell* make_foreign_pointer(void* address, intptr_t extent, Cell* owner) {
  GC_BEGIN;
  protect(owner);
  Cell* c = newalien(pointer_type, nullptr);
  c->d.v = new ForeignPointer{address, extent, owner ? owner : Pnil};
  return c;
}

// Foreign code returns 32-bit integers in the low half of the word with the
// high half undefined or zero, while the heap and shared libraries of a
// position-independent 64-bit program lie far above 4 GiB.
// So a word whose high half is zero is a 32-bit integer (read signed, as
// scripts always saw foreign integers), and only wider words are addresses.
Cell* word_to_value(intptr_t word) {
  auto bits = static_cast<uint64_t>(word);
  if (word == static_cast<int32_t>(word) || (bits >> 32) == 0)
    return make_fixnum(static_cast<int32_t>(static_cast<uint32_t>(bits)));
  return make_foreign_pointer(reinterpret_cast<void*>(word), -1, Pnil);
}
