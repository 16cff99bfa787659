// The small registry dialogs' tests share a stand-in for the active
// document window over documents parsed with the product's HTML rules,
// the recording dispatcher and a frame window that owns the dialogs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/model/document.h"
#include "document/editing/document_object.h"
#include "tests/document/build/document_builder_fixture_test.h"
#include "gui/toolkit/shell_link.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace guitest {

// The active document window as the dialogs see it.
class FakeDocumentWindow : public DocumentWindowLink {
 public:
  Document* doc = nullptr;
  // Made once the configuration is read (its undo limit is a setting).
  std::unique_ptr<DocumentObject> object;
  DocNode* node = nullptr;
  bool caret = true;
  bool takesElements = true;
  uint32_t start = 0;
  uint32_t end = 0;
  std::vector<std::string> marks;
  bool readOnlySelection = false;
  bool readOnlyDocument = false;

  Document* document() const override { return doc; }
  DocumentObject* documentObject() const override { return doc ? object.get() : nullptr; }
  EntityTable* entityTable() const override { return doc ? &doc->entities() : nullptr; }
  NameDictionary* parameterEntities() const override { return doc ? &doc->parameterEntities() : nullptr; }
  EntityStore* notationStore() const override { return doc ? &doc->notations() : nullptr; }
  DocNode* selectionNode() const override { return node; }
  bool selectionIsCaret() const override { return caret; }
  uint32_t selectionStart() const override { return start; }
  uint32_t selectionEnd() const override { return end; }
  bool selectionIsReadOnly() const override { return readOnlySelection; }
  bool documentIsReadOnly() const override { return readOnlyDocument; }
  bool containerTakesElements() const override { return takesElements; }
  int bookmarkCount() const override { return static_cast<int>(marks.size()); }
  std::string bookmarkNameAt(int index) const override { return marks.at(static_cast<size_t>(index)); }
};

class SmallDialogsTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Parses the page with the product's HTML rules (the DOCTYPE's) into a
  // new document the test owns; null when the parse failed.
  Document* parse(const std::string& page);
  // A document without rules.
  Document* plainDocument();
  // The active window shows the document (none: no active window).
  void activate(Document* document);

  RecordingDispatcher& dispatcher() { return *dispatcher_; }
  win::HWND owner() const { return owner_; }

  FakeDocumentWindow window;
  bool windowActive = false;

 private:
  std::optional<RecordingDispatcher> dispatcher_;
  std::vector<std::unique_ptr<Document>> documents_;
  win::HWND owner_{};
};

// Clicks, keys and reads on real controls.
std::string control_text(win::HWND control);
void click(win::HWND control);
// Replaces the edit control's text by typing it.
void type_text(win::HWND edit, const std::string& text);
// The point of a list box's row n.
win::POINT list_row_point(int n);
// Chooses entry n of a drop-down choice by keys.
void choose_entry(win::HWND combo, int n);

}  // namespace guitest
