// The script value: one fixed-size cell.
//
// Every value is a Cell {type byte, flag byte, car, cdr}.  In memory car and
// cdr are 64-bit fields (a cell pointer or a raw value, by type); the type
// codes and flags are the interpreter's stable numbering, visible to
// scripts through `type_census` and printed type names.
//
// Invariants:
//  - The empty list is the one cell `Pnil`; an empty car or cdr holds Pnil,
//    never a null pointer.  #t, #f, the unspecified value and the uninterned
//    markers NON, BAD, EOL, ENDF and *eof* exist once each.
//  - Fixnums hold a signed 32-bit value; arithmetic on them wraps modulo
//    2^32.  Fixnums -128..127 and characters 0..255 are shared preallocated
//    cells and must never be written.
//  - Cells never move, so native code may keep raw pointers to rooted cells.
//  - Flag 0x01 is the collector's mark and is clear outside a collection;
//    0x10 marks a frame captured by a continuation; 0x40 is read-only (on a
//    frame: print the result when it returns).
#pragma once

#include <cstdint>

struct Cell;

// Cell type codes.  Numbers are 64..69, code cells 128..159.
enum class CellType : uint8_t {
  EmptyList = 0,
  Pair = 1,
  Symbol = 2,          // car: name (heap, NUL-terminated); cdr: value or NON
  String = 3,          // car: length; cdr: owned block of length+1 bytes
  InputPort = 4,       // car: file name copy; cdr: FILE* or null when closed
  OutputPort = 5,      // as InputPort
  InputString = 6,     // cdr: memory file or null when closed
  OutputString = 7,    // as InputString
  Closure = 8,         // car: name symbol or Pnil; cdr: ((code . count) . env)
  Primitive = 9,       // car: its symbol; cdr: PrimEntry*
  Continuation = 10,   // car: captured frame chain; cdr: raw level
  Macro = 11,          // car: name symbol; cdr: expander code
  Vector = 12,         // car: count; cdr: owned array of Cell*
  Char = 13,           // car: code
  Boolean = 14,
  Frame = 15,          // car: next frame; cdr: FrameBlock*
  AlienPointer = 16,   // car: alien type number; cdr: pointer
  RegisteredRoot = 17, // car: mark callback; cdr: data
  Unspecified = 18,
  IoPort = 19,         // as InputPort; cdr -1 for the console
  Object = 20,         // car: kind; cdr: record
  ExtString = 21,      // car: length; cdr: bytes owned elsewhere
  Free = 22,           // car: Pnil; cdr: next free cell
  Fixnum = 64,
  Bignum = 65,
  Ratnum = 66,
  Fixptnum = 67,
  Flonum = 68,
  Complexnum = 69,
};

// Code cells: one instruction each; car the operand, cdr (mostly) the next.
enum class Op : uint8_t {
  Const = 128,          // a := operand
  ConstArg = 129,       // a := operand; r := (a . r)
  Access = 130,         // a := global value of symbol operand
  AccessArg = 131,      // access, then push
  Refer = 132,          // a := lexical variable at address operand
  ReferArg = 133,       // refer, then push
  Test = 134,           // operand: then-code; cdr: else-code
  Set = 135,            // global set! of symbol operand
  SetLex = 136,         // store a at lexical address operand
  Frame = 137,          // operand: return code; cdr: body
  Return = 138,         // operand: name symbol or Pnil
  Halt = 139,
  Argument = 140,       // r := (a . r); x := operand
  ApplyWithArgs = 141,  // operand: (procedure . arguments)
  Apply = 142,
  Close = 143,          // operand: (body . formals count)
  OpenApp = 144,        // operand: formals count; cdr: body
  Continuate = 145,     // operand: next
  Letrec = 146,         // operand: count; cdr: body
  ErrDone = 147,
  Prim = 148,           // operand: PrimEntry*; cdr: primitive cell
  Bad = 149,
  Source = 150,         // operand: source expression
  SrcRef = 151,         // operand: (file . line)
  FPrim = 152,          // as Prim, argument list recycled
  Eval = 153,           // operand: RETURN; cdr: body
  Define = 154,         // operand: symbol
  CurEnv = 155,         // operand: next
  SetEnv = 156,         // operand: environment
  ClosureName = 157,    // operand: name
  DefineName = 158,     // operand: name
  ReferApply = 159,     // never produced
};

