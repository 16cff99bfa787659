/*
 * Turns requests for a face, size, quality and flags into platform fonts, and measures text with
 * them. Faces reported by the platform go into a table whose ids serve as face numbers; a
 * selection looks for a matching entry, makes a font when there is none, and puts it into the
 * device context. Measuring then reads that context, so its results depend on the last selection.
 * A current entry of -1 means that the stock system font is selected. The first cache made also
 * becomes the program's shared one and the source of fonts for styles.
 */
#include "styles/font_cache.h"

#include <strings.h>

#include <cassert>
#include <cstring>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/system_values.h"

namespace {

FontCache* instance = nullptr;
// Null means that the platform's own enumeration is used.
FontFamilyEnumerator enumerator = nullptr;

constexpr int kFaceGrowth = 16;
constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 700;
// Faces are asked for under this name when the configured one is unknown.
constexpr const char* kFallbackFaceName = "Helv";

win::HFONT stock_font() { return win::HFONT(win::get_stock_object(win::SYSTEM_FONT)); }

FontFaceDescription describe(const win::LOGFONT& font) {
  FontFaceDescription d;
  std::memcpy(d.family, font.lfFaceName, sizeof d.family);
  // The copy takes the whole name field, so the last byte is forced to zero to keep a full-length
  // name a proper string.
  d.family[sizeof d.family - 1] = '\0';
  d.weight = font.lfWeight;
  d.italic = font.lfItalic;
  d.underline = font.lfUnderline;
  d.strikeOut = font.lfStrikeOut;
  d.charSet = font.lfCharSet;
  d.pitchAndFamily = font.lfPitchAndFamily;
  return d;
}

// What one enumeration gathers.  A failure raised while a face is stored
// is carried out of the platform's call and raised again after it.
struct Enumeration {
  FontFaceTable* faces = nullptr;
  int found = 0;
  int first = -1;
  AppFail* failure = nullptr;
};

int add_reported_face(const win::LOGFONT* font, const win::TEXTMETRIC*, win::DWORD, win::LPARAM data) {
  auto* state = reinterpret_cast<Enumeration*>(data);
  uint16_t id = NameHashTable::kNone;
  FontFaceDescription description = describe(*font);
  catch_frame([&] { id = state->faces->add(description.family, description); },
              [&] { state->failure = detach_pending_failure(); });
  // Answering 0 ends the enumeration, so no more faces are added once one has failed.
  if (state->failure) return 0;
  // A face already in the table counts as well, since add answers its existing id. Asking for a
  // known family again therefore still yields a first face.
  if (id != NameHashTable::kNone) {
    if (state->found++ == 0) state->first = id;
  }
  return 1;
}

// The face that stands for CSS's generic family "monospace", which the
// display options name for preformatted and code text and no platform
// lists as a family: the first face reported with a fixed pitch.
uint16_t generic_face(const FontFaceTable& faces, const char* name) {
  if (strcasecmp(name, "monospace") != 0) return NameHashTable::kNone;
  for (uint16_t id = faces.firstId(); id != NameHashTable::kNone; id = faces.nextId(id)) {
    FontFaceDescription d;
    // The low two bits hold the pitch and the higher ones the family, so a value of 0x31 gives 1,
    // a fixed pitch, whatever its family.
    if (faces.description(id, d) && (d.pitchAndFamily & 3) == win::FIXED_PITCH) return id;
  }
  return NameHashTable::kNone;
}

}  // namespace

// Answers the previous enumerator so that the caller can put it back; null restores the
// platform's.
FontFamilyEnumerator set_font_family_enumerator(FontFamilyEnumerator replacement) {
  FontFamilyEnumerator previous = enumerator;
  enumerator = replacement;
  return previous;
}

FontCache* font_cache() { return instance; }

// ---- Face table

FontFaceTable::FontFaceTable() : NameHashTable(0, sizeof(FontFaceDescription), kFaceGrowth) {
  // Set while the table is still empty, so that "Helvetica" and "helvetica" share one id from the
  // start.
  setCaseSensitive(false);
}

bool FontFaceTable::description(int face, FontFaceDescription& out) const {
  // Checked before the cast to 16 bits, where 65536 would turn into face 0.
  if (face < 0 || face >= kNone) return false;
  const unsigned char* record = liveRecord(static_cast<uint16_t>(face));
  if (!record) return false;
  std::memcpy(&out, record, sizeof out);
  return true;
}

