// FontCache: the program's one source of fonts and text measures for
// layout and drawing.
//
// Layout selects a font by its key (face index, size in points, quality,
// style flags) and then measures with it.  The cache keeps at most 15
// fonts: a request equal to an entry's key reuses that entry; any other
// takes the first free entry, else replaces the entry with the smallest
// use stamp that is not the current one.  Each entry keeps its text
// metrics and the widths of the codes 0..127, each measured on first use;
// other codes are measured every time.
//
// Invariants:
//  - the font selected into the measuring context is the current entry's
//    font, or the stock system font when the current entry is -1;
//  - an entry is in use exactly when it owns a font; its width table holds
//    only widths measured with that font on this context (0: not yet);
//  - every selection gives the selected entry the next use stamp, so the
//    current entry holds the largest one.  Stamps are 64-bit and never
//    wrap, so the order of use is always exact.
//
// Faces: a name table from face name (any letter case) to face index,
// filled by asking the platform for font families.  Each face keeps the
// description the platform reported for it (family, weight, italic,
// underline, strike-out, character set, pitch and family), in memory only.
// Faces are only ever added, so an index stays valid for the cache's life;
// index -1 is the stock system font, named "System".  Entries keep face
// indexes, never pointers to names, since the table's strings move as it
// grows.
//
// Making a font: the face's description (an index that names no face uses
// face 0's, and with no face at all the stock font stands in), with the
// height -MulDiv(size, vertical pixels per inch, 72), or -size on an
// MM_ANISOTROPIC context (a print context, one unit per point); weight 700
// with style bit 0 else 400; italic, underline and strike-out from bits 1,
// 2 and 14; proof quality for quality 1, draft otherwise.
//
// Text is code page 1252 bytes.  The platform measures a text as the sum
// of its bytes' advances (no kerning), so textWidth of a text equals the
// sum of charWidth over its bytes, which word wrap relies on.
//
// The default face is the first face found under the setting
// `default_font_name` ("helvetica"), else under "Helv"; a name counts only
// when the platform lists the family or knows it as one of its aliases,
// never by a substitution guess.  When neither is found the default face
// is -1 and the stock system font is used.  `default_font_size` (12, 6 to
// 32767) is the default size.  Both are read when the cache is made.
//
// The first cache made becomes the program-wide one (font_cache()) and the
// styles layer's StyleFonts answerer, until it is destroyed.  The
// application makes it on the screen's context; tests and tools make it on
// a platform memory context.
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/name_hash_table.h"
#include "libnvlocal/script_obj.h"
#include "platform/qt/fonts.h"
#include "platform/qt/win_types.h"
#include "styles/style_fonts.h"

// What the platform reported for one face.
struct FontFaceDescription {
  char family[win::LF_FACESIZE] = {};
  int weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t pitchAndFamily = 0;
};

// Face name to face index, each face with its description.
class FontFaceTable : public NameHashTable {
 public:
  FontFaceTable();
  // The face's description; false when the index names no face.
  bool description(int face, FontFaceDescription& out) const;
  // Adds the face unless its name is known (a known face keeps its
  // description); answers its index, or kNone when it cannot be stored.
  uint16_t add(const char* name, const FontFaceDescription& description);
};

// The platform's family enumeration (win::enum_font_families).  Tests put
// one in its place to stand for a machine without the faces asked for.
using FontFamilyEnumerator = int (*)(win::HDC dc, const char* face, win::FONTENUMPROC proc, win::LPARAM data);
// Installs an enumerator (null: the platform's) and answers the one before.
FontFamilyEnumerator set_font_family_enumerator(FontFamilyEnumerator enumerator);

class FontCache : public ScriptObj, public StyleFonts {
 public:
  static constexpr int kEntryCount = 15;
  static constexpr int kWidthTableSize = 128;

  struct Entry {
    int face = 0;
    int size = 0;
    int quality = 0;
    unsigned flags = 0;
    uint64_t stamp = 0;
    win::HFONT font;  // null: the entry is free
    win::TEXTMETRIC metrics;
    int widths[kWidthTableSize] = {};
  };

