/*
 * Searches a text for a compiled pattern by backtracking over a vector of frames instead of by
 * recursion. searchFrom picks the start positions and calls tryAt, which runs the nodes through
 * matchFrom. There advance follows the node chain, and after a mismatch resume rewinds the input
 * to the newest frame with something left to try. Group pointers other than those of group 0 are
 * written from the frames once the nodes have matched. valid must have returned true before a
 * search, since the search methods use the program unchecked.
 */
#include "libnvlocal/regexp_matcher.h"

#include <cstring>

#include "libnvlocal/word_tokenizer.h"

using namespace regexp_detail;

namespace {
long step_limit = 0;
}

void regexp_set_step_limit(long steps) { step_limit = steps; }

RegexpStepLimit::RegexpStepLimit(long steps) : saved_(step_limit) { step_limit = steps; }
RegexpStepLimit::~RegexpStepLimit() { step_limit = saved_; }

namespace regexp_detail {

unsigned char other_case(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  return c;
}

const char* find_char(const char* text, unsigned char c, bool ignore_case) {
  unsigned char other = ignore_case ? other_case(c) : c;
  if (other == c) return std::strchr(text, c);
  const char pair[3] = {static_cast<char>(c), static_cast<char>(other), 0};
  const char* hit = std::strpbrk(text, pair);
  return hit;
}

const char* find_text(const char* text, const char* run, bool ignore_case) {
  if (!ignore_case) return std::strstr(text, run);
  size_t length = std::strlen(run);
  for (const char* s = text; (s = find_char(s, static_cast<unsigned char>(*run), true)); ++s) {
    // find_char has already matched the first character, so comparing starts at the second. The
    // text's terminator differs from each character of the run, which stops the loop before it
    // reads past the end.
    size_t i = 1;
    while (i < length && (s[i] == run[i] ||
                          other_case(static_cast<unsigned char>(s[i])) ==
                              static_cast<unsigned char>(run[i])))
      ++i;
    if (i == length) return s;
  }
  return nullptr;
}

}  // namespace regexp_detail

RegexpMatcher::RegexpMatcher(RegexpProgram* program, const char* text,
                             const RegexpMatchOptions& options)
    : program_(program), text_(text), options_(options) {
  if (program_ && !program_->code.empty()) code_ = program_->code.data();
  // With a first character the program starts with a literal node: every
  // match starts with its whole run.
  if (code_ && program_->first_char && program_->code.size() > kLeadingOperand &&
      code_[kLeadingOperand - kNodeHeader] == kLiteral)
    prefix_ = reinterpret_cast<const char*>(code_ + kLeadingOperand);
}

bool RegexpMatcher::fail(const char* message) {
  if (!error_) error_ = message;
  return false;
}

bool RegexpMatcher::valid() {
  if (!program_ || !text_) return fail(options_.object_form ? "NULL argument" : "NULL parameter");
  if (!code_ || code_[0] != kMagic) return fail("corrupted program");
  return true;
}

bool RegexpMatcher::mayMatch() const {
  const char* must = program_->mustText();
  return !must || find_text(text_, must, options_.ignore_case);
}

const char* RegexpMatcher::nextCandidate(const char* from) const {
  if (prefix_ && prefix_[1]) return find_text(from, prefix_, options_.ignore_case);
  return find_char(from, program_->first_char, options_.ignore_case);
}

bool RegexpMatcher::searchFrom(const char* from) {
  if (program_->anchored) {
    if (from != text_) return false;
    if (options_.object_form && !options_.start_is_line_start) return false;
    return tryAt(from);
  }
  if (program_->first_char) {
    for (const char* s = from; (s = nextCandidate(s)); ++s) {
      if (tryAt(s)) return true;
      if (error_) return false;
    }
    return false;
  }
  const char* s = from;
  // The terminator is tried as well, since a pattern that can match nothing may succeed there,
  // even on an empty text. On "ab" the tries start at 0, 1 and 2.
  do {
    if (tryAt(s)) return true;
    if (error_) return false;
  } while (*s++ != '\0');
  return false;
}

bool RegexpMatcher::tryAt(const char* pos) {
  program_->clearMatch();
  if (options_.words && !options_.words->isWordStartAt(text_, pos)) return false;
  input_ = pos;
  attempt_ = pos;
  if (!matchFrom(1)) return false;
  program_->start[0] = pos;
  program_->end[0] = input_;
  return true;
}