// A known name answers its id and keeps the description it was first given, so face numbers
// already handed out go on meaning the same face.
uint16_t FontFaceTable::add(const char* name, const FontFaceDescription& description) {
  if (!name || !*name) return kNone;
  uint16_t id = find(name);
  if (id != kNone) return id;
  id = insert(name);
  if (id == kNone) return kNone;
  unsigned char* record = liveRecord(id);
  if (!record) {
    // The name is taken out again, so that no face is left without a description.
    removeId(id);
    return kNone;
  }
  std::memcpy(record, &description, sizeof description);
  return id;
}

// ---- Construction

FontCache::FontCache(win::HDC like) {
  own_dc_ = win::create_compatible_dc(like);
  dc_ = own_dc_;
  std::string name = "helvetica";
  // Without loaded settings the name stays "helvetica" and the size keeps its initial value.
  if (rc_initialised()) {
    default_size_ = getrc_int_bounded("default_font_size", 12, 6, 32767);
    name = getrc_string("default_font_name", "helvetica").value_or("");
  }
  win::select_object(dc_, stock_font());
  // These metrics of the stock font answer for every measurement made while no entry is current.
  win::get_text_metrics(dc_, system_metrics_);
  // A failure raised while the faces are gathered unwinds out of the
  // constructor: the fonts and the context go first.
  struct Cleanup {
    FontCache* cache;
    bool done = false;
    // The destructor of the cache does not run when its constructor is left by a failure, so this
    // object does the release in its place.
    ~Cleanup() {
      if (done) return;
      cache->releaseAll();
      win::delete_dc(cache->own_dc_);
    }
  } cleanup{this};
  findDefaultFace(name);
  cleanup.done = true;
  // Later caches leave the shared pointer and the style fonts alone. The fonts replaced here are
  // remembered so that the destructor can put them back.
  if (!instance) {
    instance = this;
    replaced_fonts_ = set_style_fonts(this);
    installed_ = true;
  }
}

FontCache::~FontCache() {
  releaseAll();
  win::delete_dc(own_dc_);
  if (instance == this) instance = nullptr;
  // The earlier style fonts return only when this cache is still the one in use; a later
  // replacement is left in place.
  if (installed_ && &style_fonts() == this) set_style_fonts(replaced_fonts_);
}

// The configured name is tried first, then the fallback. When neither is reported the default face
// stays -1, nothing is selected, and the stock font serves.
void FontCache::findDefaultFace(const std::string& name) {
  int face = -1;
  if (!name.empty()) gatherFaces(name.c_str(), face);
  if (face < 0) gatherFaces(kFallbackFaceName, face);
  default_face_ = face;
  if (face >= 0) selectDefaultFont();
}

// ---- Selecting

int FontCache::findEntry(int face, int size, int quality, unsigned flags) {
  // All four values must match, so the same face in bold and in plain takes two entries. An entry
  // without a font is free and is skipped.
  for (int i = 0; i < kEntryCount; ++i) {
    const Entry& e = entries_[i];
    if (e.font && e.face == face && e.size == size && e.quality == quality && e.flags == flags) return i;
  }
  return -1;
}

// A free entry is taken first, else the one with the lowest stamp, the longest unused. The current
// entry is passed over because its font is selected in the context: with stamps 4, 9 and 2, where
// 2 is current, the one with 4 goes.
int FontCache::chooseEntry() {
  int chosen = -1;
  for (int i = 0; i < kEntryCount; ++i) {
    if (!entries_[i].font) return i;
    if (i == current_) continue;
    if (chosen < 0 || entries_[i].stamp < entries_[chosen].stamp) chosen = i;
  }
  assert(chosen >= 0 && "fifteen entries always leave one that is not current");
  return chosen;
}

// Leaves the font selected for later measuring. When no font can be made, the current entry
// becomes -1 and the stock font is selected.
void FontCache::selectFont(int face, int size, int quality, unsigned flags) {
  int index = findEntry(face, size, quality, flags);
  if (index < 0) index = newEntry(face, size, quality, flags);
  current_ = index;
  if (index >= 0) entries_[index].stamp = ++use_counter_;
  selectIntoContext();
}

