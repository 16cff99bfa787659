// DocumentWindowLink: the active document window as the toolkit's dialogs
// see it.  The toolkit sits below the views, so it owns this interface and
// the document window of the views layer implements it; the shell answers
// the active one through ShellLink (active_document_window, none when no
// document window is open).  Dialogs that need more of the window add
// their operations here, each with a neutral default so that stand-ins in
// tests implement only what they use.
#pragma once

class AttributeRules;
class DocNode;
class Document;
class DocumentObject;
class EntityStore;
class EntityTable;
class NameDictionary;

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
  // The window's document and its document object (the file path); none
  // for a window without a document.
  virtual Document* document() const { return nullptr; }
  virtual DocumentObject* documentObject() const { return nullptr; }
  // The document's general entities, parameter entities and notations.
  virtual EntityTable* entityTable() const { return nullptr; }
  virtual NameDictionary* parameterEntities() const { return nullptr; }
  virtual EntityStore* notationStore() const { return nullptr; }
  // The node at the selection (none without a document).
  virtual DocNode* selectionNode() const { return nullptr; }
  // Whether the selection is a caret (an empty range).
  virtual bool selectionIsCaret() const { return true; }
  // Whether the rules checker lets the container at the selection take
  // elements.
  virtual bool containerTakesElements() const { return false; }
};
