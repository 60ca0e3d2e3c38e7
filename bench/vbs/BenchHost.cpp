/*
 * Builds the benchmark host, whose Value property reads and writes a caller's variable, and reads
 * program files whole.
 */
#include "BenchHost.h"

#include <fstream>
#include <iterator>

namespace tf::vbs::bench {

Ref<BoundObject> MakeHost(Value& storage) {
  auto host = MakeRef<BoundObject>("Host");
  // Both accessors capture storage by reference, so storage must outlive the host.
  host->Property("Value", [&storage](Args&) { return storage; },
                 [&storage](Args&, const Value& v) { storage = v; });
  return host;
}

std::string ReadProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that fails to open reads nothing and gives an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tf::vbs::bench
