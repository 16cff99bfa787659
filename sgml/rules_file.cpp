/*
 * Moves whole rules files between a stream and memory. The writer reserves room for the header,
 * notes each section's offset as it goes and fills the header in last; the readers decode the
 * header first and seek to each section through it. Both readers share readSections and run it
 * inside a catch frame. They differ in the outcome of a failure: the editor's reader raises one
 * for its caller, while the loader turns it into a parser error and answers false.
 */
#include "sgml/rules_file.h"

#include <memory>
#include <new>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/format_message.h"
#include "sgml/entity_set_table.h"
#include "sgml/rules_file_io.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr int kErrNotCompiled = 193;
constexpr int kErrFormat = 195;

// The offset must leave room for four more bytes: in a 100-byte file 96 is accepted and 97
// refused.
bool seekSection(ObjectStream& stream, const RulesHeader& header, RulesSection section) {
  return rules_io::seekInside(stream, header.offset(section), 4);
}

// Reads every section into `out`; failures are raised.
void readSections(ObjectStream& stream, const RulesHeader& header, RulesFileContents& out, bool withText) {
  if (!seekSection(stream, header, RulesSection::RulesId)) return;
  out.identifier.read(stream);
  if (!seekSection(stream, header, RulesSection::SgmlDec)) return;
  out.declaration.readFrom(stream);
  // Zero marks an absent text. It cannot be a real offset, since the file begins with its release
  // line.
  if (withText && header.offset(RulesSection::DeclarationText) != 0) {
    if (!seekSection(stream, header, RulesSection::DeclarationText)) return;
    out.declaration.readTextFrom(stream);
  }
  if (!seekSection(stream, header, RulesSection::Elements)) return;
  out.elements.read(stream);
  if (!seekSection(stream, header, RulesSection::GEntities)) return;
  out.entitySets.readFromStream(0, stream);
  if (!seekSection(stream, header, RulesSection::PEntities)) return;
  out.parameterEntities.read(stream);
  std::uint32_t texts = 0;  // only the names are kept, but the whole table must be there
  rules_io::readBlockLength(stream, texts);
  if (!seekSection(stream, header, RulesSection::Notations)) return;
  out.notations.read(stream);
}

// Accepts null, which counts as some other failure.
bool isOutOfMemory(AppFail* failure) { return failure && failure->kind() == AppFail::OutOfMemory; }

}  // namespace

bool readRulesFile(ObjectStream& stream, RulesFileContents& out) {
  bool invalid = false;
  bool read = catch_frame(
      [&] {
        if (!readRulesHeader(stream, true, out.header)) return;
        readSections(stream, out.header, out, true);
      },
      [&] {
        AppFail* failure = current_failure();
        if (failure == &cancel_failure() || isOutOfMemory(failure)) return;  // reported, or travels as it is
        // The handler only notes the damage and clears the failure; the alert and the new failure
        // follow after the frame, where they concern the caller.
        invalid = true;
        set_pending_failure(nullptr);
      });
  // A failure still pending counts as a failed read even when the frame answered true.
  if (read && !failure_pending()) return true;
  if (invalid) {
    reportInvalidRulesFile(stream);
    raise_failure(&cancel_failure());
  }
  return false;
}

bool openRulesFile(const char* path, RulesFileContents& out) {
  std::unique_ptr<FileStream> file(open_versioned_file(path, kRulesFileType, kRulesRelease, kRulesTypeBase + 1,
                                                       kRulesTypeBase + 2, kRulesMachine, true));
  if (!file) return false;
  return readRulesFile(*file, out);
}

