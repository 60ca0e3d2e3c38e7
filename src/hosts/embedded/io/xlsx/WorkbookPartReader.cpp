#include "hosts/embedded/io/xlsx/WorkbookPartReader.h"

#include <algorithm>

#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

void WorkbookPartReader::Start(std::string_view name, const XmlAttrs& a) {
  if (skipDepth_ > 0) {
    ++skipDepth_;
    return;
  }
  if (name == "sheet") {
    WorkbookPart::SheetEntry e;
    e.name = a.View("name");
    e.relId = a.View("id");
    const std::string_view state = a.View("state");
    e.visibility = state == "hidden" ? SheetVisibility::Hidden : state == "veryHidden" ? SheetVisibility::VeryHidden
                                                                                       : SheetVisibility::Visible;
    out_.sheets.push_back(std::move(e));
  } else if (name == "definedName") {
    WorkbookPart::Name n;
    n.name = a.View("name");
    n.localSheet = IntAttr(a.Get("localSheetId"), -1);
    n.hidden = XmlBool(a.Get("hidden"), false);
    n.comment = a.View("comment");
    out_.names.push_back(std::move(n));
    inName_ = true;
    parser_->CaptureText();
  } else if (name == "workbookPr") {
    out_.date1904 = XmlBool(a.Get("date1904"), false);
    out_.codeName = a.View("codeName");
  } else if (name == "workbookView") {
    if (!sawView_) {
      sawView_ = true;
      out_.activeTab = std::max<std::int64_t>(0, IntAttr(a.Get("activeTab"), 0));
      out_.firstSheet = std::max<std::int64_t>(0, IntAttr(a.Get("firstSheet"), 0));
    }
  } else if (name == "workbookProtection") {
    BookProtection& p = out_.protection;
    p.structure = XmlBool(a.Get("lockStructure"), false);
    p.windows = XmlBool(a.Get("lockWindows"), false);
    p.legacyHash = a.View("workbookPassword");
    p.algorithm = a.View("workbookAlgorithmName");
    p.hashValue = a.View("workbookHashValue");
    p.saltValue = a.View("workbookSaltValue");
    p.spinCount = static_cast<std::uint32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("workbookSpinCount"), 0), 0, 10000000));
  } else if (name == "externalReference") {
    out_.externalLinks.emplace_back(a.View("id"));
  } else if (name == "pivotCaches") {
    warnings_.Add("pivot tables and their data caches were not kept");
    skipDepth_ = 1;
  } else if (name == "customWorkbookViews") {
    warnings_.Add("custom views were not kept");
    skipDepth_ = 1;
  } else if (name == "extLst" || name == "functionGroups" || name == "smartTagTypes" || name == "webPublishObjects" ||
             name == "AlternateContent") {
    skipDepth_ = 1;
  }
}

void WorkbookPartReader::End(std::string_view name) {
  if (skipDepth_ > 0) {
    --skipDepth_;
    return;
  }
  if (name == "definedName" && inName_) {
    out_.names.back().text = parser_->TakeText();
    inName_ = false;
  }
}

}  // namespace tf::embedded::io
