/*
 * Holds the message texts of the style commands and turns a table and an index into the action,
 * cause and advice of a failure object. style_command_failure makes one object per table on first
 * use and stores the index in it; the text methods look the strings up whenever they are called.
 * The index is therefore shared state: asking for the same table again changes what an earlier
 * reference reports. Indexes are positions in the arrays below, so moving an entry changes the
 * message for callers that pass its number.
 */
#include "commands/style/style_command_failures.h"

#include <array>
#include <cstddef>

#include "libnvlocal/catch_frame.h"

namespace {

// The pointers refer to constant arrays that last as long as the program, and count is the length
// of both.
struct MessageTable {
  const char* action;
  const char* const* causes;
  const char* const* advice;
  size_t count;
};

// ---- set the character properties ----
constexpr const char* kSizeAdvice =
    "The value must be a number between 0 and 127 points or a relative number between -60 and +60 points.\n"
    "(Note: a relative value is relative to the current font size.)";
constexpr const char* kLineHeightAdvice =
    "The value must be one of\na number between 0 and 3.5 inches,\n"
    "a relative number between +0 and +3.5 inches (relative to current font size),\n"
    "a percentage of the font size between 0 and 500% or\none of Single, Double, Triple spacing, or Adopt Current.";
// Three entries per field, in the order value, units, range: 0 to 2 for the font size, 3 to 5 for
// the line height. The texts start in lower case and have no full stop because they are set into
// the middle of a sentence.
constexpr const char* kCharacterCauses[] = {
    "the font size value is incorrectly specified",  "the font size units are incorrectly specified",
    "the font size value is out of range",           "the line height value is incorrectly specified",
    "the line height units are incorrectly specified", "the line height value is out of range"};
constexpr const char* kCharacterAdvice[] = {
    kSizeAdvice,
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches and machine units (1/16 pixel.)",
    kSizeAdvice,
    kLineHeightAdvice,
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches, per cent and machine units (1/16 "
    "pixel.)",
    kLineHeightAdvice};

// ---- set the separation properties ----
constexpr const char* kDecimalAdvice = "The value must be a decimal number -- e.g. 12 or 10.5, etc.";
constexpr const char* kSpaceUnitAdvice =
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches, per cent (of line height) and machine "
    "units (1/16 pixel.)";
constexpr const char* kSpaceRangeAdvice =
    "Each top and bottom space value must be positive and less than 8 inches or a percent of the current line height "
    "between 0 and 500.";
// The same threes: 0 to 2 for the space above and 3 to 5 for the space below, so 4 is a wrong unit
// in the bottom space.
constexpr const char* kSeparationCauses[] = {
    "the top space value is incorrectly specified",    "the top space units are incorrectly specified",
    "the top space value is out of range",             "the bottom space value is incorrectly specified",
    "the bottom space units are incorrectly specified", "the bottom space value is out of range"};
constexpr const char* kSeparationAdvice[] = {kDecimalAdvice, kSpaceUnitAdvice, kSpaceRangeAdvice,
                                             kDecimalAdvice, kSpaceUnitAdvice, kSpaceRangeAdvice};

// ---- set the ruler properties ----
constexpr const char* kIndentUnitAdvice =
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches, percent and machine units (1/16 "
    "pixel.)";
constexpr const char* kIndentRangeAdvice =
    "An indent must be either a positive number between 0\" and 14\"\nor a relative number between -7\" and +7\", or "
    "Adopt Current.";
// An index is three times the indent's place (left 0, right 1, first 2, last 3) plus 0 for value,
// 1 for units or 2 for range. The first indent out of range is 3 * 2 + 2 = 8.
constexpr const char* kRulerCauses[] = {
    "the left indent's value is incorrectly specified",  "the left indent's units are incorrectly specified",
    "the left indent's value is out of range",           "the right indent's value is incorrectly specified",
    "the right indent's units are incorrectly specified", "the right indent's value is out of range",
    "the first indent's value is incorrectly specified", "the first indent's units are incorrectly specified",
    "the first indent's value is out of range",          "the last indent's value is incorrectly specified",
    "the last indent's units are incorrectly specified", "the last indent's value is out of range"};
constexpr const char* kRulerAdvice[] = {kIndentUnitAdvice, kIndentUnitAdvice, kIndentRangeAdvice,
                                        kIndentUnitAdvice, kIndentUnitAdvice, kIndentRangeAdvice,
                                        kIndentUnitAdvice, kIndentUnitAdvice, kIndentRangeAdvice,
                                        kIndentUnitAdvice, kIndentUnitAdvice, kIndentRangeAdvice};

// ---- set-properties ----
constexpr const char* kSetCauses[] = {"the space above value is out of range", "the space below value is out of range"};
constexpr const char* kSetAdviceText =
    "The value must be between 0 and 8 inches or a percent between 0 and 500 of the current line height.";
constexpr const char* kSetAdvice[] = {kSetAdviceText, kSetAdviceText};

// ---- set the global properties ----
constexpr const char* kMarginUnitAdvice =
    "Allowed units are pixels, points, picas, millimeters, centimeters, inches, and machine units (1/16 pixel.)";
// Not in threes: the value and units pairs come first (0 and 1 left, 2 and 3 right), then the
// ranges at 4 and 5 and the order of the margins at 6. read_margin relies on each units entry
// following its value entry.
constexpr const char* kGlobalCauses[] = {
    "the left margin value is incorrectly specified", "the left margin units are incorrectly specified",
    "the right margin value is incorrectly specified", "the right margin units are incorrectly specified",
    "the left margin is out of range",                "the right margin is out of range",
    "the right margin is less than the left margin"};
// The empty last entry has to stay, since table_of wants one advice for each cause.
constexpr const char* kGlobalAdvice[] = {
    kDecimalAdvice,
    kMarginUnitAdvice,
    kDecimalAdvice,
    kMarginUnitAdvice,
    "The left margin must be positive and less than the right margin.",
    "The right margin must be greater than the left margin and less than 4000 pixels (about 55.5 inches.)",
    ""};

// The arrays are taken by reference so that their lengths are deduced. A cause added without its
// advice then stops the build, where otherwise its index would run past the shorter array.
template <size_t N, size_t M>
constexpr MessageTable table_of(const char* action, const char* const (&causes)[N], const char* const (&advice)[M]) {
  static_assert(N == M, "one advice per cause");
  return {action, causes, advice, N};
}

const MessageTable& messages(StyleFailureTable table) {
  // The rows stand in the order of StyleFailureTable, whose value is the subscript: Global is 4
  // and picks the fifth row. A new enumerator needs a row here and a larger array both here and in
  // style_command_failure.
  static const std::array<MessageTable, 5> tables = {
      table_of("set the character properties", kCharacterCauses, kCharacterAdvice),
      table_of("set the separation properties", kSeparationCauses, kSeparationAdvice),
      table_of("set the ruler properties", kRulerCauses, kRulerAdvice),
      table_of("set the character or format properties", kSetCauses, kSetAdvice),
      table_of("set the global properties", kGlobalCauses, kGlobalAdvice),
  };
  return tables[static_cast<size_t>(table)];
}

const char* entry(const char* const* texts, size_t count, int index) {
  // An index outside the table gives an empty text and no read past the array. Global has 7
  // entries, so 6 is its last, while 7 and -1 both give the empty text.
  return index >= 0 && static_cast<size_t>(index) < count ? texts[index] : "";
}

}  // namespace

StyleCommandFailure::~StyleCommandFailure() = default;

const char* StyleCommandFailure::actionText() { return messages(table_).action; }

const char* StyleCommandFailure::causeText() {
  const MessageTable& m = messages(table_);
  return entry(m.causes, m.count, index_);
}

const char* StyleCommandFailure::adviceText() {
  const MessageTable& m = messages(table_);
  return entry(m.advice, m.count, index_);
}

StyleCommandFailure& style_command_failure(StyleFailureTable table, int index) {
  // The slots start out null, which marks a failure not made yet. An object made here is not
  // deleted here, so the reference handed out stays good for later calls.
  static std::array<StyleCommandFailure*, 5> made{};
  StyleCommandFailure*& failure = made[static_cast<size_t>(table)];
  if (!failure) {
    failure = new StyleCommandFailure(table);
    failure->markStatic();
  }
  // Set on every call, also for an object made earlier, which would otherwise still report its
  // previous problem.
  failure->setIndex(index);
  return *failure;
}

void raise_style_failure(StyleFailureTable table, int index) { raise_failure(&style_command_failure(table, index)); }
