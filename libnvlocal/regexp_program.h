// The compiled form shared by both regular-expression front ends (the
// procedural regexp.h and the RegExp object of reg_exp.h).
//
// A program is a byte string: the magic byte 0x9C, then nodes.  A node is an
// opcode byte, a 16-bit next offset (high byte first; 0: no next node; a
// back node counts backwards, every other node forwards), then its operand:
//   literal        a NUL-terminated run of characters
//   any-of/none-of a NUL-terminated set of characters
//   branch/star/plus  a node sequence starting right after the header
//   every other node  no operand
//
// Invariants:
//  - The code is below kMaxProgramSize bytes, so every offset fits in 16
//    bits; the compiler refuses larger patterns before it emits anything.
//  - start[n]/end[n] describe group n (0: the whole match) of the last
//    successful match; both null when the group did not take part.  They
//    point into the caller's text and are only meaningful while it lives.
//  - must_offset, when non-negative, is the offset of a literal operand
//    (must_length bytes) that every match contains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace regexp_detail {

constexpr unsigned char kMagic = 0x9C;
constexpr int kMaxProgramSize = 32766;  // at most; 32,767 fails
constexpr int kGroupSlots = 10;         // group 0 and groups 1 to 9

// Opcode bytes as stored.
enum : unsigned char {
  kEnd = 0,         // success
  kLineStart = 1,   // "^"
  kLineEnd = 2,     // "$"
  kAny = 3,         // "."
  kAnyOf = 4,       // [set]
  kNoneOf = 5,      // [^set]
  kBranch = 6,      // one alternative; chains are tried in order
  kBack = 7,        // no-op whose next points backwards
  kLiteral = 8,     // a run of characters
  kEmpty = 9,       // no-op
  kStar = 10,       // single-character operand, 0 or more, greedy
  kPlus = 11,       // single-character operand, 1 or more, greedy
  kOpenBase = 20,   // 21 to 29: start of group n
  kCloseBase = 30,  // 31 to 39: end of group n
};

// The node kinds a matcher switches on (open and close folded).
enum class Op { End, LineStart, LineEnd, Any, AnyOf, NoneOf, Branch, Back,
                Literal, Empty, Star, Plus, Open, Close, Invalid };

inline Op op_of(unsigned char byte) {
  if (byte > kOpenBase && byte < kOpenBase + kGroupSlots) return Op::Open;
  if (byte > kCloseBase && byte < kCloseBase + kGroupSlots) return Op::Close;
  static constexpr Op plain[] = {Op::End, Op::LineStart, Op::LineEnd, Op::Any,
                                 Op::AnyOf, Op::NoneOf, Op::Branch, Op::Back,
                                 Op::Literal, Op::Empty, Op::Star, Op::Plus};
  return byte <= kPlus ? plain[byte] : Op::Invalid;
}

constexpr int kNodeHeader = 3;
// The operand of the first node of a single top-level alternative: magic
// byte, branch header, node header.
constexpr std::size_t kLeadingOperand = 1 + 2 * kNodeHeader;

}  // namespace regexp_detail

struct RegexpProgram {
  const char* start[regexp_detail::kGroupSlots] = {};
  const char* end[regexp_detail::kGroupSlots] = {};
  unsigned char first_char = 0;  // every match begins with it; 0: unknown
  bool anchored = false;         // every match begins at the text's start
  int must_offset = -1;          // literal every match contains; -1: none
  int must_length = 0;
  std::vector<unsigned char> code;  // magic byte, then the nodes

  void clearMatch() {
    for (int i = 0; i < regexp_detail::kGroupSlots; ++i) start[i] = end[i] = nullptr;
  }
  const char* mustText() const {
    return must_offset < 0 ? nullptr : reinterpret_cast<const char*>(code.data() + must_offset);
  }
};