// With no description to make the font from (face -1, or no face known at
// all) the stock font stands in and no entry is given up for it.
int FontCache::newEntry(int face, int size, int quality, unsigned flags) {
  FontFaceDescription d;
  // An unknown face borrows the description of face 0, but the entry is filed under the face asked
  // for, so the next request for it finds the entry.
  if (face == -1 || (!faces_.description(face, d) && !faces_.description(0, d))) return -1;
  int index = chooseEntry();
  // The entry is emptied before the new font is made, so if that fails it simply stays free.
  if (entries_[index].font) deleteEntryFont(index);
  win::LOGFONT lf;
  std::memcpy(lf.lfFaceName, d.family, sizeof lf.lfFaceName);
  // Under the anisotropic mapping the size is already in the context's units. Otherwise it is in
  // points and is scaled to pixels: 12 points at 96 per inch give 12 * 96 / 72 = 16.
  int height = win::get_map_mode(dc_) == win::MM_ANISOTROPIC
                   ? size
                   : mul_div(size, win::get_device_caps(dc_, win::LOGPIXELSY), 72);
  // A negative height asks for the height of the characters, while a positive one would mean the
  // cell with its internal leading.
  lf.lfHeight = -height;
  lf.lfWidth = 0;
  lf.lfWeight = flags & font_flags::kBold ? kBoldWeight : kNormalWeight;
  lf.lfItalic = flags & font_flags::kItalic ? 1 : 0;
  lf.lfUnderline = flags & font_flags::kUnderline ? 1 : 0;
  lf.lfStrikeOut = flags & font_flags::kStrikeOut ? 1 : 0;
  lf.lfQuality = quality == 1 ? win::PROOF_QUALITY : win::DRAFT_QUALITY;
  lf.lfCharSet = d.charSet;
  lf.lfPitchAndFamily = d.pitchAndFamily;
  win::HFONT font = win::create_font_indirect(lf);
  if (!font) return -1;
  Entry& e = entries_[index];
  e.face = face;
  e.size = size;
  e.quality = quality;
  e.flags = flags;
  e.font = font;
  return index;
}

void FontCache::selectIntoContext() {
  if (current_ < 0) {
    win::select_object(dc_, stock_font());
    return;
  }
  Entry& e = entries_[current_];
  // The metrics come from whatever the context holds, so the font has to be selected before they
  // are read.
  win::select_object(dc_, e.font);
  win::get_text_metrics(dc_, e.metrics);
}

void FontCache::selectDefaultFont() { selectFont(default_face_, default_size_, 1, 0); }

// With the stock font selected, this reports the values selectDefaultFont would use, not a
// description of the stock font.
void FontCache::currentFont(int& face, int& size, int& quality, unsigned& flags) {
  if (current_ < 0) {
    face = default_face_;
    size = default_size_;
    quality = 1;
    flags = 0;
    return;
  }
  const Entry& e = entries_[current_];
  face = e.face;
  size = e.size;
  quality = e.quality;
  flags = e.flags;
}

win::HFONT FontCache::currentFontHandle() {
  if (current_ < 0 && default_face_ >= 0) selectDefaultFont();
  return current_ >= 0 ? entries_[current_].font : stock_font();
}

// ---- Releasing

void FontCache::deleteEntryFont(int index) {
  assert(index >= 0 && index < kEntryCount);
  // A font must not be deleted while a context holds it, so the stock font is selected first.
  if (index == current_) {
    current_ = -1;
    selectIntoContext();
  }
  Entry& e = entries_[index];
  if (e.font) win::delete_object(e.font);
  // Resetting the whole entry also drops its measured widths, which would be wrong for the next
  // font placed here.
  e = Entry{};
}

// Gives up every font but keeps the face table, so face numbers held elsewhere stay valid. The
// stamps can restart at 0 because no stamped entry survives.
void FontCache::releaseAll() {
  current_ = -1;
  selectIntoContext();
  use_counter_ = 0;
  for (int i = 0; i < kEntryCount; ++i)
    if (entries_[i].font) deleteEntryFont(i);
}

void FontCache::setDeviceContext(win::HDC dc) {
  // Null goes back to the cache's own context.
  if (!dc) dc = own_dc_;
  if (dc == dc_) return;
  bool had_current = current_ >= 0;
  int face = 0, size = 0, quality = 0;
  unsigned flags = 0;
  // Noted before the release, which clears the current entry. The fonts were sized for the old
  // context's resolution and mapping, so they are all dropped and the current one is made anew for
  // the new context.
  currentFont(face, size, quality, flags);
  releaseAll();
  dc_ = dc;
  win::select_object(dc_, stock_font());
  win::get_text_metrics(dc_, system_metrics_);
  if (had_current) selectFont(face, size, quality, flags);
}

// ---- Measuring

const win::TEXTMETRIC& FontCache::selectedMetrics() const {
  return current_ >= 0 ? entries_[current_].metrics : system_metrics_;
}

// Selects the default font when none is current, so this call can change the selection;
// selectedMetrics only looks.
const win::TEXTMETRIC& FontCache::metrics() {
  if (current_ < 0 && default_face_ >= 0) selectDefaultFont();
  return selectedMetrics();
}

