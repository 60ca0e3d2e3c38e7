// The resident session's framing read from any bytes: a request or a reply is either refused or
// read whole, and what was read, framed again, reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../apps/calc/SessionFraming.h"

namespace {

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  int operator()() { return at < size ? data[at++] : -1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace framing = tf::app::framing;
  std::vector<std::string> args;
  Bytes request{data, size};
  if (framing::ReadRequest(request, args)) {
    const std::string again = framing::Request(args);
    Bytes reread{reinterpret_cast<const std::uint8_t*>(again.data()), again.size()};
    std::vector<std::string> back;
    if (!framing::ReadRequest(reread, back) || back != args || reread.at != again.size()) std::abort();
  }
  int status = 0;
  std::string said;
  Bytes reply{data, size};
  if (framing::ReadReply(reply, status, said)) {
    const std::string again = framing::Reply(status, said);
    Bytes reread{reinterpret_cast<const std::uint8_t*>(again.data()), again.size()};
    int status2 = -1;
    std::string said2;
    if (!framing::ReadReply(reread, status2, said2) || status2 != status || said2 != said) std::abort();
  }
  return 0;
}