constexpr uint8_t kMarkFlag = 0x01;
constexpr uint8_t kCapturedFlag = 0x10;
constexpr uint8_t kReachedFlag = 0x20;
constexpr uint8_t kReadOnlyFlag = 0x40;

union CellField {
  Cell* p;
  intptr_t i;
  void* v;
  char* s;
};

struct Cell {
  uint8_t type;
  uint8_t flags;
  CellField a;  // car
  CellField d;  // cdr
};

struct PrimEntry;

// Frame block: what a frame saves besides the link to the next frame.
struct FrameBlock {
  Cell* code;
  Cell* env;
  Cell* args;
};

// Distinguished cells (glob.cpp).
extern Cell* Pnil;
extern Cell* Ptrue;
extern Cell* Pfalse;
extern Cell* Punspec;
extern Cell* NON;
extern Cell* BAD;
extern Cell* EOL;
extern Cell* ENDF;
extern Cell* Peof;

inline CellType type_of(const Cell* c) { return static_cast<CellType>(c->type); }
inline bool is(const Cell* c, CellType t) { return c->type == static_cast<uint8_t>(t); }
inline bool is_pair(const Cell* c) { return is(c, CellType::Pair); }
inline bool is_symbol(const Cell* c) { return is(c, CellType::Symbol); }
inline bool is_fixnum(const Cell* c) { return is(c, CellType::Fixnum); }
inline bool is_string_like(const Cell* c) {
  return is(c, CellType::String) || is(c, CellType::ExtString);
}
inline bool is_number(const Cell* c) { return c->type >= 64 && c->type <= 69; }
inline bool is_code(const Cell* c) { return c->type >= 128 && c->type <= 159; }
inline bool is_procedure(const Cell* c) {
  return is(c, CellType::Closure) || is(c, CellType::Primitive) ||
         is(c, CellType::Continuation) || is(c, CellType::Object);
}
inline bool is_readonly(const Cell* c) { return c->flags & kReadOnlyFlag; }

inline Cell* car(const Cell* c) { return c->a.p; }
inline Cell* cdr(const Cell* c) { return c->d.p; }
inline Cell* cadr(const Cell* c) { return c->d.p->a.p; }
inline Cell* cddr(const Cell* c) { return c->d.p->d.p; }
inline void set_car(Cell* c, Cell* v) { c->a.p = v; }
inline void set_cdr(Cell* c, Cell* v) { c->d.p = v; }

inline int32_t fixnum_value(const Cell* c) { return static_cast<int32_t>(c->a.i); }
inline int char_code(const Cell* c) { return static_cast<int>(c->a.i & 0xFF); }
inline const char* symbol_name(const Cell* c) { return c->a.s; }
inline Cell* symbol_value(const Cell* c) { return c->d.p; }
inline void set_symbol_value(Cell* c, Cell* v) { c->d.p = v; }
inline intptr_t string_length(const Cell* c) { return c->a.i; }
inline char* string_bytes(const Cell* c) { return c->d.s; }
inline intptr_t vector_count(const Cell* c) { return c->a.i; }
inline Cell** vector_items(const Cell* c) { return reinterpret_cast<Cell**>(c->d.v); }
inline FrameBlock* frame_block(const Cell* c) { return static_cast<FrameBlock*>(c->d.v); }
inline Op op_of(const Cell* c) { return static_cast<Op>(c->type); }
inline bool is_op(const Cell* c, Op op) { return c->type == static_cast<uint8_t>(op); }

// Wrapping 32-bit arithmetic for fixnums.
inline int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