int FontCache::ascent() { return metrics().tmAscent; }

int FontCache::descent() { return metrics().tmDescent; }

// Measures with the font the context holds now and selects none itself; a null text, a length of 0
// or less, or a failed measurement gives 0.
int FontCache::textWidth(const char* text, int length) {
  if (!text || length <= 0) return 0;
  win::SIZE extent;
  if (!win::get_text_extent_point(dc_, text, length, extent)) return 0;
  return extent.cx;
}

int FontCache::measureCharWidth(unsigned char c) {
  char byte = static_cast<char>(c);
  win::SIZE extent;
  if (!win::get_text_extent_point(dc_, &byte, 1, extent)) return 0;
  // The extent includes the overhang the platform adds to some synthesized fonts; it is taken off
  // so that widths can be added up. An extent of 9 with an overhang of 1 gives 8.
  return extent.cx - selectedMetrics().tmOverhang;
}

// A width of 0 in the table means not measured yet, so each character is measured on first use and
// then kept with its font. The stock font has no table, and codes beyond the table are measured
// each time.
int FontCache::charWidth(unsigned char c) {
  if (current_ < 0 || c >= kWidthTableSize) return measureCharWidth(c);
  int& width = entries_[current_].widths[c];
  if (width == 0) width = measureCharWidth(c);
  return width;
}

// The table holds only widths that charWidth has already measured, with 0 for the others. It
// belongs to the current entry and changes meaning when that entry is reused.
const int* FontCache::widthTable() const { return current_ >= 0 ? entries_[current_].widths : nullptr; }

// ---- Faces

int FontCache::enumerateFonts(const char* name) {
  int first = -1;
  return gatherFaces(name, first);
}

int FontCache::gatherFaces(const char* name, int& first) {
  Enumeration state;
  state.faces = &faces_;
  (enumerator ? enumerator : win::enum_font_families)(dc_, name, add_reported_face,
                                                     reinterpret_cast<win::LPARAM>(&state));
  // Raised only after the platform's call has returned; faces stored before the failure stay in
  // the table.
  if (state.failure) raise_failure(state.failure);
  first = state.first;
  return state.found;
}

int FontCache::faceCount() { return faces_.liveCount(); }

const char* FontCache::faceName(int index) {
  if (index == -1) return "System";
  if (index < 0 || index >= NameHashTable::kNone) return nullptr;
  auto id = static_cast<uint16_t>(index);
  return faces_.isLive(id) ? faces_.nameOf(id) : nullptr;
}

// A face really listed under the name wins; only then is "monospace" matched to a fixed-pitch
// face. Null and unknown names give kNoFace.
uint16_t FontCache::faceIndex(const char* name) {
  if (!name) return kNoFace;
  uint16_t face = faces_.find(name);
  return face != kNoFace ? face : generic_face(faces_, name);
}

int FontCache::defaultFace() { return default_face_; }

// Bold and italic together give "bi" and no flags give "p", while underline or strike-out alone
// leaves the style empty.
const char* FontCache::faceNameAndStyle(int face, unsigned flags, std::string& style) {
  style.clear();
  if (flags == 0) style.push_back('p');
  if (flags & font_flags::kBold) style.push_back('b');
  if (flags & font_flags::kItalic) style.push_back('i');
  return faceName(face);
}

// ---- StyleFonts

int FontCache::lineHeight(int face, int size, int quality, unsigned flags) {
  // Face -1 is answered from the default size without touching the selection: a size of 12 gives
  // 14. Any other face becomes the current font as a side effect.
  if (face == -1) return default_size_ + 2;
  selectFont(face, size, quality, flags);
  const win::TEXTMETRIC& m = metrics();
  return m.tmAscent + m.tmDescent + m.tmExternalLeading;
}

int FontCache::descent(int face, int size, int quality, unsigned flags) {
  selectFont(face, size, quality, flags);
  return descent();
}

DeviceResolution FontCache::deviceResolution() {
  DeviceResolution r;
  if (win::get_map_mode(dc_) == win::MM_ANISOTROPIC) {
    // One unit counts as one point here, which agrees with newEntry taking sizes unscaled under
    // this mapping.
    r.x = r.y = 72;
    r.printing = true;
    return r;
  }
  int x = win::get_device_caps(dc_, win::LOGPIXELSX);
  int y = win::get_device_caps(dc_, win::LOGPIXELSY);
  // A resolution of 0 or less is ignored and the initial value of the result stands.
  if (x > 0) r.x = x;
  if (y > 0) r.y = y;
  return r;
}
