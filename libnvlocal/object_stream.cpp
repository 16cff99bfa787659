#include "libnvlocal/object_stream.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream_codec.h"
#include "libnvlocal/persistent_object.h"

namespace {

// The header buffer shared by every header read: callers quote the text
// found after the tag from it.
constexpr size_t kHeaderBufferSize = 256;
char header_buffer[kHeaderBufferSize];

std::string header_tag(const char* file_type) {
  char tag[kHeaderBufferSize];
  std::snprintf(tag, sizeof tag, ObjectStream::kHeaderTagFormat, file_type ? file_type : "");
  return tag;
}

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* skip_blanks(const char* at) {
  while (is_blank(*at)) ++at;
  return at;
}

// Splits "release//version//name" as the scan format "%[^/]//%hd//%s"
// would: a non-empty release up to the first "/", a signed decimal version
// kept as 16 bits, and a name up to white space (blanks may precede the
// version and the name).  Parsed by hand so that no input reaches
// undefined behaviour (out-of-range numbers wrap to 16 bits).
bool parse_header_text(const char* text, char* release_out, short* version_out,
                       char* name_out) {
  const char* slash = std::strchr(text, '/');
  if (!slash || slash == text) return false;
  if (std::strncmp(slash, "//", 2) != 0) return false;
  const char* at = skip_blanks(slash + 2);
  bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  if (*at < '0' || *at > '9') return false;
  uint32_t value = 0;
  for (; *at >= '0' && *at <= '9'; ++at) value = value * 10u + static_cast<uint32_t>(*at - '0');
  if (std::strncmp(at, "//", 2) != 0) return false;
  at = skip_blanks(at + 2);
  const char* name_end = at;
  while (*name_end && !is_blank(*name_end)) ++name_end;
  if (name_end == at) return false;
  auto release_length = static_cast<size_t>(slash - text);
  std::memcpy(release_out, text, release_length);
  release_out[release_length] = '\0';
  if (negative) value = 0u - value;
  *version_out = static_cast<short>(static_cast<uint16_t>(value));
  auto name_length = static_cast<size_t>(name_end - at);
  std::memcpy(name_out, at, name_length);
  name_out[name_length] = '\0';
  return true;
}

}  // namespace

// A failed transfer on a stream names the stream as the file.
FileError::FileError(int operation, ObjectStream& stream, int reason)
    : AppFail(SystemCall), operation_(operation), reason_(reason) {
  int saved = errno;
  const char* name = stream.displayName();
  errno = saved;
  setName(name);
  recordErrno();
}

ObjectStream::ObjectStream(int mode) : mode_(mode == CreateUpdateBinary ? UpdateBinary : mode) {}

ObjectStream::~ObjectStream() = default;

bool ObjectStream::readValue(ValueKind, void*) { return false; }

bool ObjectStream::readValues(ValueKind kind, void* stored, uint32_t count) {
  auto at = static_cast<unsigned char*>(stored);
  for (uint32_t i = 0; i < count; ++i)
    if (!readValue(kind, at + i * stored_width(kind))) return false;
  return true;
}

void ObjectStream::writeValues(ValueKind, const void*, uint32_t) {}

ObjectStream& ObjectStream::getString(char* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return *this;
  uint32_t kept = 0;
  for (;;) {
    char c = 0;  // a stream that delivers nothing ends the text
    get(&c);
    if (c == '\0') break;
    if (kept + 1 < capacity) {
      buffer[kept++] = c;
      continue;
    }
    if (atEnd()) break;
  }
  buffer[kept] = '\0';
  return *this;
}

ObjectStream& ObjectStream::putString(const char* text) {
  if (!text) text = "";
  do put(*text); while (*text++);
  return *this;
}

ObjectStream& ObjectStream::getObject(PersistentObject& object) {
  if (codec_) return codec_->readInto(object, *this);
  return object.read(*this);
}

PersistentObject* ObjectStream::getNewObject() { return codec_ ? codec_->readNew(*this) : nullptr; }

