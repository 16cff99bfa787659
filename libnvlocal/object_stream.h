// ObjectStream: the one binary stream through which objects are saved.
//
// Values move in their stored form: little-endian, back to back, no
// padding and no type tags.  The ten value kinds and their stored widths:
//
//   char, unsigned char                         1 byte
//   short, unsigned short                       2 bytes (ids, counts; 0xFFFF none)
//   int, unsigned int, long, unsigned long      4 bytes (long is 4 bytes whatever
//                                               the machine's long is)
//   float                                       4 bytes, IEEE single
//   double                                      8 bytes, IEEE double
//
// Only the width binds writer and reader: a field put as char may be got as
// unsigned char.  Arrays are the bare run of their elements (no count);
// texts are their bytes and one NUL.  Whole objects go through the installed
// ObjectStreamCodec, or without one through the object's own operations.
//
// The base stream transfers nothing: gets leave the caller's place
// unchanged, tell answers 0, atEnd false.  The concrete kinds (FileStream,
// MemoryStream) override the protected transfers.  Size operations answer
// byte counts and never touch the stream.
//
// The versioned file header: "<!NV type>" release "//" version "//" name NUL,
// at most 32 characters between the tag and the NUL.  writeHeader and
// readHeader are its only writer and reader; readHeader checks the tag and
// the shape only, the opener (open_versioned_file) the version and name.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "libnvlocal/script_obj.h"

class ObjectStreamCodec;
class PersistentObject;

enum class ValueKind : uint8_t { Char, UChar, Short, UShort, Int, Long, UInt, ULong, Float, Double };

// Stored width of a value kind in bytes.
constexpr uint32_t stored_width(ValueKind kind) {
  switch (kind) {
    case ValueKind::Char:
    case ValueKind::UChar:
      return 1;
    case ValueKind::Short:
    case ValueKind::UShort:
      return 2;
    case ValueKind::Int:
    case ValueKind::Long:
    case ValueKind::UInt:
    case ValueKind::ULong:
    case ValueKind::Float:
      return 4;
    case ValueKind::Double:
      return 8;
  }
  return 0;
}

// The value kind of each in-memory type that streams transfer; other types
// do not compile.
template <class T> struct ValueKindOf;
template <> struct ValueKindOf<char> { static constexpr ValueKind kind = ValueKind::Char; };
template <> struct ValueKindOf<unsigned char> { static constexpr ValueKind kind = ValueKind::UChar; };
template <> struct ValueKindOf<short> { static constexpr ValueKind kind = ValueKind::Short; };
template <> struct ValueKindOf<unsigned short> { static constexpr ValueKind kind = ValueKind::UShort; };
template <> struct ValueKindOf<int> { static constexpr ValueKind kind = ValueKind::Int; };
template <> struct ValueKindOf<long> { static constexpr ValueKind kind = ValueKind::Long; };
template <> struct ValueKindOf<unsigned int> { static constexpr ValueKind kind = ValueKind::UInt; };
template <> struct ValueKindOf<unsigned long> { static constexpr ValueKind kind = ValueKind::ULong; };
template <> struct ValueKindOf<float> { static constexpr ValueKind kind = ValueKind::Float; };
template <> struct ValueKindOf<double> { static constexpr ValueKind kind = ValueKind::Double; };