int RegexpMatcher::next(int node) const {
  // The offset is relative to the node's first byte. Bytes 0x01 0x02 give 258, so a node at 10
  // leads to 268, while a back node at 300 leads to 42. Zero gives -1, which must be tested for
  // before it is used as an index.
  int offset = (code_[node + 1] << 8) | code_[node + 2];
  if (offset == 0) return -1;
  return code_[node] == kBack ? node - offset : node + offset;
}

bool RegexpMatcher::same(unsigned char a, unsigned char b) const {
  return a == b || (options_.ignore_case && other_case(a) == b);
}

bool RegexpMatcher::inSet(const unsigned char* set, unsigned char c) const {
  const char* chars = reinterpret_cast<const char*>(set);
  // Callers must rule out a zero c first: strchr also finds the terminator, so zero would count as
  // a member of every set.
  if (std::strchr(chars, c)) return true;
  unsigned char other = options_.ignore_case ? other_case(c) : c;
  return other != c && std::strchr(chars, other);
}

bool RegexpMatcher::literalAt(const unsigned char* run, const char* pos, long* length) const {
  long i = 0;
  for (; run[i] != 0; ++i)
    if (!same(static_cast<unsigned char>(pos[i]), run[i])) return false;
  *length = i;
  return true;
}

bool RegexpMatcher::lineStartAt(const char* pos) const {
  // Testing for the text's start first keeps pos[-1] inside the text. In multi-line mode the place
  // between CR and LF counts as both a line end and a line start.
  if (pos == text_) return !options_.object_form || options_.start_is_line_start;
  return options_.multi_line && (pos[-1] == '\n' || pos[-1] == '\r');
}

bool RegexpMatcher::lineEndAt(const char* pos) const {
  if (*pos == '\0') return !options_.object_form || options_.end_is_line_end;
  return options_.multi_line && (*pos == '\n' || *pos == '\r');
}

// How many characters in a row the single-character operand matches.
long RegexpMatcher::repeatCount(int node) const {
  const unsigned char* operand = code_ + node + kNodeHeader;
  const char* p = input_;
  switch (op_of(code_[node])) {
    case Op::Any:
      return static_cast<long>(std::strlen(p));
    case Op::Literal:
      while (*p && same(static_cast<unsigned char>(*p), operand[0])) ++p;
      break;
    case Op::AnyOf:
      while (*p && inSet(operand, static_cast<unsigned char>(*p))) ++p;
      break;
    case Op::NoneOf:
      while (*p && !inSet(operand, static_cast<unsigned char>(*p))) ++p;
      break;
    case Op::End:
    case Op::LineStart:
    case Op::LineEnd:
    case Op::Branch:
    case Op::Back:
    case Op::Empty:
    case Op::Star:
    case Op::Plus:
    case Op::Open:
    case Op::Close:
    case Op::Invalid:
      return 0;  // the compiler never repeats these
  }
  return p - input_;
}

// Runs the program from `node`.  A mismatch goes back to the newest choice
// with something left to try; a success records each group mark that no
// later mark of the same group recorded (the last pass through a looping
// group wins).
bool RegexpMatcher::matchFrom(int node) {
  frames_.clear();
  for (int scan = node;;) {
    switch (advance(scan)) {
      case Run::Matched:
        // Walking from newest to oldest and filling only null slots keeps the newest mark: with
        // start marks at 0 and 3 for one group, 3 is kept. This relies on tryAt having cleared the
        // slots.
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
          if (frame->kind == Frame::Group && !*frame->slot) *frame->slot = frame->save;
        return true;
      case Run::Error:
        return false;
      case Run::Mismatch:
        if (!resume(scan)) return false;
        break;
    }
  }
}

bool RegexpMatcher::push(const Frame& frame) {
  if (frames_.size() >= static_cast<size_t>(kMaxDepth)) return fail("regexp too deep");
  frames_.push_back(frame);
  return true;
}

// Takes the next choice of the newest frame that has one: its node in
// `scan` and its input restored.  False when none is left.
bool RegexpMatcher::resume(int& scan) {
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (frame.kind == Frame::Branch) {
      input_ = frame.save;
      // The frame moves on to the next alternative and stays, so a later mismatch can reach the
      // ones after it. When the last one has been tried, the frame is dropped and older frames get
      // their turn.
      int alternative = next(frame.node);
      if (alternative >= 0 && code_[alternative] == kBranch) {
        frame.node = alternative;
        scan = alternative + kNodeHeader;
        return true;
      }
    } else if (frame.kind == Frame::Repeat) {
      // The current count has already been tried, so it is lowered first. Counts whose next
      // character cannot begin the following literal are passed over without running a node.
      while (--frame.count >= frame.least) {
        input_ = frame.save + frame.count;
        if (frame.next_char == 0 || same(static_cast<unsigned char>(*input_), frame.next_char)) {
          scan = frame.node;
          return true;
        }
      }
    }
    // Group marks made after the choice are dropped on the way down, so an abandoned path leaves
    // no group positions behind.
    frames_.pop_back();
  }
  return false;
}

