/*
 * Supplies the texts of the failure that a Display Options dialog raises when a field cannot be
 * read. An index picks one row of a message table, and the cause and advice are looked up in it
 * only when they are asked for. A single failure object serves the whole program, so its texts
 * follow the index that was set last. Raising therefore sets the index first and then hands the
 * shared object on.
 */
#include "gui/style_dialogs/display_options_failure.h"

#include "libnvlocal/catch_frame.h"

namespace {

// Shared by the bad-number and out-of-range rows of the font size (0 and 2), so it has to state
// both the number format and the limits.
constexpr const char* kSizeAdvice =
    "The value must be a number between 0 and 127 points or a relative number between -60 and +60 points.\n"
    "(Note: a relative value is relative to the current font size.)";
constexpr const char* kSizeUnitAdvice =
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches and machine units (1/16 pixel.)";
constexpr const char* kLineHeightAdvice =
    "The value must be one of\na number between 0 and 3.5 inches,\n"
    "a relative number between +0 and +3.5 inches (relative to current font size),\n"
    "a percentage of the font size between 0 and 500% or\none of Single, Double, Triple spacing, or Adopt Current.";
constexpr const char* kLineHeightUnitAdvice =
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches, per cent and machine units (1/16 "
    "pixel.)";
constexpr const char* kPositiveAdvice = "The value must be a positive decimal number.";
constexpr const char* kLengthUnitAdvice =
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches, and machine units (1/16 pixel.)";
constexpr const char* kRightMarginAdvice = "The value must be a positive decimal number and less than 4000 pixels.";
// Used only by the out-of-range rows of the three indents (15, 18 and 21); their bad-number rows
// use kPositiveAdvice.
constexpr const char* kIndentRangeAdvice =
    "An indent must be either a positive number between 0\" and 14\"\nor a relative number between -7\" and +7\", or "
    "Adopt Current.";
// The spaces have no out-of-range row, so each takes two indexes (22 and 23, 24 and 25) where the
// other fields take at least three.
constexpr const char* kSpaceAdvice = "The value must be a decimal number -- e.g. 12 or 10.5";
constexpr const char* kSpaceUnitAdvice =
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches, percentage (of line height) and "
    "machine units (1/16 pixel.)";

// One row of the table below, whose position is its failure index. A bad unit must directly follow
// its bad number, because readLength takes only the first index: 13 for the left indent's number
// means 14 for its unit. A new row goes in with a matching change of kCount; a row short would
// leave null texts at the end, and a row too many does not compile.
struct Message {
  const char* cause;
  const char* advice;
};

// One line per index.
constexpr Message kMessages[DisplayOptionsFailure::kCount] = {
    {"the font size value is incorrectly specified", kSizeAdvice},                  // 0
    {"the font size units are incorrectly specified", kSizeUnitAdvice},             // 1
    {"the font size value is out of range", kSizeAdvice},                           // 2
    {"the line height value is incorrectly specified", kLineHeightAdvice},          // 3
    {"the line height units are incorrectly specified", kLineHeightUnitAdvice},     // 4
    {"the line height value is out of range", kLineHeightAdvice},                   // 5
    {"the left margin's value is incorrectly specified", kPositiveAdvice},          // 6
    {"the left margin's units are incorrectly specified", kLengthUnitAdvice},       // 7
    {"the left margin's value is out of range", kPositiveAdvice},                   // 8
    {"the right margin's value is incorrectly specified", kRightMarginAdvice},      // 9
    {"the right margin's units are incorrectly specified", kLengthUnitAdvice},      // 10
    {"the right margin's value is out of range", kRightMarginAdvice},               // 11
    {"the right margin is less than the left margin",
     "The right margin must be greater than the left margin."},                     // 12
    {"the left indent's value is incorrectly specified", kPositiveAdvice},          // 13
    {"the left indent's units are incorrectly specified", kLengthUnitAdvice},       // 14
    {"the left indent's value is out of range", kIndentRangeAdvice},                // 15
    {"the right indent's value is incorrectly specified", kPositiveAdvice},         // 16
    {"the right indent's units are incorrectly specified", kLengthUnitAdvice},      // 17
    {"the right indent's value is out of range", kIndentRangeAdvice},               // 18
    {"the first indent's value is incorrectly specified", kPositiveAdvice},         // 19
    {"the first indent's units are incorrectly specified", kLengthUnitAdvice},      // 20
    {"the first indent's value is out of range", kIndentRangeAdvice},               // 21
    {"the space above value is incorrectly specified", kSpaceAdvice},               // 22
    {"the space above units are incorrectly specified", kSpaceUnitAdvice},          // 23
    {"the space below value is incorrectly specified", kSpaceAdvice},               // 24
    {"the space below units are incorrectly specified", kSpaceUnitAdvice},          // 25
};

// Answers null outside the table: 25 gives the last row, while 26 and -1 give none.
const Message* message(int index) {
  return index >= 0 && index < DisplayOptionsFailure::kCount ? &kMessages[index] : nullptr;
}

}  // namespace

DisplayOptionsFailure::~DisplayOptionsFailure() = default;

const char* DisplayOptionsFailure::actionText() { return "set the character or format properties"; }

// An index outside the table yields an empty text, never a null pointer.
const char* DisplayOptionsFailure::causeText() {
  const Message* m = message(index_);
  return m ? m->cause : "";
}

const char* DisplayOptionsFailure::adviceText() {
  const Message* m = message(index_);
  return m ? m->advice : "";
}

// The object is made on the first call and reused by later ones, so each call changes what earlier
// references show: after a call with 0 and then one with 5, both references describe the line
// height range.
DisplayOptionsFailure& display_options_failure(int index) {
  static DisplayOptionsFailure* failure = [] {
    auto* made = new DisplayOptionsFailure();
    made->markStatic();
    return made;
  }();
  failure->setIndex(index);
  return *failure;
}

void raise_display_options_failure(int index) { raise_failure(&display_options_failure(index)); }
