/*
 * Turns LOGFONTs into Qt fonts and answers the enumeration and measuring calls. A font object
 * keeps its LOGFONT and a cache of realized fonts by device height. dc_font takes the DC's font,
 * converts its height to device pixels and lets realize find or build the entry, whose tables then
 * serve metrics, widths and extents; these are converted back to logical units unless the mapping
 * is the identity. Enumeration builds temporary Qt fonts and leaves the cache alone. The pinned
 * files should be installed before any font is made, or Qt may substitute another family for the
 * pinned name.
 */
#include "platform/qt/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "libnvlocal/cp1252.h"
#include "platform/qt/dc_state.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/realized_font.h"
#include "platform/qt/text_convert.h"

namespace win {
namespace detail {

// Defaulted here, where realized_font.h is included, because destroying the cache needs the full
// RealizedFont type.
FontData::FontData() = default;
FontData::FontData(FontData&&) noexcept = default;
FontData& FontData::operator=(FontData&&) noexcept = default;
FontData::~FontData() = default;

namespace {

const QString kPinnedFamily = QStringLiteral("DejaVu Sans");
const char* const kPinnedFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                    "DejaVuSans-BoldOblique.ttf"};
const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                    "/usr/share/fonts/TTF/"};
// The Windows faces that stand for the pinned family.
const char* const kAliases[] = {"MS Sans Serif", "Helv", "helvetica", "Arial", "System"};

// The default character height when a LOGFONT gives none, and the largest
// height a font is made at (larger requests are cut to it).
constexpr int kDefaultPixelHeight = 13;
constexpr int kMaxPixelHeight = 2048;

bool& pinned_loaded() {
  static bool loaded = false;
  return loaded;
}

// Folds only the ASCII letters, independent of the locale; accented bytes must match exactly. The
// last comparison is true only when both names end together, so "Arial" does not match "Arial
// Black".
bool same_face(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

bool is_alias(const char* face) {
  return std::any_of(std::begin(kAliases), std::end(kAliases), [&](const char* a) { return same_face(face, a); });
}

// strnlen bounds the read, so a name that fills the whole array without a NUL is not read past its
// end.
std::string face_text(const LOGFONT& lf) { return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)); }

// The Qt family Qt lists under this name (any case), or an empty string.
QString listed_family(const std::string& face) {
  QString name = cp1252_to_qstring(face);
  const QStringList families = QFontDatabase::families();
  for (const QString& f : families)
    if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
  return QString();
}

// Aliases are tested before the font database, so "Arial" gives the pinned family even on a system
// that has a real Arial.
QString family_for(const std::string& face) {
  if (face.empty() || is_alias(face.c_str())) return kPinnedFamily;
  QString listed = listed_family(face);
  return listed.isEmpty() ? kPinnedFamily : listed;
}

// Weights are reduced to two: 500 is drawn normal, 600 bold. Kerning is off so that advances can
// simply be summed, and merging is off so that glyphs are not borrowed from another font.
// Underline and strikeout are not set on the font; realize records where those lines go.
QFont make_qfont(const LOGFONT& lf, int pixel_size) {
  QFont font(family_for(face_text(lf)));
  font.setPixelSize(std::max(1, pixel_size));
  font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(lf.lfItalic != 0);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  auto strategy = QFont::NoSubpixelAntialias | QFont::NoFontMerging;
  if (lf.lfQuality == NONANTIALIASED_QUALITY) strategy |= QFont::NoAntialias;
  font.setStyleStrategy(QFont::StyleStrategy(int(strategy)));
  return font;
}

// The pixel size whose cell (ascent + descent) is the largest not above h.
int pixel_size_for_cell(const LOGFONT& lf, int h) {
  auto cell = [&](int p) {
    QFontMetrics fm(make_qfont(lf, p));
    return fm.ascent() + fm.descent();
  };
  // The cell grows roughly in proportion to the pixel size, which gives the first guess: for h =
  // 16 and a cell of 19 at that size, 256 / 19 = 13. The two loops then step down or up to the
  // exact fit. h * h cannot overflow, since realize cuts h to 2048.
  int p = std::max(1, h * h / std::max(1, cell(h)));
  while (p > 1 && cell(p) > h) --p;
  while (cell(p + 1) <= h) ++p;
  return p;
}

}  // namespace

char16_t display_char(unsigned char byte) {
  switch (byte) {
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
      return u'?';
    default:
      return static_cast<char16_t>(cp1252_to_unicode(byte));
  }
}