  // Measures on a memory context made like `like` (null: like the screen).
  explicit FontCache(win::HDC like);
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() override;

  // Makes the font of this key current, reusing or replacing an entry.
  virtual void selectFont(int face, int size, int quality, unsigned flags);
  // The current entry's key; with none current the default face and size,
  // quality 1 and no flags.
  virtual void currentFont(int& face, int& size, int& quality, unsigned& flags);
  // The width of `length` bytes of text in the current font.
  virtual int textWidth(const char* text, int length);
  // The extent of the one character minus the font's overhang.
  virtual int measureCharWidth(unsigned char c);
  // The index of the entry in use with this key, or -1.
  virtual int findEntry(int face, int size, int quality, unsigned flags);
  // The entry a new font goes into: the first free one, else the one with
  // the smallest stamp that is not current (the first on ties).
  virtual int chooseEntry();
  // Frees every entry and selects the stock font; the use counter restarts.
  virtual void releaseAll();
  // Measuring and selecting go on on `dc` (which the caller keeps; null:
  // the cache's own context again).  Widths and font heights belong to a
  // context, so the entries are released and the current font is made
  // anew on `dc`.
  virtual void setDeviceContext(win::HDC dc);
  // Deletes the entry's font and frees the entry.
  virtual void deleteEntryFont(int index);

  // The width of one character in the current font; codes below 128 of a
  // current entry come from its width table.
  int charWidth(unsigned char c);
  // The current entry's 128 widths (0: not measured yet); null with none.
  const int* widthTable() const;
  // The current entry's metrics; with none current the default font is
  // selected first, or, without a default face, the stock font's metrics.
  const win::TEXTMETRIC& metrics();
  int ascent();
  int descent();
  // The current entry's font; with none current the default font is
  // selected first when there is a default face, else the stock font.
  win::HFONT currentFontHandle();
  void selectDefaultFont();

  // The face name followed by the style letters: `style` becomes "b", "i"
  // or "bi" for bold and italic, "p" for no flags at all, and "" when only
  // other flags are set.  Answers the face name (null for an unknown face).
  const char* faceNameAndStyle(int face, unsigned flags, std::string& style);
  // Adds the faces the context reports under `name` (null: every family)
  // to the face table; answers how many reports name a face now known.
  int enumerateFonts(const char* name);

  // StyleFonts.
  int faceCount() override;
  const char* faceName(int index) override;
  uint16_t faceIndex(const char* name) override;
  int defaultFace() override;
  // Face -1: `default_font_size` + 2; otherwise the font is selected and
  // the answer is ascent + descent + external leading.
  int lineHeight(int face, int size, int quality, unsigned flags) override;
  // The font is selected and its descent answered.
  int descent(int face, int size, int quality, unsigned flags) override;
  // 72 by 72 on an MM_ANISOTROPIC context (printing), else the context's
  // pixels per inch.
  DeviceResolution deviceResolution() override;

  int currentEntry() const { return current_; }
  const Entry& entry(int index) const { return entries_[index]; }
  win::HDC deviceContext() const { return dc_; }
  int defaultFontSize() const { return default_size_; }

 protected:
  // Only for tests that need a state selections never reach.
  Entry& mutableEntry(int index) { return entries_[index]; }

 private:
  int newEntry(int face, int size, int quality, unsigned flags);
  void selectIntoContext();
  void findDefaultFace(const std::string& name);
  int gatherFaces(const char* name, int& first);
  const win::TEXTMETRIC& selectedMetrics() const;

  FontFaceTable faces_;
  int current_ = -1;
  uint64_t use_counter_ = 0;
  Entry entries_[kEntryCount];
  win::HDC own_dc_;
  win::HDC dc_;
  int default_face_ = -1;
  win::TEXTMETRIC system_metrics_;
  int default_size_ = 12;
  StyleFonts* replaced_fonts_ = nullptr;
  bool installed_ = false;
};

// The program-wide cache, or null before one is made.
FontCache* font_cache();