bool loadRulesFileForParser(const char* path, RulesFileContents& out) {
  SgmlParser& parser = sgml_parser();
  std::unique_ptr<FileStream> file;
  // A failure while opening is dropped here, so that it and a file that is simply not open end in
  // the same parser error below.
  bool opened = catch_frame(
      [&] {
        file.reset(new FileStream(path, ObjectStream::ReadBinary));
        reraise_held_failure();
      },
      [] { set_pending_failure(nullptr); });
  if (!opened || !file || !file->isOpen()) {
    parser.sgmlError(kErrNotCompiled, format_message_string("The rules file %1$s could not be opened.", {path}));
    return false;
  }
  bool lineOk = false;
  // The first try is silent and only finds out whether the line is acceptable.
  catch_frame([&] { lineOk = readReleaseLine(*file, path, false); }, [] { set_pending_failure(nullptr); });
  if (!lineOk) {
    // Read again with reporting, outside any catch frame: the report may
    // abandon the parse.
    file->rewind();
    readReleaseLine(*file, path, true);
    return false;
  }
  bool headerOk = false;
  bool outOfMemory = false;
  bool read = catch_frame(
      [&] {
        headerOk = readRulesHeader(*file, false, out.header);
        // The stored declaration text is not loaded for the parser.
        if (headerOk) readSections(*file, out.header, out, false);
      },
      [&] {
        outOfMemory = isOutOfMemory(current_failure());
        set_pending_failure(nullptr);
      });
  // Three outcomes are kept apart: a header refused without a failure has the wrong type, a raised
  // memory failure gets its own message, and another raised failure means a damaged file.
  if (read && !headerOk) {
    parser.sgmlError(kErrNotCompiled, "Rules file does not have the correct type.");
    return false;
  }
  if (!read && outOfMemory) {
    parser.sgmlError(sgml_err::kOutOfMemory,
                     "Couldn't allocate rules.\nMake sure the rules file has been compiled with dtdforge.");
    return false;
  }
  if (!read) {
    parser.sgmlError(kErrFormat, format_message_string("The rules file %1$s is not valid.", {path}));
    return false;
  }
  // Runs only after the whole file was accepted, so a refused file adds nothing to the parser's
  // notations.
  for (std::uint16_t i = 0; i < out.notations.count(); ++i)
    parser.notations.define(out.notations.nameAt(i), out.notations.publicId(i), out.notations.systemId(i),
                            out.notations.thirdText(i));
  return true;
}

void writeRulesFile(ObjectStream& stream, const RulesFileSource& source) {
  // Checked before the first byte goes out, so a bad source leaves the stream untouched by section
  // data.
  if (!source.identifier.hasBlock() || source.level < 1 || source.level > 2) {
    rules_io::refuseToWrite(stream);
    return;
  }
  // Level 2 becomes type 1002 for the editor and stays 2 for the library.
  auto type = static_cast<std::uint16_t>(source.level + (source.editorType ? kRulesTypeBase : 0));
  writeRulesReleaseLine(stream, type);
  // The offsets are not known yet; the returned position is where the real header goes at the end.
  std::int64_t headerAt = writeRulesHeaderPlaceholder(stream);
  RulesHeader header;
  // Refuses an offset at or above the limit before narrowing it to 32 bits.
  auto note = [&](RulesSection s, std::int64_t at) {
    if (at < 0 || at >= kRulesOffsetLimit) rules_io::refuseToWrite(stream);
    header.setOffset(s, static_cast<std::uint32_t>(at));
  };
  RulesIdentifier identifier = source.identifier;
  note(RulesSection::RulesId, stream.tell());
  identifier.write(stream);
  const SgmlDeclaration& declaration = source.declaration ? *source.declaration : SgmlDeclaration::defaultInstance();
  // Some writers answer the section's offset themselves, and that answer is what must be noted.
  // RulesID, Notations and PEntities start at the current position, so theirs is noted before the
  // write.
  note(RulesSection::SgmlDec, declaration.writeTo(stream));
  if (source.writeDeclarationText && declaration.text())
    note(RulesSection::DeclarationText, declaration.writeTextTo(stream));
  // A null table is written as an empty one, because the reader seeks to this section in each
  // file.
  ElementSection empty;
  note(RulesSection::Elements, (source.elements ? *source.elements : empty).write(stream));
  NotationTable noNotations;
  note(RulesSection::Notations, stream.tell());
  (source.notations ? *source.notations : noNotations).write(stream);
  note(RulesSection::GEntities, EntitySetList::writeSection(stream, source.entitySets));
  EntitySetTable noEntities;
  note(RulesSection::PEntities, stream.tell());
  (source.parameterEntities ? *source.parameterEntities : noEntities).write(stream);
  // The notes check only where sections start; this also bounds the end of the last one.
  if (stream.tell() >= kRulesOffsetLimit) rules_io::refuseToWrite(stream);
  writeRulesHeader(stream, headerAt, header);
  stream.flush();
}

void writeRulesFile(const char* path, const RulesFileSource& source) {
  FileStream file(path, ObjectStream::CreateUpdateBinary);
  reraise_held_failure();
  if (!file.isOpen()) return;
  writeRulesFile(file, source);
}
