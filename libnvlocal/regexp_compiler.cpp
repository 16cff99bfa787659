/*
 * Compiles a pattern into a byte program by recursive descent, running the same parse twice. The
 * sizing pass counts bytes and finds errors; the second pass writes into a buffer of exactly that
 * size. Each node is an opcode and a two-byte distance to its successor, followed by any operand,
 * and the grammar functions return node offsets that their callers chain with tail() and opTail().
 * finish() then reads the chain to give the matcher shortcuts. Both passes must emit the same
 * bytes, so no parsing decision may depend on sizing_.
 */
#include "libnvlocal/regexp_compiler.h"

#include <cstring>
#include <new>

using namespace regexp_detail;

namespace {

// What a parsed item tells its caller.
enum : int {
  kWorst = 0,
  kHasWidth = 1,  // always consumes at least one character
  kSimple = 2,    // exactly one character: star and plus can repeat it directly
  kSpStart = 4,   // starts with an item quantified by "*" or "?"
};

constexpr int kNone = -1;  // no node (and every node of the sizing pass)
constexpr int kFail = -2;  // an error was recorded

constexpr const char* kMeta = "^$.[()|?+*\\";

bool is_quantifier(char c) { return c == '*' || c == '+' || c == '?'; }

struct ErrorTexts {
  const char* nested;
  const char* follows_nothing;
  const char* too_big;
};
constexpr ErrorTexts kProceduralTexts = {"nested *?+", "?+* follows nothing", "regexp too big"};
constexpr ErrorTexts kObjectTexts = {"nested ?*+", "?*+ follows nothing", "Pattern is too long"};

// Positions are offsets into code_, with kNone standing for every node while sizing. A flags
// result is meaningful only when the function did not return kFail.
class Compiler {
 public:
  Compiler(const char* pattern, const RegexpCompileOptions& options)
      : pattern_(pattern), options_(options),
        texts_(options.object_form ? kObjectTexts : kProceduralTexts) {}

  RegexpCompileResult run();

 private:
  // Emitting (the sizing pass only counts).
  int node(unsigned char op);
  void byte(unsigned char c);
  void insert(unsigned char op, int operand);
  int next(int p) const;
  void tail(int p, int target);
  void opTail(int p, int target);

  // The grammar, one function per rule.
  int pass(int* flags);
  int reg(bool paren, int* flags);
  int branch(int* flags);
  int piece(int* flags);
  int atom(int* flags);
  int set(int* flags);
  int run(int* flags);
  int literalPass();
  int literalRun(const char** cursor);

  int fail(const char* message) {
    // The first error wins, so callers can pass kFail up without replacing the message or its
    // position.
    if (!error_) {
      error_ = message;
      error_position_ = parse_ - pattern_;
    }
    return kFail;
  }
  void finish(RegexpProgram& program, int flags);