namespace object_stream_detail {

inline uint64_t load_le(const unsigned char* stored, uint32_t width) {
  uint64_t bits = 0;
  for (uint32_t i = 0; i < width; ++i) bits |= static_cast<uint64_t>(stored[i]) << (8 * i);
  return bits;
}

inline void store_le(uint64_t bits, unsigned char* stored, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i) stored[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Stored form to in-memory value; `stored` holds stored_width bytes.
template <class T>
T decode(const unsigned char* stored) {
  constexpr ValueKind kind = ValueKindOf<T>::kind;
  constexpr uint32_t width = stored_width(kind);
  uint64_t bits = load_le(stored, width);
  if constexpr (kind == ValueKind::Float) {
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
  } else if constexpr (kind == ValueKind::Double) {
    return std::bit_cast<double>(bits);
  } else if constexpr (std::is_signed_v<T>) {
    constexpr int shift = 64 - 8 * static_cast<int>(width);
    return static_cast<T>(static_cast<int64_t>(bits << shift) >> shift);
  } else {
    return static_cast<T>(bits);
  }
}

// In-memory value to stored form: the low stored_width bytes, little-endian.
template <class T>
void encode(T value, unsigned char* stored) {
  constexpr ValueKind kind = ValueKindOf<T>::kind;
  constexpr uint32_t width = stored_width(kind);
  uint64_t bits;
  if constexpr (kind == ValueKind::Float)
    bits = std::bit_cast<uint32_t>(value);
  else if constexpr (kind == ValueKind::Double)
    bits = std::bit_cast<uint64_t>(value);
  else
    bits = static_cast<uint64_t>(value);
  store_le(bits, stored, width);
}

}  // namespace object_stream_detail

class ObjectStream : public ObjectBase {
 public:
  // Open modes; odd modes are text modes.
  enum Mode : int {
    ReadBinary = 0,          // "rb"
    ReadText = 1,            // "rt"
    WriteBinary = 2,         // "wb"
    WriteText = 3,           // "wt"
    UpdateBinary = 4,        // "r+b"
    UpdateText = 5,          // "r+t"
    CreateUpdateBinary = 6,  // "w+b"
    CreateUpdateText = 7,    // "w+t"
  };
  static constexpr uint32_t kCopyChunk = 1024;
  static constexpr uint32_t kHeaderTextLimit = 32;  // characters after the tag
  static constexpr const char* kHeaderTagFormat = "<!NV %s>";
  static constexpr const char* kHeaderName = "80386";

  // Mode 6 is stored as 4.
  explicit ObjectStream(int mode);
  ~ObjectStream() override;

  int mode() const { return mode_; }
  bool isTextMode() const { return (mode_ & 1) != 0; }

  // Single values: the place to fill, the value to store.
  template <class T> ObjectStream& get(T* place);
  template <class T> ObjectStream& put(T value);
  // Arrays: `count` elements back to back.
  template <class T> ObjectStream& getArray(T* first, uint32_t count);
  template <class T> ObjectStream& putArray(const T* first, uint32_t count);

  // Reads characters up to and including the first NUL.  At most
  // capacity - 1 are kept and the buffer always ends in a NUL; the rest of
  // an over-long text is consumed and dropped.
  virtual ObjectStream& getString(char* buffer, uint32_t capacity);
  // Writes the text and (in the base and file streams) its NUL.
  virtual ObjectStream& putString(const char* text);

  // Whole objects, through the codec when one is installed.
  virtual ObjectStream& getObject(PersistentObject& object);
  virtual PersistentObject* getNewObject();
  virtual ObjectStream& putObject(PersistentObject& object);
  virtual ObjectStream& putNewObject(PersistentObject* object);

  // Positioning (byte offsets from the start of the data).
  virtual ObjectStream& seek(int64_t position);
  virtual ObjectStream& seekRelative(int64_t offset);
  virtual ObjectStream& rewind();
  virtual ObjectStream& seekEnd();
  virtual int64_t tell();
  virtual bool atEnd();
  // Bytes of data in the stream, and the bytes after the current position;
  // -1 where the stream kind cannot tell.  What a format reader checks a
  // stored size against.
  virtual int64_t size();
  int64_t remaining();
  // True when `bytes` more can be read, or the size is unknown.  Otherwise
  // raises a read FileError ("end of file encountered") on this stream and
  // answers false: a stored count that promises more than the stream holds
  // is damaged data and must not drive an allocation or a loop.
  bool checkAvailable(uint64_t bytes);

  // Moves `count` bytes from the source's position to this one's, in
  // chunks of 1024.
  ObjectStream& copyFrom(ObjectStream& source, uint32_t count);
  // Discards the contents where the stream kind can.
  virtual ObjectStream& reset();
  // Hands buffered data to its destination where the stream kind buffers.
  virtual ObjectStream& flush();
  // The name used in messages; the empty text by default.
  virtual const char* displayName();

