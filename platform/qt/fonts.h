// Fonts: creation from a LOGFONT, enumeration, metrics and measures, and
// the pinned family behind every Windows face.
//
// DejaVu Sans (regular, bold, oblique, bold oblique) is loaded from the
// files of fonts-dejavu-core into Qt's font database, and the Windows faces
// "MS Sans Serif", "Helv", "helvetica", "Arial" and "System" (in any case)
// stand for it; so do empty and unknown faces when a font is created.  A
// face counts as found by enum_font_families only when Qt lists the family
// or it is one of those aliases, never through fontconfig's substitution.
//
// Measures are integer: each code page 1252 byte has one advance (its
// character's advance in the font, rounded), kerning and ligatures play no
// part, and a string's extent is the sum of its bytes' advances.  Text is
// drawn glyph by glyph at the positions that sum gives, so the picture
// matches the measure.  The five bytes code page 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) measure and draw as "?".
//
// Heights are in the DC's logical units; screen and memory DCs have 96
// pixels per inch in both directions, so a 10-point font (height -13) is 13
// pixels high.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr int LF_FACESIZE = 32;

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// TEXTMETRIC::tmPitchAndFamily bits (TMPF_FIXED_PITCH set means variable).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// Font types given to the enumeration procedure.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

struct LOGFONT {
  int lfHeight = 0;  // < 0: character height; > 0: cell height; 0: default
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = ANSI_CHARSET;
  BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
  BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
  BYTE lfQuality = DEFAULT_QUALITY;
  BYTE lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  char lfFaceName[LF_FACESIZE] = {};  // code page 1252, NUL-terminated
};

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  int tmOverhang = 0;
  int tmDigitizedAspectX = 0;
  int tmDigitizedAspectY = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};

// Called once per face (all families) or per style (one family); a 0
// answer stops the enumeration, which then answers it.
using FONTENUMPROC = int (*)(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD font_type, LPARAM data);

HFONT create_font_indirect(const LOGFONT& font);
int get_object(HFONT font, LOGFONT& out);

// face null or empty: every family once, unmeasured (each with its own
// pitch and the pinned family's cell: measuring a family loads its file);
// otherwise the styles of that family, measured.  Answers the last value the procedure answered, or 0 when it was
// never called.
int enum_font_families(HDC dc, const char* face, FONTENUMPROC proc, LPARAM data);

// The metrics, widths and extents of the DC's selected font, in logical
// units.  Each answers FALSE for a stale DC.
BOOL get_text_metrics(HDC dc, TEXTMETRIC& out);
// One width per byte from first to last (at most 256 entries).
BOOL get_char_width(HDC dc, UINT first, UINT last, int* widths);
BOOL get_text_extent_point(HDC dc, const char* text, int count, SIZE& out);

}  // namespace win
