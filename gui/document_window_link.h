// DocumentWindowLink: the active document window as the toolkit's dialogs
// see it.  The toolkit sits below the views, so it owns this interface and
// the document window of the views layer implements it; the shell answers
// the active one through ShellLink (active_document_window, none when no
// document window is open).  Dialogs that need more of the window add
// their operations here, each with a neutral default so that stand-ins in
// tests implement only what they use.
#pragma once

class AttributeRules;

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
};
