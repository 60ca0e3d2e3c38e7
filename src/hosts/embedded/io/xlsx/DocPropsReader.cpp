#include "hosts/embedded/io/xlsx/DocPropsReader.h"

#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

namespace {
Variant DateOf(std::string_view text) {
  const auto serial = ParseIsoDateTime(text);
  return serial ? Variant::Date(*serial) : Variant();
}
}  // namespace

void DocPropsReader::Start(std::string_view name, const XmlAttrs& a) {
  ++depth_;
  if (kind_ == Kind::Custom) {
    if (name == "property") {
      inProperty_ = true;
      hasValue_ = false;
      propertyName_ = a.View("name");
    } else if (inProperty_ && depth_ == 3) {
      capturing_ = true;
      parser_->CaptureText();
    }
    return;
  }
  // Core and extended properties are the children of the root element.
  if (depth_ == 2) {
    capturing_ = true;
    parser_->CaptureText();
  }
}

void DocPropsReader::End(std::string_view name) {
  const int depth = depth_--;
  if (kind_ == Kind::Custom) {
    if (name == "property") {
      inProperty_ = false;
    } else if (capturing_ && depth == 3) {
      capturing_ = false;
      const std::string text(parser_->TakeText());
      Variant value;
      if (name == "lpwstr" || name == "lpstr" || name == "bstr") {
        value = Variant(text);
      } else if (name == "bool") {
        value = Variant(XmlBool(text.c_str(), false));
      } else if (name == "filetime" || name == "date") {
        value = DateOf(text);
      } else if (name == "i1" || name == "i2" || name == "i4" || name == "i8" || name == "int" || name == "ui1" ||
                 name == "ui2" || name == "ui4" || name == "ui8" || name == "uint" || name == "r4" || name == "r8" ||
                 name == "decimal") {
        double v = 0.0;
        if (ParseDouble(text, v)) value = Variant(v);
      } else {
        warnings_.Add("custom document properties of other types than text, number, date and yes/no were not kept");
        return;
      }
      if (!hasValue_ && !propertyName_.empty()) {
        hasValue_ = true;
        out_.custom.push_back(CustomProperty{propertyName_, value});
      }
    }
    return;
  }
  if (!capturing_ || depth != 2) return;
  capturing_ = false;
  const std::string text(parser_->TakeText());
  if (kind_ == Kind::Core) {
    if (name == "title") out_.title = text;
    else if (name == "subject") out_.subject = text;
    else if (name == "creator") out_.author = text;
    else if (name == "keywords") out_.keywords = text;
    else if (name == "description") out_.comments = text;
    else if (name == "lastModifiedBy") out_.lastAuthor = text;
    else if (name == "category") out_.category = text;
    else if (name == "contentStatus") out_.contentStatus = text;
    else if (name == "revision") out_.revision = text;
    else if (name == "created") out_.created = DateOf(text);
    else if (name == "modified") out_.modified = DateOf(text);
    else if (name == "lastPrinted") out_.lastPrinted = DateOf(text);
  } else {
    if (name == "Application") out_.application = text;
    else if (name == "AppVersion") out_.appVersion = text;
    else if (name == "Company") out_.company = text;
    else if (name == "Manager") out_.manager = text;
    else if (name == "HyperlinkBase") out_.hyperlinkBase = text;
    else if (name == "Template") out_.templateName = text;
  }
}

}  // namespace tf::embedded::io
