// The Document Properties page (registry dialog 38): a property page over
// a panel of our own, seven labelled edits for the page's TITLE and the
// BODY's BACKGROUND, BGCOLOR, TEXT, LINK, VLINK and ALINK.  Showing or
// updating the page reads the active window's record afresh (none without
// an HTML window whose document has rules and a BODY: the edits are
// emptied); Apply issues document-properties (74) with the record the
// edits make as its pointer argument.  An empty edit removes the
// attribute.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "document/command/document_properties_record.h"
#include "gui/builder/property_page_base.h"
#include "gui/builder/toolkit_builder.h"

class DocumentPropertiesData : public PropertyPageData {
 public:
  explicit DocumentPropertiesData(std::optional<DocumentPropertiesRecord> record) : record(std::move(record)) {}
  std::optional<DocumentPropertiesRecord> record;
};

// What the page shows: the active window's record, or none.
using DocumentPropertiesSource = std::function<std::optional<DocumentPropertiesRecord>()>;

class DocumentPropertiesPage : public PropertyPageBase {
 public:
  DocumentPropertiesPage(win::HWND owner, DocumentPropertiesSource source);
  std::unique_ptr<PropertyPageData> collectData() override;

 private:
  DocumentPropertiesSource source_;
};

class DocumentPropertiesPanel : public StandardPanel {
 public:
  // The edits' control ids, in the record's order.
  static constexpr int kFirstEditId = 100;
  static constexpr int kFieldCount = 7;

  DocumentPropertiesPanel(win::HWND main, int panel);
  void setData(const void* data) override;
  // The record the edits make (the panel keeps it).
  void* data() override;

 private:
  DocumentPropertiesRecord applied_;
};

// The page's registry factory and its panel, with the source of its data.
void register_document_properties_page(DocumentPropertiesSource source);
