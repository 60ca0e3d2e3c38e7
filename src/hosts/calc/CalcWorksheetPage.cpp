// Page header and footer of a Calc sheet. The office keeps them in the sheet's page style, which
// several sheets may share; the host's texts belong to one sheet, so a sheet whose style is
// shared gets a style of its own before its texts change.

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>

#include <vector>

#include "addin/host/HostError.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using css::beans::XPropertySet;
using css::container::XNameContainer;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// Parts 0..2 are the header's left, center and right; 3..5 the footer's.
void CheckPart(int part) {
  if (part < 0 || part > 5)
    throw host::HostError("Not a page header or footer part: " + std::to_string(part) +
                          " (0-2 header left/center/right, 3-5 footer left/center/right)");
}

OUString ContentProperty(int part) { return OUString::createFromAscii(part < 3 ? "RightPageHeaderContent" : "RightPageFooterContent"); }

Reference<css::text::XText> PartText(const Reference<css::sheet::XHeaderFooterContent>& content, int part) {
  switch (part % 3) {
    case 0: return content->getLeftText();
    case 1: return content->getCenterText();
    default: return content->getRightText();
  }
}

Reference<XNameContainer> PageStyles(const Reference<css::sheet::XSpreadsheetDocument>& doc) {
  Reference<css::style::XStyleFamiliesSupplier> families(doc, UNO_QUERY_THROW);
  return Reference<XNameContainer>(families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
}

}  // namespace

std::string CalcWorksheet::PageText(int part) const {
  CheckPart(part);
  auto book = Book();
  Position();
  return Office("Page header and footer", [&] {
    OUString styleName = Reference<XPropertySet>(sheet_, UNO_QUERY_THROW)->getPropertyValue("PageStyle").get<OUString>();
    Reference<XPropertySet> style(PageStyles(book->Document())->getByName(styleName), UNO_QUERY_THROW);
    Reference<css::sheet::XHeaderFooterContent> content(style->getPropertyValue(ContentProperty(part)), UNO_QUERY_THROW);
    return FromOUString(PartText(content, part)->getString());
  });
}

void CalcWorksheet::SetPageText(int part, const std::string& text) {
  CheckPart(part);
  auto book = Book();
  sal_Int16 pos = Position();
  Office("Page header and footer", [&] {
    Reference<XPropertySet> sheetProps(sheet_, UNO_QUERY_THROW);
    OUString styleName = sheetProps->getPropertyValue("PageStyle").get<OUString>();
    Reference<XNameContainer> styles = PageStyles(book->Document());
    Reference<XPropertySet> style(styles->getByName(styleName), UNO_QUERY_THROW);

    bool shared = false;
    Reference<css::container::XIndexAccess> sheets(book->Document()->getSheets(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = sheets->getCount(); i < n && !shared; ++i) {
      if (i == pos) continue;
      Reference<XPropertySet> other(sheets->getByIndex(i), UNO_QUERY_THROW);
      shared = other->getPropertyValue("PageStyle").get<OUString>() == styleName;
    }
    if (shared) {
      // A style of this sheet's own, carrying over the header and footer it had.
      std::string base = FromOUString(styleName) + " " + FromOUString(named_->getName()), name = base;
      for (int n = 2; styles->hasByName(ToOUString(name)); ++n) name = base + " " + std::to_string(n);
      Reference<css::lang::XMultiServiceFactory> factory(book->Document(), UNO_QUERY_THROW);
      Reference<XPropertySet> own(factory->createInstance("com.sun.star.style.PageStyle"), UNO_QUERY_THROW);
      styles->insertByName(ToOUString(name), uno::Any(own));
      // Everything the shared style sets (margins, scale, header and footer with their
      // fields) carries over, in one call each way; the content objects are copied by value.
      Reference<css::beans::XMultiPropertySet> from(style, UNO_QUERY_THROW), to(own, UNO_QUERY_THROW);
      std::vector<OUString> names;
      for (const css::beans::Property& p : style->getPropertySetInfo()->getProperties())
        if (!(p.Attributes & css::beans::PropertyAttribute::READONLY)) names.push_back(p.Name);
      uno::Sequence<OUString> keys(names.data(), static_cast<sal_Int32>(names.size()));
      try {
        to->setPropertyValues(keys, from->getPropertyValues(keys));
      } catch (const uno::Exception&) {
        for (int first : {0, 3}) own->setPropertyValue(ContentProperty(first), style->getPropertyValue(ContentProperty(first)));
        for (const char* property : {"HeaderIsOn", "FooterIsOn"}) {
          OUString key = OUString::createFromAscii(property);
          own->setPropertyValue(key, style->getPropertyValue(key));
        }
      }
      sheetProps->setPropertyValue("PageStyle", uno::Any(ToOUString(name)));
      style = own;
    }

    // The content is a copy: it takes effect only when set back on the style.
    Reference<css::sheet::XHeaderFooterContent> content(style->getPropertyValue(ContentProperty(part)), UNO_QUERY_THROW);
    PartText(content, part)->setString(ToOUString(text));
    if (!text.empty()) style->setPropertyValue(OUString::createFromAscii(part < 3 ? "HeaderIsOn" : "FooterIsOn"), uno::Any(true));
    style->setPropertyValue(ContentProperty(part), uno::Any(content));
  });
}

}  // namespace tf::calc
