// DocumentWindowLink: the active document window as the toolkit's dialogs
// see it.  The toolkit sits below the views, so it owns this interface and
// the document window of the views layer implements it; the shell answers
// the active one through ShellLink (active_document_window, none when no
// document window is open).  Dialogs that need more of the window add
// their operations here, each with a neutral default so that stand-ins in
// tests implement only what they use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/win_types.h"

class AttributeRules;
class DisplayOptions;
class CompiledRules;
class DocNode;
class Document;
class DocumentObject;
class ElementNode;
class EntityStore;
class EntityTable;
class NameDictionary;
class RulesCheckState;

// A value chooser beside an attribute row: the chosen value, none when
// cancelled.
using ValueChooser = const char* (*)(const char* value, win::HWND owner);

class DocumentWindowLink {
 public:
  virtual ~DocumentWindowLink();
  // The attribute rules of the window's document (none without rules).
  virtual const AttributeRules* attributeRules() const { return nullptr; }
  // Whether the window has a current view (a window being built or torn
  // down may have none).
  virtual bool hasCurrentView() const { return false; }
  // Asks the current view to set its cursor, with the flag of the view's
  // cursor operation; nothing without a current view.
  virtual void setCurrentViewCursor(int /*flag*/) {}
  // ---- what the dialogs read of the window ----
  // The window's document (none while it has none) and its document
  // object (the file path).
  virtual Document* document() const { return nullptr; }
  virtual DocumentObject* documentObject() const { return nullptr; }
  // The file the window's document was read from or last saved to; empty
  // when it has none of its own (an untitled or a converted document).
  virtual std::string ownFilePath() const { return std::string(); }
  // Where Save As proposes to save a document without a file of its own;
  // empty when it has nothing to propose.
  virtual std::string proposedSavePath() const { return std::string(); }
  // The document's rules; none without rules.  By default the document's.
  virtual const CompiledRules* compiledRules() const;
  // The document's general entities, parameter entities and notations.
  virtual EntityTable* entityTable() const { return nullptr; }
  virtual NameDictionary* parameterEntities() const { return nullptr; }
  virtual EntityStore* notationStore() const { return nullptr; }
  // The selection: its node and the start and end offsets in it.
  virtual DocNode* selectionNode() const { return nullptr; }
  virtual uint32_t selectionStart() const { return 0; }
  virtual uint32_t selectionEnd() const { return 0; }
  // Whether the selection lies in read-only content, and whether the
  // whole document is read-only.
  virtual bool selectionIsReadOnly() const { return false; }
  virtual bool documentIsReadOnly() const { return false; }
  // Whether the selection is a caret (an empty range).
  virtual bool selectionIsCaret() const { return selectionStart() == selectionEnd(); }
  // The node the selection is at (the inspector starts there).
  virtual DocNode* nodeAtSelection() const { return selectionNode(); }
  // Whether the rules checker lets the container at the selection take
  // elements.
  virtual bool containerTakesElements() const { return false; }
  // Elements the editor keeps for itself (the HTML window's table and
  // control elements): lists and the inspector step over them.
  virtual bool isInternalElement(const DocNode* /*node*/) const { return false; }
  // Adds to `skip` the elements the window leaves out of element lists of
  // that kind (RulesChecker::ListKind).
  virtual void excludeFromInsertLists(int /*listKind*/, RulesCheckState& /*skip*/) const {}
  // Attributes another editor sets (the graphical-table attributes of
  // table cells): the inspector leaves them out.
  virtual bool isAttributeManagedElsewhere(const ElementNode* /*element*/, const char* /*attribute*/) const {
    return false;
  }
  // A chooser for the attribute's value (colours, images, URLs), or none.
  virtual ValueChooser attributeValueChooser(const ElementNode* /*element*/, const char* /*attribute*/) const {
    return nullptr;
  }
  // The window's marks: how many, and the name of one by index in the
  // window's order.
  virtual int bookmarkCount() const { return 0; }
  virtual std::string bookmarkNameAt(int /*index*/) const { return std::string(); }
  // The name the user sees for an element: by default its element name.
  virtual std::string elementDisplayName(const DocNode* node) const;
  // ---- what the style dialogs read of the window ----
  // The display options the window shows its document with (none without).
  virtual DisplayOptions* styleOptions() const { return nullptr; }
  // The style of the element at the selection (0xFFFF: none).
  virtual uint16_t styleIdAtSelection() const { return 0xFFFF; }
  // What the style dialogs' titles name: the node kind for a comment,
  // processing instruction, marked section or the document, else the
  // style name; empty without display options.
  virtual std::string styleTitleAtSelection() const { return std::string(); }
};
