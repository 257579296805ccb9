// The server's request bodies: any text is refused with a reason or read as one JSON object
// no deeper than the limit, whose written form reads back as the same object; nothing
// crashes, throws or recurses without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "JsonBody.h"

namespace {

int Depth(const nlohmann::ordered_json& value) {
  int deepest = 0;
  if (value.is_structured()) {
    for (const auto& child : value) deepest = std::max(deepest, Depth(child));
    return deepest + 1;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto body = driftline::server::JsonBody::ParseObject(text, why);
  if (!body) {
    driftline::fuzz::Check(!why.empty(), "a refused body says why", text);
    return 0;
  }
  driftline::fuzz::Check(body->is_object(), "an accepted body is an object", text);
  driftline::fuzz::Check(Depth(*body) <= driftline::server::JsonBody::MOST_NESTING, "an accepted body is shallow",
                         text);
  const std::string written = body->dump();
  std::string again;
  const auto reread = driftline::server::JsonBody::ParseObject(written, again);
  driftline::fuzz::Check(reread && *reread == *body, "an accepted body reads back the same", text, written);
  return 0;
}
