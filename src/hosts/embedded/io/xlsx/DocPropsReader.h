#pragma once
// Reads the document properties: the core part (title, author, dates ...), the extended part
// (application, company, manager ...) and the custom properties (typed values by name).

#include <string>

#include "hosts/embedded/BookParts.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

class DocPropsReader : public XmlPartReader {
 public:
  enum class Kind { Core, App, Custom };
  DocPropsReader(Kind kind, DocumentProperties& out, WarningList& warnings) : kind_(kind), out_(out), warnings_(warnings) {}
  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

 private:
  Kind kind_;
  DocumentProperties& out_;
  WarningList& warnings_;
  int depth_ = 0;
  bool capturing_ = false;
  std::string propertyName_;
  bool inProperty_ = false;
  bool hasValue_ = false;
};

}  // namespace tf::embedded::io