ObjectStream& ObjectStream::putObject(PersistentObject& object) {
  if (codec_) return codec_->write(object, *this);
  return object.write(*this);
}

ObjectStream& ObjectStream::putNewObject(PersistentObject* object) {
  if (codec_) return codec_->writeNew(object, *this);
  if (object) object->write(*this);
  return *this;
}

uint32_t ObjectStream::sizeOfObject(PersistentObject& object) {
  if (codec_) return codec_->streamSize(object, *this);
  return object.streamSize(*this);
}

ObjectStream& ObjectStream::seek(int64_t) { return *this; }
ObjectStream& ObjectStream::seekRelative(int64_t) { return *this; }
ObjectStream& ObjectStream::rewind() { return *this; }
ObjectStream& ObjectStream::seekEnd() { return *this; }
int64_t ObjectStream::tell() { return 0; }
bool ObjectStream::atEnd() { return false; }
int64_t ObjectStream::size() { return -1; }

int64_t ObjectStream::remaining() {
  int64_t total = size();
  if (total < 0) return -1;
  int64_t left = total - tell();
  return left > 0 ? left : 0;
}

bool ObjectStream::checkAvailable(uint64_t bytes) {
  int64_t left = remaining();
  if (left < 0 || bytes <= static_cast<uint64_t>(left)) return true;
  errno = 0;
  AppFail* failure = new (std::nothrow) FileError(FileError::Read, *this, FileError::NoReason);
  raise_failure(failure ? failure : &out_of_memory_failure());
  return false;
}

ObjectStream& ObjectStream::copyFrom(ObjectStream& source, uint32_t count) {
  char chunk[kCopyChunk + 1];  // room for the NUL a memory stream adds
  while (count > 0) {
    uint32_t n = count > kCopyChunk ? kCopyChunk : count;
    source.getArray(chunk, n);
    putArray(chunk, n);
    count -= n;
  }
  return *this;
}

ObjectStream& ObjectStream::reset() { return *this; }

ObjectStream& ObjectStream::flush() { return *this; }

const char* ObjectStream::displayName() { return ""; }

ObjectStreamCodec* ObjectStream::swapObjectCodec(ObjectStreamCodec* codec) {
  ObjectStreamCodec* previous = codec_;
  codec_ = codec;
  return previous;
}

ObjectStream& ObjectStream::writeHeader(const char* file_type, const char* release,
                                        uint16_t version, const char* name) {
  std::string tag = header_tag(file_type);
  putArray(tag.data(), static_cast<uint32_t>(tag.size()));
  if (release) putArray(release, static_cast<uint32_t>(std::strlen(release)));
  char middle[32];
  int n = std::snprintf(middle, sizeof middle, "//%d//", static_cast<int>(version));
  putArray(middle, static_cast<uint32_t>(n));
  if (name) putArray(name, static_cast<uint32_t>(std::strlen(name)));
  put('\0');
  return *this;
}

bool ObjectStream::readHeader(const char* file_type, char* release_out, short* version_out,
                              char* name_out, const char** found_out) {
  *found_out = nullptr;
  std::string tag = header_tag(file_type);
  if (tag.size() >= kHeaderBufferSize) return false;
  auto tag_length = static_cast<uint32_t>(tag.size());
  std::memset(header_buffer, 0, tag_length + 1);
  getArray(header_buffer, tag_length);
  header_buffer[tag_length] = '\0';
  if (tag != header_buffer) return false;

  *found_out = header_buffer;
  uint32_t i = 0;
  for (; i <= kHeaderTextLimit; ++i) {
    char c = 0;
    get(&c);
    header_buffer[i] = c;
    if (c == '\0') break;
  }
  if (i > kHeaderTextLimit) {
    header_buffer[kHeaderTextLimit] = '\0';
    return false;
  }
  return parse_header_text(header_buffer, release_out, version_out, name_out);
}

void raise_damaged_data(ObjectStream& stream) {
  static_file_format_error().refill(FileError::Read, stream.displayName(),
                                    FileFormatError::WrongTypeOfFile, "", "");
  raise_failure(&static_file_format_error());
}