// The text metrics of a font of a pixel size; the widest character as
// given (the width tables know it, the font's tables estimate it).
TEXTMETRIC text_metrics(const LOGFONT& lf, const QFont& font, int pixel_size, int max_width) {
  QFontMetrics fm(font);
  TEXTMETRIC tm{};
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The part of the cell beyond the character height: a 16-pixel cell at pixel size 13 has 3.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - pixel_size);
  tm.tmExternalLeading = std::max(0, fm.leading());
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = max_width;
  // Reports the weight make_qfont really chose, by the same threshold, not the one asked for.
  tm.tmWeight = lf.lfWeight >= 600 ? FW_BOLD : FW_NORMAL;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  bool fixed = QFontInfo(font).fixedPitch();
  tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                          (fixed ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
  return tm;
}

// Measuring 256 characters is costly, so it is done once per height and kept in the font object.
// The height alone is the key, so the LOGFONT must not change once an entry exists. Entries are
// held by pointer, and the returned reference survives later insertions.
const RealizedFont& realize(FontData& data, int device_height) {
  // Clamping before the lookup lets oversized requests share one entry: 3000 and 5000 both become
  // 2048.
  device_height = std::clamp(device_height, -kMaxPixelHeight, kMaxPixelHeight);
  auto found = data.realized.find(device_height);
  if (found != data.realized.end()) return *found->second;
  const LOGFONT& lf = data.logfont;
  // A height of -13 is used directly as 13 pixels, +16 finds the largest size whose cell fits in
  // 16, and 0 takes the default.
  int pixel_size = device_height < 0   ? -device_height
                   : device_height > 0 ? pixel_size_for_cell(lf, device_height)
                                       : kDefaultPixelHeight;
  auto r = std::make_unique<RealizedFont>();
  r->font = make_qfont(lf, pixel_size);
  // Glyph indexes mean something only for the font they came from, so the raw font is kept beside
  // them.
  r->raw = QRawFont::fromFont(r->font);
  QFontMetricsF fmf(r->font);
  int max_width = 0;
  for (int b = 0; b < 256; ++b) {
    QChar c(display_char(static_cast<unsigned char>(b)));
    QList<quint32> glyph = r->raw.glyphIndexesForString(QString(c));
    // A character that yields no glyph is stored as 0, the index of the font's missing-glyph
    // shape.
    r->glyphs[static_cast<size_t>(b)] = glyph.isEmpty() ? 0 : glyph.front();
    // Each advance is rounded on its own, so ten characters of 7.6 pixels measure 80, not 76.
    int w = qRound(fmf.horizontalAdvance(c));
    r->widths[static_cast<size_t>(b)] = w;
    // Control bytes get a width but do not count for the maximum, in line with tmFirstChar.
    if (b >= 0x20) max_width = std::max(max_width, w);
  }
  r->metrics = text_metrics(lf, r->font, pixel_size, max_width);
  QFontMetrics fm(r->font);
  r->underline_offset = fm.underlinePos();
  r->strike_offset = fm.strikeOutPos();
  // Small sizes can report a line thinner than a pixel; at least one is kept so that it stays
  // visible.
  r->line_width = std::max(1, fm.lineWidth());
  return *data.realized.emplace(device_height, std::move(r)).first->second;
}

// Does nothing once the four files have loaded; after a failure the next call goes through the
// whole list again. For each file the first folder where it can be opened decides, and a failure
// is reported without stopping the rest.
void install_pinned_fonts() {
  if (pinned_loaded()) return;
  bool all = true;
  for (const char* file : kPinnedFiles) {
    bool loaded = false;
    for (const char* folder : kFontFolders) {
      std::string path = std::string(folder) + file;
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        loaded = QFontDatabase::addApplicationFont(QString::fromStdString(path)) >= 0;
        break;
      }
    }
    if (!loaded) {
      std::fprintf(stderr, "qvapp4: cannot load the font file %s; install the Debian package fonts-dejavu-core\n",
                   file);
      all = false;
    }
  }
  pinned_loaded() = all;
}

bool pinned_fonts_installed() { return pinned_loaded(); }

}  // namespace detail

using namespace detail;

HFONT create_font_indirect(const LOGFONT& font) {
  FontData data;
  data.logfont = font;
  // Cuts the face name to 31 bytes, so later readers can rely on the terminator.
  data.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
  // The replacement is stored, so get_object reports 400 for a font created with FW_DONTCARE.
  data.logfont.lfWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
  return add_object<HFONT>(std::move(data));
}