// Runs the chain from `scan` until it matches, mismatches or meets an
// error; choices and group marks go on the frame stack.
RegexpMatcher::Run RegexpMatcher::advance(int& scan) {
  while (scan >= 0) {
    // steps_ is not reset between tries, so the limit covers the whole search: with a limit of 5
    // the sixth node fails.
    if (step_limit > 0 && ++steps_ > step_limit) {
      fail("regexp too slow");
      return Run::Error;
    }
    int after = next(scan);
    const unsigned char* operand = code_ + scan + kNodeHeader;
    unsigned char c = static_cast<unsigned char>(*input_);
    switch (op_of(code_[scan])) {
      case Op::LineStart:
        if (!lineStartAt(input_)) return Run::Mismatch;
        break;
      case Op::LineEnd:
        if (!lineEndAt(input_)) return Run::Mismatch;
        break;
      case Op::Any:
        if (c == 0) return Run::Mismatch;
        ++input_;
        break;
      case Op::AnyOf:
        if (c == 0 || !inSet(operand, c)) return Run::Mismatch;
        ++input_;
        break;
      case Op::NoneOf:
        if (c == 0 || inSet(operand, c)) return Run::Mismatch;
        ++input_;
        break;
      case Op::Literal: {
        long length;
        if (!literalAt(operand, input_, &length)) return Run::Mismatch;
        input_ += length;
        break;
      }
      case Op::Empty:
      case Op::Back:
        break;
      case Op::Open:
      case Op::Close: {
        bool open = op_of(code_[scan]) == Op::Open;
        // Opcode 23 opens group 3 and 33 closes it. The slot itself is not written here, because
        // this path may still be abandoned.
        int group = code_[scan] - (open ? kOpenBase : kCloseBase);
        Frame mark{Frame::Group};
        mark.save = input_;
        mark.slot = open ? &program_->start[group] : &program_->end[group];
        if (!push(mark)) return Run::Error;
        break;
      }
      case Op::Branch: {
        // Without another branch next, there is no alternative to come back to, so no frame is
        // spent on it.
        if (after < 0 || code_[after] != kBranch) {
          after = scan + kNodeHeader;  // no choice: go into the operand
          break;
        }
        Frame choice{Frame::Branch};
        choice.node = scan;
        choice.save = input_;
        if (!push(choice)) return Run::Error;
        after = scan + kNodeHeader;
        break;
      }
      case Op::Star:
      case Op::Plus: {
        Frame repeat{Frame::Repeat};
        // A following literal lets a count be rejected by looking at one character; zero means
        // that no count can be ruled out this way.
        if (after >= 0 && code_[after] == kLiteral) repeat.next_char = code_[after + kNodeHeader];
        repeat.node = after;
        repeat.save = input_;
        repeat.least = op_of(code_[scan]) == Op::Star ? 0 : 1;
        // The most characters first; the frame tries fewer on a mismatch.
        repeat.count = repeatCount(scan + kNodeHeader);
        // With a star over "a" followed by the literal "ab" on the text "aaab", the count starts
        // at 3, where the next character is "b", then drops to 2, where it is "a", and the frame
        // is pushed with 2.
        for (; repeat.count >= repeat.least; --repeat.count) {
          input_ = repeat.save + repeat.count;
          if (repeat.next_char == 0 || same(static_cast<unsigned char>(*input_), repeat.next_char)) break;
        }
        if (repeat.count < repeat.least) return Run::Mismatch;
        if (!push(repeat)) return Run::Error;
        break;
      }
      case Op::End:
        // A match ending inside a word is a mismatch, not an error, so shorter repeats and other
        // alternatives still get tried. An empty match has no last character to check.
        if (options_.words && input_ > attempt_ &&
            !options_.words->isWordEndAt(text_, input_ - 1))
          return Run::Mismatch;
        return Run::Matched;
      case Op::Invalid:
        fail("memory corruption");
        return Run::Error;
    }
    scan = after;
  }
  // Reached when the chain runs out of next nodes without meeting an end node.
  fail("corrupted pointers");
  return Run::Error;
}
