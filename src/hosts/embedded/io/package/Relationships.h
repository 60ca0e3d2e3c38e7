#pragma once
// The relationships of one package part (its "_rels/<name>.rels" part): which parts it points
// to, by id and by type. Types are kept as their last path segment ("worksheet",
// "sharedStrings", "comments", "hyperlink" ...), so transitional and strict files read alike.

#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/io/package/Package.h"

namespace tf::embedded::io {

struct Relationship {
  std::string id;
  std::string type;    // last segment of the type URI
  std::string target;  // a part name for internal targets; the address as written for external ones
  bool external = false;
};

class Relationships {
 public:
  // The relationships of `sourcePart` ("" for the package itself); none when it has no rels part.
  static Relationships Load(Package& package, std::string_view sourcePart, int maxDepth);

  const Relationship* ById(std::string_view id) const;
  const Relationship* FirstOfType(std::string_view type) const;
  std::vector<const Relationship*> OfType(std::string_view type) const;
  const std::vector<Relationship>& All() const { return items_; }

 private:
  std::vector<Relationship> items_;
};

// "xl/worksheets/sheet1.xml" -> "xl/worksheets/_rels/sheet1.xml.rels"; "" -> "_rels/.rels".
std::string RelsPartOf(std::string_view part);
// A target relative to the folder of `sourcePart` ("../comments1.xml"), or absolute
// ("/xl/styles.xml"), as a part name without leading "/"; "%20" and the like decoded.
std::string ResolveTarget(std::string_view sourcePart, std::string_view target);

}  // namespace tf::embedded::io
