// The questions the HTML loader asks about markup its rules do not
// declare, answered for an import: in batch mode the loader's defaults
// (nobody is there to ask), otherwise two small dialogs.
//
// "Unknown Element" shows the tag name (editable), a description, the
// declared content, and the preserve-space, block and hide flags; its
// buttons give the loader's answers: "Use Name" (declare the edited name,
// or take it as the element it names), "Report Error" (102), "Discard
// Tag" (103, this name from now on), "Discard All" (104, every unknown
// name), "Read As Text" (106) and "Abort" (-1, the parse ends).
// "Unknown Attribute" shows the attribute name (editable), the element,
// a help text and the allowed values (blank-separated, none for any
// text), with the same buttons less "Read As Text".
#pragma once

#include <cstdint>

#include "document/build/html_loader_unknown_markup.h"
#include "gui/toolkit/dialog_base.h"

class UnknownElementDialog : public DialogBase {
 public:
  static constexpr int32_t kNameId = 201, kDescriptionId = 202, kContentId = 203, kPreserveId = 204, kBlockId = 205,
                           kHideId = 206;
  static constexpr int32_t kUseId = 211, kReportId = 212, kDiscardId = 213, kDiscardAllId = 214, kAsTextId = 215,
                           kAbortId = 216;

  UnknownElementDialog(win::HWND owner, UnknownElementRecord& record, bool modal = true);
  // The loader's answer to the button that closed the dialog (-1 when the
  // dialog closed otherwise).
  int answer() const { return answer_; }
  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 private:
  UnknownElementRecord& record_;
  int answer_ = unknown_markup_answer::kAbort;
};

class UnknownAttributeDialog : public DialogBase {
 public:
  static constexpr int32_t kNameId = 221, kElementId = 222, kHelpId = 223, kValuesId = 224;
  static constexpr int32_t kUseId = 231, kReportId = 232, kDiscardId = 233, kDiscardAllId = 234, kAbortId = 236;

  UnknownAttributeDialog(win::HWND owner, UnknownAttributeRecord& record, bool modal = true);
  int answer() const { return answer_; }
  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 private:
  UnknownAttributeRecord& record_;
  int answer_ = unknown_markup_answer::kAbort;
};

class ImportLoaderApplication : public LoaderApplication {
 public:
  int askUnknownElement(UnknownElementRecord& record, bool (*isElement)(const char* name, void* context),
                        void* context) override;
  int askUnknownAttribute(UnknownAttributeRecord& record) override;
};
