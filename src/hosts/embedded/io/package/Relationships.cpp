#include "hosts/embedded/io/package/Relationships.h"

#include "hosts/embedded/io/xml/XmlParser.h"

namespace tf::embedded::io {

namespace {

class RelsHandler : public XmlHandler {
 public:
  RelsHandler(std::string_view source, std::vector<Relationship>& out) : source_(source), out_(out) {}
  void Start(std::string_view name, const XmlAttrs& a) override {
    if (name != "Relationship") return;
    Relationship r;
    r.id = a.View("Id");
    const std::string_view type = a.View("Type");
    const std::size_t slash = type.rfind('/');
    r.type = std::string(slash == std::string_view::npos ? type : type.substr(slash + 1));
    r.external = a.View("TargetMode") == "External";
    const std::string_view target = a.View("Target");
    r.target = r.external ? std::string(target) : ResolveTarget(source_, target);
    out_.push_back(std::move(r));
  }
  void End(std::string_view) override {}

 private:
  std::string source_;
  std::vector<Relationship>& out_;
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string RelsPartOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

std::string ResolveTarget(std::string_view sourcePart, std::string_view target) {
  std::string decoded;
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size() && Hex(target[i + 1]) >= 0 && Hex(target[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(Hex(target[i + 1]) * 16 + Hex(target[i + 2])));
      i += 2;
    } else if (target[i] == '\\') {
      decoded.push_back('/');
    } else {
      decoded.push_back(target[i]);
    }
  }
  std::vector<std::string> parts;
  if (decoded.empty() || decoded.front() != '/') {
    const std::size_t slash = sourcePart.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash);
    std::size_t at = 0;
    while (at < folder.size()) {
      std::size_t end = folder.find('/', at);
      if (end == std::string_view::npos) end = folder.size();
      if (end > at) parts.emplace_back(folder.substr(at, end - at));
      at = end + 1;
    }
  }
  std::size_t at = 0;
  while (at <= decoded.size()) {
    std::size_t end = decoded.find('/', at);
    if (end == std::string::npos) end = decoded.size();
    const std::string seg = decoded.substr(at, end - at);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

Relationships Relationships::Load(Package& package, std::string_view sourcePart, int maxDepth) {
  Relationships rels;
  const std::string name = package.Find(RelsPartOf(sourcePart));
  if (name.empty()) return rels;
  RelsHandler handler(sourcePart, rels.items_);
  XmlParser parser(handler, maxDepth);
  parser.ParsePart(package, name);
  return rels;
}

const Relationship* Relationships::ById(std::string_view id) const {
  for (const Relationship& r : items_) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

const Relationship* Relationships::FirstOfType(std::string_view type) const {
  for (const Relationship& r : items_) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

std::vector<const Relationship*> Relationships::OfType(std::string_view type) const {
  std::vector<const Relationship*> out;
  for (const Relationship& r : items_) {
    if (r.type == type) out.push_back(&r);
  }
  return out;
}

}  // namespace tf::embedded::io
