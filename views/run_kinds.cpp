/*
 * Maps between pixels, character indexes and hit codes for text and tag runs. Plain text is
 * measured by character, while other kinds of PlainTextRun fall back to TextRun's single-place
 * rules.
 */
#include "views/run_kinds.h"

// Generated text takes one index however long it is, so five generated characters at start 8 end
// at 9.
int32_t PlainTextRun::endIndex() { return kind == kPlainText ? start + length() : start + 1; }

int32_t PlainTextRun::hitCode(int32_t) {
  if (kind == kGeneratedText) {
    switch (affix) {
      case kPrefix:
        return kHitPrefix;
      case kSuffix:
        return kHitSuffix;
      case kNoAffix:
        break;
    }
  }
  return kHitText;
}

int32_t PlainTextRun::indexAtX(int32_t x) {
  if (kind != kPlainText) return TextRun::indexAtX(x);
  bool nearer = false;
  int32_t rest = 0;
  return start + fit(x, nearer, rest);
}

int32_t PlainTextRun::xOfIndex(int32_t index) {
  if (kind != kPlainText) return TextRun::xOfIndex(index);
  // At or past the end the stored width serves, without measuring again.
  if (index - start >= length()) return width;
  return widthOfChars(index - start);
}

int32_t StartTagRun::hitCode(int32_t x) {
  // Near either end a click counts as a text position beside the tag.
  if (x < 6 || width - x <= 12) return kHitText;
  switch (tagKind) {
    case TagKind::kElement:
      return kHitElementStart;
    case TagKind::kComment:
      return kHitCommentStart;
    case TagKind::kProcessing:
      return kHitPiStart;
    case TagKind::kMarkedSection:
      return kHitMarkedStart;
  }
  return kHitText;
}

int32_t EndTagRun::hitCode(int32_t x) {
  // The wider margin is on the left here: at width 40, x from 13 to 34 hits the tag.
  if (x < 13 || width - x <= 5) return kHitText;
  switch (tagKind) {
    case TagKind::kElement:
      return kHitElementEnd;
    case TagKind::kComment:
      return kHitCommentEnd;
    case TagKind::kProcessing:
      return kHitPiEnd;
    case TagKind::kMarkedSection:
      return kHitMarkedEnd;
  }
  return kHitText;
}