  // Sizes of stored forms.
  template <class T> static constexpr uint32_t sizeOf(const T*) {
    return stored_width(ValueKindOf<T>::kind);
  }
  template <class T> static constexpr uint32_t sizeOfArray(const T*, uint32_t count) {
    return stored_width(ValueKindOf<T>::kind) * count;
  }
  static uint32_t sizeOfString(const char* text) {
    return text ? static_cast<uint32_t>(std::strlen(text)) + 1 : 1;
  }
  uint32_t sizeOfObject(PersistentObject& object);

  void setObjectCodec(ObjectStreamCodec* codec) { codec_ = codec; }
  ObjectStreamCodec* swapObjectCodec(ObjectStreamCodec* codec);
  ObjectStreamCodec* objectCodec() const { return codec_; }

  // The versioned header.  writeHeader writes the tag for `file_type`, the
  // release, "//version//", the name and one NUL.
  ObjectStream& writeHeader(const char* file_type, const char* release, uint16_t version,
                            const char* name);
  // Answers true when the tag matches and the rest parses as
  // release//version//name; release_out and name_out hold at least 33
  // bytes.  On false, found_out is null when the tag did not match, else it
  // points at the text found after the tag (program-wide, overwritten by
  // the next header read).
  bool readHeader(const char* file_type, char* release_out, short* version_out, char* name_out,
                  const char** found_out);

 protected:
  // The transfers concrete kinds override.  `stored` holds values in their
  // stored form, count * stored_width(kind) bytes.  A read answers false
  // when the stream does not transfer that kind; the caller's place then
  // stays unchanged.
  virtual bool readValue(ValueKind kind, void* stored);
  virtual bool readValues(ValueKind kind, void* stored, uint32_t count);
  virtual void writeValues(ValueKind kind, const void* stored, uint32_t count);

 private:
  int mode_;
  ObjectStreamCodec* codec_ = nullptr;
};

template <class T>
ObjectStream& ObjectStream::get(T* place) {
  constexpr ValueKind kind = ValueKindOf<T>::kind;
  unsigned char stored[8];
  if (readValue(kind, stored)) *place = object_stream_detail::decode<T>(stored);
  return *this;
}

template <class T>
ObjectStream& ObjectStream::put(T value) {
  constexpr ValueKind kind = ValueKindOf<T>::kind;
  unsigned char stored[8];
  object_stream_detail::encode<T>(value, stored);
  writeValues(kind, stored, 1);
  return *this;
}

template <class T>
ObjectStream& ObjectStream::getArray(T* first, uint32_t count) {
  constexpr ValueKind kind = ValueKindOf<T>::kind;
  constexpr uint32_t width = stored_width(kind);
  if constexpr (width == 1) {
    readValues(kind, first, count);
  } else {
    constexpr uint32_t kChunk = 64;
    unsigned char stored[kChunk * width];
    for (uint32_t done = 0; done < count;) {
      uint32_t n = count - done < kChunk ? count - done : kChunk;
      if (!readValues(kind, stored, n)) break;
      for (uint32_t i = 0; i < n; ++i)
        first[done + i] = object_stream_detail::decode<T>(stored + i * width);
      done += n;
    }
  }
  return *this;
}

template <class T>
ObjectStream& ObjectStream::putArray(const T* first, uint32_t count) {
  constexpr ValueKind kind = ValueKindOf<T>::kind;
  constexpr uint32_t width = stored_width(kind);
  if constexpr (width == 1) {
    writeValues(kind, first, count);
  } else {
    constexpr uint32_t kChunk = 64;
    unsigned char stored[kChunk * width];
    for (uint32_t done = 0; done < count;) {
      uint32_t n = count - done < kChunk ? count - done : kChunk;
      for (uint32_t i = 0; i < n; ++i)
        object_stream_detail::encode<T>(first[done + i], stored + i * width);
      writeValues(kind, stored, n);
      done += n;
    }
  }
  return *this;
}

// Raises the static FileFormatError ("it is the wrong type of file") for
// the stream: what readers raise for stored data that breaks its own rules
// (a count beyond its limit, a broken free list).
void raise_damaged_data(ObjectStream& stream);