int get_object(HFONT font, LOGFONT& out) {
  FontData* f = font_of(font);
  if (!f) return 0;
  out = f->logfont;
  return static_cast<int>(sizeof(LOGFONT));
}

// A DC whose font handle no longer resolves falls back to the default font. The result belongs to
// the font object's cache, so the caller must not free it or keep it beyond the font.
const RealizedFont* detail::dc_font(DeviceContext& d) {
  FontData* f = font_of(d.state.font);
  if (!f) f = font_of(default_font());
  // Keeps the abs and the negation below from overflowing, as they would for INT_MIN.
  int h = std::clamp(f->logfont.lfHeight, -(1 << 28), 1 << 28);
  if (!is_identity_mapping(d.state) && h != 0) {
    // Only the magnitude is converted; the sign is put back because it tells character height from
    // cell height. Under a mapping that doubles sizes, -13 becomes -26. The minimum of 1 stops a
    // tiny height from becoming 0, which would ask for the default size.
    int dh = std::abs(to_device_dy(d.state, std::abs(h)));
    h = h < 0 ? -std::max(1, dh) : std::max(1, dh);
  }
  return &realize(*f, h);
}

namespace {

LOGFONT enumerated_logfont(const std::string& face, int weight, bool italic, const TEXTMETRIC& tm) {
  LOGFONT lf;
  // Positive, hence a cell height: a font created from this LOGFONT is fitted to the cell reported
  // here.
  lf.lfHeight = tm.tmHeight;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = static_cast<BYTE>((tm.tmPitchAndFamily & TMPF_FIXED_PITCH ? VARIABLE_PITCH : FIXED_PITCH) |
                                          (tm.tmPitchAndFamily & 0xF0));
  // Copies at most 31 bytes; the array starts zeroed, so a longer name is cut but still
  // terminated.
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return lf;
}

LOGFONT asked_font(const std::string& face, int weight, bool italic) {
  LOGFONT asked;
  std::strncpy(asked.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  asked.lfWeight = weight;
  asked.lfItalic = italic ? 1 : 0;
  return asked;
}

int report_metrics(const std::string& face, int weight, bool italic, const TEXTMETRIC& tm, FONTENUMPROC proc,
                   LPARAM data) {
  // The procedure gets a pointer to this local, so it must copy what it wants to keep.
  LOGFONT lf = enumerated_logfont(face, weight, italic, tm);
  return proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
}

// Reports one face and style; answers what the procedure answered.  The
// metrics come from the font's own tables: measuring each character of
// every face on the system would cost the program's start a tenth of a
// second, and what enumerates wants is the face's name, pitch and cell.
int report(const std::string& face, int weight, bool italic, FONTENUMPROC proc, LPARAM data) {
  LOGFONT asked = asked_font(face, weight, italic);
  QFont font = make_qfont(asked, kDefaultPixelHeight);
  const TEXTMETRIC tm = text_metrics(asked, font, kDefaultPixelHeight, QFontMetrics(font).maxWidth());
  return report_metrics(face, weight, italic, tm, proc, data);
}

// The listing of every family measures no family: measuring one loads its
// font file, and a system holds hundreds.  Each family is reported with
// the cell of the pinned family's default font and its own pitch, which
// the font database knows without loading it; the styles of one family
// are measured (enum_font_families with a face).
int report_unmeasured(const std::string& face, const TEXTMETRIC& pinned, FONTENUMPROC proc, LPARAM data) {
  TEXTMETRIC tm = pinned;
  // Qt may not list an alias such as "Helv", so its pitch is looked up under the pinned family.
  QString family = is_alias(face.c_str()) ? kPinnedFamily : cp1252_to_qstring(face);
  bool fixed = QFontDatabase::isFixedPitch(family);
  tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                          (fixed ? FF_MODERN : FF_SWISS));
  return report_metrics(face, FW_NORMAL, false, tm, proc, data);
}

}  // namespace

