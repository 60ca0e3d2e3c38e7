#pragma once
// Script errors: the exception a failing operation throws (and host objects may throw), and the
// error the engine reports to its host with number, description, source, line text, line and
// column. Numbers and texts are the language's own.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace tf::vbs {

struct SourceText;

// The numbers scripts see.
namespace err {
constexpr int kInvalidCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscript = 9;
constexpr int kArrayLocked = 10;
constexpr int kDivByZero = 11;
constexpr int kTypeMismatch = 13;
constexpr int kOutOfStringSpace = 14;
constexpr int kInterrupted = 18;
constexpr int kOutOfStack = 28;
constexpr int kSubNotDefined = 35;
constexpr int kPermissionDenied = 70;
constexpr int kObjectNotSet = 91;
constexpr int kForNotInitialized = 92;
constexpr int kInvalidNull = 94;
constexpr int kObjectRequired = 424;
constexpr int kCannotCreate = 429;
constexpr int kNoMember = 438;
constexpr int kNoNamedArgs = 446;
constexpr int kArgNotOptional = 449;
constexpr int kWrongArgs = 450;
constexpr int kNotCollection = 451;
constexpr int kUndefined = 500;
constexpr int kIllegalAssign = 501;
constexpr int kClassNotDefined = 506;
constexpr int kException = 507;
// Compile errors.
constexpr int kSyntax = 1002;
constexpr int kExpectedColon = 1003;
constexpr int kExpectedLParen = 1005;
constexpr int kExpectedRParen = 1006;
constexpr int kExpectedIdent = 1010;
constexpr int kExpectedEquals = 1011;
constexpr int kExpectedIf = 1012;
constexpr int kExpectedTo = 1013;
constexpr int kExpectedEnd = 1014;
constexpr int kExpectedFunction = 1015;
constexpr int kExpectedSub = 1016;
constexpr int kExpectedThen = 1017;
constexpr int kExpectedWend = 1018;
constexpr int kExpectedLoop = 1019;
constexpr int kExpectedNext = 1020;
constexpr int kExpectedCase = 1021;
constexpr int kExpectedSelect = 1022;
constexpr int kExpectedExpression = 1023;
constexpr int kExpectedStatement = 1024;
constexpr int kExpectedEndOfStatement = 1025;
constexpr int kExpectedInteger = 1026;
constexpr int kExpectedWhileUntil = 1027;
constexpr int kExpectedWhileUntilEos = 1028;
constexpr int kExpectedWith = 1029;
constexpr int kIdentTooLong = 1030;
constexpr int kInvalidNumber = 1031;
constexpr int kInvalidChar = 1032;
constexpr int kUnterminatedString = 1033;
constexpr int kInvalidMe = 1037;
constexpr int kLoopWithoutDo = 1038;
constexpr int kInvalidExit = 1039;
constexpr int kInvalidForVar = 1040;
constexpr int kNameRedefined = 1041;
constexpr int kMustBeFirst = 1042;
constexpr int kParensOnSubCall = 1044;
constexpr int kExpectedLiteral = 1045;
constexpr int kExpectedIn = 1046;
constexpr int kExpectedClass = 1047;
constexpr int kMustBeInClass = 1048;
constexpr int kExpectedLetSetGet = 1049;
constexpr int kExpectedProperty = 1050;
constexpr int kInconsistentArgs = 1051;
constexpr int kMultipleDefault = 1052;
constexpr int kInitNoArgs = 1053;
constexpr int kPropertyNeedsArg = 1054;
constexpr int kUnexpectedNext = 1055;
constexpr int kDefaultPlacement = 1056;
constexpr int kDefaultNotPublic = 1057;
constexpr int kDefaultOnlyGet = 1058;
}  // namespace err

// The standard description of an error number ("Type mismatch"); "Unknown runtime error" when
// the number has none.
const char* ErrorDescription(int number);

// A runtime error in flight. Host objects throw it to fail a member call; the engine adds where
// in the script it happened.
class ScriptException : public std::exception {
 public:
  explicit ScriptException(int number, std::string description = {}, std::string source = {});
  // The standard description followed by ": 'name'", as errors about a name read.
  static ScriptException Named(int number, std::string_view name);
  const char* what() const noexcept override { return description.c_str(); }

  int number;
  std::string description;
  std::string source;
  bool trappable = true;  // false for a cancelled run: On Error Resume Next cannot swallow it
  // Where it happened, once known.
  std::shared_ptr<const SourceText> unit;
  std::uint32_t offset = 0;
  bool located = false;
  // For an error in text given to Execute or Eval: the statement of the script itself that
  // ran that text.
  std::shared_ptr<const SourceText> callerUnit;
  std::uint32_t callerOffset = 0;
};

// An error as the engine reports it to its host.
struct ScriptError {
  int number = 0;
  std::string description;
  std::string source;    // "Microsoft VBScript runtime error" or "... compilation error"
  std::string lineText;  // the text of the line the error is on (a long line: part of it)
  int line = 0;          // 1-based
  int column = 0;        // 1-based, in characters
  bool compile = false;
  // An error in text given to Execute or Eval: the script's own line that ran it (0 when the
  // error is not in such text).
  int callerLine = 0;
  std::string callerLineText;

  // The five lines the script runner shows: "Description: ...", "Script Text: ...",
  // "Error Number: ...", "Line Number: ...", "Column Number: ...", joined by CR LF; for an
  // error in Execute or Eval text a sixth, "Called From: Line <n>: <text>".
  std::string Report(const char* newline = "\r\n") const;
};

}  // namespace tf::vbs