  const char* pattern_;
  const RegexpCompileOptions& options_;
  const ErrorTexts& texts_;
  const char* parse_ = nullptr;
  int groups_ = 0;  // the next group number
  bool sizing_ = true;
  long size_ = 0;
  unsigned char* code_ = nullptr;
  int emit_ = 0;
  const char* error_ = nullptr;
  long error_position_ = 0;
};

int Compiler::node(unsigned char op) {
  if (sizing_) {
    size_ += kNodeHeader;
    return kNone;
  }
  // The distance is stored high byte first, 300 as 1 and 44, and starts at 0, meaning no successor
  // yet.
  int at = emit_;
  code_[emit_++] = op;
  code_[emit_++] = 0;
  code_[emit_++] = 0;
  return at;
}

void Compiler::byte(unsigned char c) {
  if (sizing_) {
    ++size_;
    return;
  }
  code_[emit_++] = c;
}

// Inserts a node header before the operand that starts at `operand`.
void Compiler::insert(unsigned char op, int operand) {
  if (sizing_) {
    size_ += kNodeHeader;
    return;
  }
  // The operand must be the last thing emitted, since everything up to emit_ moves. Links inside
  // it are relative and stay right; the preceding piece is linked only after piece() returns, so
  // it finds the inserted node.
  std::memmove(code_ + operand + kNodeHeader, code_ + operand, emit_ - operand);
  emit_ += kNodeHeader;
  code_[operand] = op;
  code_[operand + 1] = 0;
  code_[operand + 2] = 0;
}

int Compiler::next(int p) const {
  int offset = (code_[p + 1] << 8) | code_[p + 2];
  if (offset == 0) return kNone;
  // A kBack node stores its distance backwards, which is how loops are formed with unsigned
  // distances.
  return code_[p] == kBack ? p - offset : p + offset;
}

// Sets the next pointer of the last node of the chain starting at p.
void Compiler::tail(int p, int target) {
  // Sizing offsets are negative, so linking does nothing in that pass and code_ is not touched.
  if (p < 0 || target < 0) return;
  int scan = p;
  for (int n = next(scan); n >= 0; n = next(scan)) scan = n;
  int offset = code_[scan] == kBack ? scan - target : target - scan;
  code_[scan + 1] = static_cast<unsigned char>(offset >> 8);
  code_[scan + 2] = static_cast<unsigned char>(offset);
}

// tail() on the operand of a branch node; nothing for other nodes.
void Compiler::opTail(int p, int target) {
  if (p < 0 || code_[p] != kBranch) return;
  tail(p + kNodeHeader, target);
}

// pattern: branch ("|" branch)*; a group adds open n ... close n.
int Compiler::reg(bool paren, int* flags) {
  *flags = kHasWidth;
  int ret = kNone;
  int group = 0;
  if (paren) {
    if (groups_ >= kGroupSlots) return fail("too many ()");
    group = groups_++;
    ret = node(static_cast<unsigned char>(kOpenBase + group));
  }
  bool have_ret = paren;
  for (bool first = true; first || *parse_ == '|'; first = false) {
    if (!first) ++parse_;
    int branch_flags;
    int br = branch(&branch_flags);
    if (br == kFail) return kFail;
    if (have_ret) {
      // The chain grows from the open node or the first branch, so each new alternative is linked
      // behind the previous one.
      tail(ret, br);
    } else {
      ret = br;
      have_ret = true;
    }
    if (!(branch_flags & kHasWidth)) *flags &= ~kHasWidth;
    *flags |= branch_flags & kSpStart;
  }
  int ender = node(paren ? static_cast<unsigned char>(kCloseBase + group) : static_cast<unsigned char>(kEnd));
  tail(ret, ender);
  // Each alternative's contents must also lead to the end. For a|b the branches sit at 1 and 9 and
  // the end at 17: 1 links to 9, 9 to 17, and both literals to 17. opTail() passes over the nodes
  // that are not branches.
  for (int br = ret; br >= 0; br = next(br)) opTail(br, ender);
  if (paren) {
    if (*parse_ != ')') return fail("unmatched ()");
    ++parse_;
  } else if (*parse_ != '\0') {
    return fail("unmatched ()");  // only ")" can stop a top-level branch
  }
  return ret;
}

// branch: piece*; an empty branch gets an empty node.
int Compiler::branch(int* flags) {
  *flags = kWorst;
  int ret = node(kBranch);
  int chain = kNone;
  // A separate flag is needed because kNone is also what a real node returns while sizing.
  bool have_chain = false;
  while (*parse_ != '\0' && *parse_ != '|' && *parse_ != ')') {
    int piece_flags;
    int latest = piece(&piece_flags);
    if (latest == kFail) return kFail;
    *flags |= piece_flags & kHasWidth;
    if (!have_chain) {
      *flags |= piece_flags & kSpStart;
    } else {
      // Only the first piece can pass on kSpStart, while a single piece with width gives the whole
      // branch width.
      tail(chain, latest);
    }
    chain = latest;
    have_chain = true;
  }
  // The empty node gives opTail() an operand to link to what follows the branch.
  if (!have_chain) node(kEmpty);
  return ret;
}

// piece: atom ("*" | "+" | "?")?
int Compiler::piece(int* flags) {
  int atom_flags;
  int ret = atom(&atom_flags);
  if (ret == kFail) return kFail;
  char op = *parse_;
  if (!is_quantifier(op)) {
    *flags = atom_flags;
    return ret;
  }
  // Repeating something that can match nothing would loop without advancing, so (a*)* is refused;
  // ? tries its operand once and may take it.
  if (!(atom_flags & kHasWidth) && op != '?') return fail("*+ operand could be empty");
  *flags = op != '+' ? (kWorst | kSpStart) : (kWorst | kHasWidth);
  bool simple = atom_flags & kSimple;
  if (op == '*' && simple) {
    // A one-character operand needs no loop of nodes: the star node stands in front of it and the
    // matcher repeats it directly.
    insert(kStar, ret);
  } else if (op == '*') {
    // x* -> branch(x, back to the loop), branch(empty)
    insert(kBranch, ret);
    // The back node must be attached before it is pointed at ret: once the loop is closed, the
    // operand chain has no end for tail() to find.
    opTail(ret, node(kBack));
    opTail(ret, ret);
    tail(ret, node(kBranch));
    tail(ret, node(kEmpty));
  } else if (op == '+' && simple) {
    insert(kPlus, ret);
  } else if (op == '+') {
    // x+ -> x, branch(back to x), branch(empty)
    int loop = node(kBranch);
    // The operand runs first and then reaches the loop branch, whose own operand is the back node;
    // that gives one pass at least and a choice after each.
    tail(ret, loop);
    tail(node(kBack), ret);
    tail(loop, node(kBranch));
    tail(ret, node(kEmpty));
  } else {
    // x? -> branch(x), branch(empty)
    insert(kBranch, ret);
    tail(ret, node(kBranch));
    int empty = node(kEmpty);
    tail(ret, empty);
    // The operand needs its own link to the empty node; the tail() above joined only the two
    // branches.
    opTail(ret, empty);
  }
  ++parse_;
  // Only one quantifier may follow an atom, so a** stops here.
  if (is_quantifier(*parse_)) return fail(texts_.nested);
  return ret;
}

int Compiler::atom(int* flags) {
  *flags = kWorst;
  char c = *parse_++;
  switch (c) {
    case '^':
      // Anchors return with no width, so piece() refuses ^* and $+.
      return node(kLineStart);
    case '$':
      return node(kLineEnd);
    case '.':
      *flags |= kHasWidth | kSimple;
      return node(kAny);
    case '[':
      return set(flags);
    case '(': {
      int group_flags;
      int ret = reg(true, &group_flags);
      // A group is not marked kSimple even if it holds one character, since its open and close
      // nodes must run on each repeat.
      if (ret == kFail) return kFail;
      *flags |= group_flags & (kHasWidth | kSpStart);
      return ret;
    }
    case '?':
    case '+':
    case '*':
      // Stepping back makes the error position point at the quantifier itself.
      --parse_;
      return fail(texts_.follows_nothing);
    case '\\': {
      if (*parse_ == '\0') return fail("trailing \\");
      int ret = node(kLiteral);
      byte(static_cast<unsigned char>(*parse_++));
      // Literals and sets end with a zero byte, which finish() relies on when it measures a
      // literal.
      byte(0);
      *flags |= kHasWidth | kSimple;
      return ret;
    }
    default:
      --parse_;
      return run(flags);
  }
}

// "[" already read: "^"? set "]".
int Compiler::set(int* flags) {
  int ret;
  if (*parse_ == '^') {
    ret = node(kNoneOf);
    ++parse_;
  } else {
    ret = node(kAnyOf);
  }
  // A first ] or - is an ordinary member, so []a] holds ] and a.
  if (*parse_ == ']' || *parse_ == '-') byte(static_cast<unsigned char>(*parse_++));
  while (*parse_ != '\0' && *parse_ != ']') {
    if (*parse_ != '-') {
      byte(static_cast<unsigned char>(*parse_++));
      continue;
    }
    ++parse_;
    // A - just before the closing ] stands for itself.
    if (*parse_ == ']' || *parse_ == '\0') {
      byte('-');
      continue;
    }
    // The character before "-" was added already; add the rest of the range.
    int from = static_cast<unsigned char>(parse_[-2]) + 1;
    int to = static_cast<unsigned char>(*parse_);
    // In a-d the a is already stored, so b, c and d are added. a-a gives from equal to to + 1 and
    // adds nothing, while b-a exceeds it and fails.
    if (from > to + 1) return fail("invalid [] range");
    for (; from <= to; ++from) byte(static_cast<unsigned char>(from));
    ++parse_;
  }
  byte(0);
  if (*parse_ != ']') return fail("unmatched []");
  ++parse_;
  *flags |= kHasWidth | kSimple;
  return ret;
}

// A run of ordinary characters; a quantifier after it takes its last one.
int Compiler::run(int* flags) {
  size_t length = std::strcspn(parse_, kMeta);
  // In abc* the run takes ab and leaves c for the next atom, so the star repeats c alone. A single
  // character stays whole and is marked kSimple for the quantifier.
  if (length > 1 && is_quantifier(parse_[length])) --length;
  *flags |= kHasWidth;
  if (length == 1) *flags |= kSimple;
  int ret = node(kLiteral);
  for (; length > 0; --length) byte(static_cast<unsigned char>(*parse_++));
  byte(0);
  return ret;
}

// Literal text: one branch of literal runs, with "^", "$" and "\" kept as
// anchors and escape when literal anchors are on.
int Compiler::literalPass() {
  // Builds the same shape as a pattern with one alternative, so finish() and the matcher need no
  // separate case.
  int br = node(kBranch);
  int chain = kNone;
  bool have_chain = false;
  const char* cursor = pattern_;
  while (*cursor != '\0') {
    int latest;
    if (options_.literal_anchors && *cursor == '^') {
      latest = node(kLineStart);
      ++cursor;
    } else if (options_.literal_anchors && *cursor == '$') {
      latest = node(kLineEnd);
      ++cursor;
    } else {
      // The cursor is not on an active anchor here, so the run takes at least one character or
      // fails, and the loop ends.
      latest = literalRun(&cursor);
      if (latest == kFail) return kFail;
    }
    if (have_chain) tail(chain, latest);
    chain = latest;
    have_chain = true;
  }
  if (!have_chain) node(kEmpty);
  int ender = node(kEnd);
  tail(br, ender);
  opTail(br, ender);
  return br;
}

int Compiler::literalRun(const char** cursor) {
  const char* p = *cursor;
  int ret = node(kLiteral);
  while (*p != '\0') {
    if (options_.literal_anchors && (*p == '^' || *p == '$')) break;
    // The escaped character joins the run without being tested as an anchor, so \$ is a literal
    // dollar sign.
    if (options_.literal_anchors && *p == '\\') {
      if (p[1] == '\0') {
        // This mode reads through its own cursor, but fail() takes the error position from parse_.
        parse_ = p;
        return fail("trailing \\");
      }
      ++p;
    }
    byte(static_cast<unsigned char>(*p++));
  }
  byte(0);
  *cursor = p;
  return ret;
}

int Compiler::pass(int* flags) {
  parse_ = pattern_;
  groups_ = options_.first_group;
  // The marker fills offset 0, which puts the first branch at offset 1, where finish() looks for
  // it.
  byte(kMagic);
  if (!options_.pattern_syntax) {
    *flags = kWorst;
    return literalPass();
  }
  return reg(false, flags);
}

// The fixed fields, from the single top-level alternative if there is one.
void Compiler::finish(RegexpProgram& program, int flags) {
  int scan = 1;
  // The first branch is followed directly by the end only when there is one alternative; with
  // more, no single first character or required text would hold for all of them.
  if (program.code[next(scan)] != kEnd) return;
  scan += kNodeHeader;
  // abc gives a as first_char, while a*b starts with a star node and gives none. With multi-line
  // on, ^ may match after the start, so the program is not marked anchored.
  if (code_[scan] == kLiteral) program.first_char = code_[scan + kNodeHeader];
  else if (code_[scan] == kLineStart && !options_.multi_line) program.anchored = true;
  if (!(flags & kSpStart)) return;
  // Every match contains the longest literal of the chain (ties: the later).
  int best = -1;
  size_t best_length = 0;
  // Following next links skips the operands of star nodes, so optional text is not taken as
  // required. For x*foo.bar both foo and bar have length 3, and the later one, bar, is recorded.
  for (; scan >= 0; scan = next(scan)) {
    if (code_[scan] != kLiteral) continue;
    size_t length = std::strlen(reinterpret_cast<const char*>(code_ + scan + kNodeHeader));
    if (length >= best_length) {
      best = scan + kNodeHeader;
      best_length = length;
    }
  }
  if (best < 0) return;
  program.must_offset = best;
  program.must_length = static_cast<int>(best_length);
}

RegexpCompileResult Compiler::run() {
  RegexpCompileResult result;
  int flags;
  sizing_ = true;
  // Both errors and the size limit are settled before the program is allocated. An oversized
  // pattern has no error of its own yet, so it gets one at the end of the pattern.
  if (pass(&flags) == kFail || size_ > kMaxProgramSize) {
    if (!error_) {
      parse_ = pattern_ + std::strlen(pattern_);
      fail(texts_.too_big);
    }
    result.error = error_;
    result.error_position = error_position_;
    return result;
  }
  auto program = std::make_unique<RegexpProgram>();
  program->code.assign(static_cast<size_t>(size_), 0);
  // The buffer must not be resized from here on, since code_ points into it until finish() is
  // done.
  code_ = program->code.data();
  sizing_ = false;
  emit_ = 0;
  pass(&flags);  // cannot fail: the sizing pass parsed the same text
  finish(*program, flags);
  // With first_group 1, the pattern (a)(b) leaves the counter at 3.
  result.group_counter = groups_;
  result.program = std::move(program);
  return result;
}

}  // namespace

RegexpCompileResult compile_regexp(const char* pattern, const RegexpCompileOptions& options) {
  if (!pattern) {
    RegexpCompileResult result;
    result.error = "NULL argument";
    return result;
  }
  Compiler compiler(pattern, options);
  // Running out of memory leaves the object form as an exception, while the procedural form turns
  // it into an error result.
  if (options.object_form) return compiler.run();
  try {
    return compiler.run();
  } catch (const std::bad_alloc&) {
    RegexpCompileResult result;
    result.error = "out of space";
    return result;
  }
}