int enum_font_families(HDC dc, const char* face, FONTENUMPROC proc, LPARAM data) {
  if (!dc_of(dc) || !proc) return 0;
  int answer = 0;
  if (!face || !*face) {
    std::vector<std::string> faces;
    for (const QString& f : QFontDatabase::families()) faces.push_back(qstring_to_cp1252(f));
    // Aliases are added only when Qt does not list them already, so an installed Arial is reported
    // once.
    for (const char* alias : kAliases)
      if (std::none_of(faces.begin(), faces.end(), [&](const std::string& f) { return same_face(f.c_str(), alias); }))
        faces.emplace_back(alias);
    // Measured once before the loop and shared by the faces that follow.
    LOGFONT pinned_font = asked_font(qstring_to_cp1252(kPinnedFamily), FW_NORMAL, false);
    QFont pinned = make_qfont(pinned_font, kDefaultPixelHeight);
    const TEXTMETRIC pinned_tm = text_metrics(pinned_font, pinned, kDefaultPixelHeight, QFontMetrics(pinned).maxWidth());
    for (const std::string& f : faces) {
      answer = report_unmeasured(f, pinned_tm, proc, data);
      if (answer == 0) break;
    }
    return answer;
  }
  std::string name(face, strnlen(face, LF_FACESIZE - 1));
  if (is_alias(name.c_str())) {
    // The four styles of the pinned family, under the name asked for.
    const std::pair<int, bool> styles[] = {{FW_NORMAL, false}, {FW_BOLD, false}, {FW_NORMAL, true}, {FW_BOLD, true}};
    for (auto [weight, italic] : styles) {
      answer = report(name, weight, italic, proc, data);
      if (answer == 0) break;
    }
    return answer;
  }
  // Unlike font creation, an unknown face does not fall back to the pinned family here: the answer
  // is 0 and the procedure is not called.
  QString family = listed_family(name);
  if (family.isEmpty()) return 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    // Several styles of a family can reduce to the same weight and slant; each is still reported.
    int weight = QFontDatabase::weight(family, style) >= QFont::DemiBold ? FW_BOLD : FW_NORMAL;
    answer = report(qstring_to_cp1252(family), weight, QFontDatabase::italic(family, style), proc, data);
    if (answer == 0) break;
  }
  return answer;
}

// Each byte's width is converted and rounded separately, and both width and extent calls use this,
// so an extent equals the sum of the single widths.
int detail::logical_width(const DeviceContext& d, const RealizedFont& f, unsigned char b) {
  int w = f.widths[b];
  return is_identity_mapping(d.state) ? w : std::abs(to_logical_dx(d.state, w));
}

BOOL get_text_metrics(HDC dc, TEXTMETRIC& out) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  // A copy is taken, since the cached metrics must stay in device units for other mappings.
  out = dc_font(*d)->metrics;
  if (is_identity_mapping(d->state)) return TRUE;
  // A mapping may flip an axis and give negative lengths, hence the absolute values.
  auto h = [&](int v) { return std::abs(to_logical_dy(d->state, v)); };
  auto w = [&](int v) { return std::abs(to_logical_dx(d->state, v)); };
  out.tmAscent = h(out.tmAscent);
  out.tmDescent = h(out.tmDescent);
  // Added up from the converted parts: converting the height separately could round differently
  // and break height = ascent + descent.
  out.tmHeight = out.tmAscent + out.tmDescent;
  out.tmInternalLeading = h(out.tmInternalLeading);
  out.tmExternalLeading = h(out.tmExternalLeading);
  out.tmAveCharWidth = w(out.tmAveCharWidth);
  out.tmMaxCharWidth = w(out.tmMaxCharWidth);
  return TRUE;
}

// The array needs last - first + 1 entries: for 0x41 to 0x43 three are written, with the width of
// 0x41 at index 0.
BOOL get_char_width(HDC dc, UINT first, UINT last, int* widths) {
  DeviceContext* d = dc_of(dc);
  if (!d || !widths || first > last || last > 255) return FALSE;
  const RealizedFont* f = dc_font(*d);
  for (UINT c = first; c <= last; ++c) widths[c - first] = logical_width(*d, *f, static_cast<unsigned char>(c));
  return TRUE;
}

// Null text is accepted with a count of 0, which gives width 0 and the font's height.
BOOL get_text_extent_point(HDC dc, const char* text, int count, SIZE& out) {
  DeviceContext* d = dc_of(dc);
  if (!d || count < 0 || (count > 0 && !text)) return FALSE;
  const RealizedFont* f = dc_font(*d);
  int64_t sum = 0;
  // char may be signed, so without the cast a byte such as 0xE9 would index the width table with a
  // wrong value. The 64-bit sum is cut to the largest int afterwards.
  for (int i = 0; i < count; ++i) sum += logical_width(*d, *f, static_cast<unsigned char>(text[i]));
  TEXTMETRIC tm{};
  get_text_metrics(dc, tm);
  out = SIZE{static_cast<int>(std::min<int64_t>(sum, INT32_MAX)), tm.tmHeight};
  return TRUE;
}

}  // namespace win
