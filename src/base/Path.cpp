#include "base/Path.h"

namespace tf {

std::string PathJoin(std::string_view folder, std::string_view name) {
  // With no folder there is nothing to join: a relative name must not become a root path.
  if (folder.empty()) return std::string(name);
  const bool folderEnds = !folder.empty() && folder.back() == '/';
  const bool nameStarts = !name.empty() && name.front() == '/';
  std::string out;
  out.reserve(folder.size() + name.size() + 1);
  out.append(folder);
  if (folderEnds && nameStarts) {
    out.append(name.substr(1));
  } else if (!folderEnds && !nameStarts) {
    out.push_back('/');
    out.append(name);
  } else {
    out.append(name);
  }
  return out;
}

}  // namespace tf
