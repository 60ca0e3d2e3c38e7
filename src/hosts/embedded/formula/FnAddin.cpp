// The add-in's own worksheet functions: tfLike (VB's Like pattern match) and tfSoundEx (a
// four-character phonetic code).

#include <string>

#include "base/Text.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/SoundEx.h"
#include "hosts/embedded/formula/Wildcard.h"

namespace tf::formula {

namespace {

Value TfLike(const EvalContext& cx, std::span<Value> args) {
  std::string text, pattern;
  Value err;
  // The first argument that cannot become text ends the call with the error TextArg put in err, so
  // the pattern is then never read.
  if (!TextArg(cx, args[0], text, err) || !TextArg(cx, args[1], pattern, err)) return err;
  switch (LikeMatch(Utf8ToUtf32(text), Utf8ToUtf32(pattern))) {
    case LikeResult::Match: return Value(Variant(true));
    case LikeResult::NoMatch: return Value(Variant(false));
    // A pattern that LikeMatch rejects leaves the switch and gives #VALUE!, not FALSE.
    case LikeResult::BadPattern: break;
  }
  return Value::Err(ErrorCode::Value);
}

Value TfSoundEx(const EvalContext& cx, std::span<Value> args) {
  std::string text;
  Value err;
  if (!TextArg(cx, args[0], text, err)) return err;
  return Value(Variant(SoundEx(text)));
}

// The two numbers are the fewest and most arguments each function takes, so TFLIKE needs exactly
// two and TFSOUNDEX exactly one.
constexpr FunctionSpec kAddin[] = {
    {"TFLIKE", 2, 2, TfLike},
    {"TFSOUNDEX", 1, 1, TfSoundEx},
};

}  // namespace

std::span<const FunctionSpec> AddinFunctions() { return kAddin; }

}  // namespace tf::formula
