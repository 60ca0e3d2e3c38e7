#include "hosts/embedded/io/xlsx/FormulaText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <vector>

#include "base/Address.h"

namespace tf::embedded::io {

namespace {

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '$' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct Corner {
  bool hasCol = false, hasRow = false;
  bool absCol = false, absRow = false;
  std::int32_t col = 0, row = 0;
};

// A reference corner: "$A$1", "A1", "A" (column only), "1" (row only).
bool ParseCorner(std::string_view w, Corner& c) {
  c = Corner{};
  std::size_t at = 0;
  const bool firstDollar = at < w.size() && w[at] == '$';
  if (firstDollar) ++at;
  std::size_t letters = 0;
  std::int64_t col = 0;
  while (at < w.size() && ((w[at] >= 'A' && w[at] <= 'Z') || (w[at] >= 'a' && w[at] <= 'z'))) {
    col = col * 26 + (Upper(w[at]) - 'A' + 1);
    ++at;
    if (++letters > 3) return false;
  }
  bool rowDollar = false;
  if (letters > 0) {
    if (col > kMaxCols) return false;
    c.hasCol = true;
    c.absCol = firstDollar;
    c.col = static_cast<std::int32_t>(col);
    rowDollar = at < w.size() && w[at] == '$';
    if (rowDollar) ++at;
  } else {
    rowDollar = firstDollar;
  }
  std::size_t digits = 0;
  std::int64_t row = 0;
  while (at < w.size() && w[at] >= '0' && w[at] <= '9') {
    row = row * 10 + (w[at] - '0');
    ++at;
    if (++digits > 7) return false;
  }
  if (digits > 0) {
    if (row < 1 || row > kMaxRows) return false;
    c.hasRow = true;
    c.absRow = rowDollar;
    c.row = static_cast<std::int32_t>(row);
  } else if (rowDollar) {
    return false;
  }
  return at == w.size() && (c.hasCol || c.hasRow);
}

bool Move(Corner& c, std::int32_t dr, std::int32_t dc) {
  if (c.hasCol && !c.absCol) {
    c.col += dc;
    if (c.col < 1 || c.col > kMaxCols) return false;
  }
  if (c.hasRow && !c.absRow) {
    c.row += dr;
    if (c.row < 1 || c.row > kMaxRows) return false;
  }
  return true;
}

std::string Write(const Corner& c) {
  std::string out;
  if (c.hasCol) {
    if (c.absCol) out += '$';
    out += ColumnLetters(c.col);
  }
  if (c.hasRow) {
    if (c.absRow) out += '$';
    out += std::to_string(c.row);
  }
  return out;
}

// The end of the quoted text (a string, or a quoted sheet name) that starts at `i`: just past
// its closing quote, a doubled quote standing for one; the end of `f` when it is not closed.
std::size_t QuotedEnd(std::string_view f, std::size_t i) {
  const char quote = f[i];
  std::size_t j = i + 1;
  while (j < f.size()) {
    if (f[j] != quote) {
      ++j;
    } else if (j + 1 < f.size() && f[j + 1] == quote) {
      j += 2;
    } else {
      return j + 1;
    }
  }
  return j;
}

// Hands every piece of a formula to the callbacks: `onRef` gets a reference (one corner or
// "a:b") and returns its replacement; `onFunc` gets a function name and returns its
// replacement; `onWord` gets any other word. Everything else is copied.
std::string Scan(std::string_view f, const std::function<std::string(std::string_view)>& onRef,
                 const std::function<std::string(std::string_view)>& onFunc,
                 const std::function<std::string(std::string_view)>& onWord) {
  std::string out;
  out.reserve(f.size() + 8);
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '"' || c == '\'') {
      const std::size_t j = QuotedEnd(f, i);
      out.append(f.substr(i, j - i));
      i = j;
    } else if (c == '[') {
      int depth = 0;
      std::size_t j = i;
      while (j < f.size()) {
        if (f[j] == '[') ++depth;
        if (f[j] == ']' && --depth == 0) {
          ++j;
          break;
        }
        ++j;
      }
      out.append(f.substr(i, j - i));
      i = j;
    } else if (c == '#') {
      std::size_t j = i + 1;
      while (j < f.size() && (std::isalnum(static_cast<unsigned char>(f[j])) || f[j] == '/' || f[j] == '!' || f[j] == '?' || f[j] == '_')) ++j;
      out.append(f.substr(i, j - i));
      i = j;
    } else if (IsWordChar(c)) {
      std::size_t j = i;
      while (j < f.size() && IsWordChar(f[j])) ++j;
      const std::string_view word = f.substr(i, j - i);
      if (j < f.size() && f[j] == '(') {
        out += onFunc(word);
        i = j;
      } else if (j < f.size() && f[j] == '!') {
        out.append(word);  // an unquoted sheet name
        i = j;
      } else {
        // A range "a:b" is one reference, so that it turns into #REF! as a whole.
        std::size_t k = j;
        if (k < f.size() && f[k] == ':' && k + 1 < f.size() && IsWordChar(f[k + 1])) {
          std::size_t m = k + 1;
          while (m < f.size() && IsWordChar(f[m])) ++m;
          Corner a, b;
          const std::string_view second = f.substr(k + 1, m - k - 1);
          if (ParseCorner(word, a) && ParseCorner(second, b) && a.hasCol == b.hasCol && a.hasRow == b.hasRow &&
              !(m < f.size() && f[m] == '(')) {
            out += onRef(f.substr(i, m - i));
            i = m;
            continue;
          }
        }
        Corner one;
        if (ParseCorner(word, one) && one.hasCol && one.hasRow && !std::isdigit(static_cast<unsigned char>(word[0]))) {
          out += onRef(word);
        } else {
          out += onWord(word);
        }
        i = j;
      }
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

std::string Same(std::string_view w) { return std::string(w); }

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (Upper(text[k]) != Upper(prefix[k])) return false;
  }
  return true;
}

// Functions added after the 2007 file format; files carry them with "_xlfn.".
constexpr std::array<std::string_view, 138> kFutureFunctions = {
    "ACOT", "ACOTH", "AGGREGATE", "ARABIC", "BASE", "BETA.DIST", "BETA.INV", "BINOM.DIST", "BINOM.DIST.RANGE",
    "BINOM.INV", "BITAND", "BITLSHIFT", "BITOR", "BITRSHIFT", "BITXOR", "CEILING.MATH", "CEILING.PRECISE",
    "CHISQ.DIST", "CHISQ.DIST.RT", "CHISQ.INV", "CHISQ.INV.RT", "CHISQ.TEST", "COMBINA", "CONCAT",
    "CONFIDENCE.NORM", "CONFIDENCE.T", "COT", "COTH", "COVARIANCE.P", "COVARIANCE.S", "CSC", "CSCH", "DAYS",
    "DECIMAL", "ERF.PRECISE", "ERFC.PRECISE", "EXPON.DIST", "F.DIST", "F.DIST.RT", "F.INV", "F.INV.RT", "F.TEST",
    "FILTERXML", "FLOOR.MATH", "FLOOR.PRECISE", "FORECAST.ETS", "FORECAST.ETS.CONFINT", "FORECAST.ETS.SEASONALITY",
    "FORECAST.ETS.STAT", "FORECAST.LINEAR", "FORMULATEXT", "GAMMA", "GAMMA.DIST", "GAMMA.INV", "GAMMALN.PRECISE",
    "GAUSS", "HYPGEOM.DIST", "IFNA", "IFS", "IMCOSH", "IMCOT", "IMCSC", "IMCSCH", "IMSEC", "IMSECH", "IMSINH",
    "IMTAN", "ISFORMULA", "ISOWEEKNUM", "LOGNORM.DIST", "LOGNORM.INV", "MAXIFS", "MINIFS", "MODE.MULT",
    "MODE.SNGL", "MUNIT", "NEGBINOM.DIST", "NORM.DIST", "NORM.INV", "NORM.S.DIST", "NORM.S.INV", "NUMBERVALUE",
    "PDURATION", "PERCENTILE.EXC", "PERCENTILE.INC", "PERCENTRANK.EXC", "PERCENTRANK.INC", "PERMUTATIONA", "PHI",
    "POISSON.DIST", "QUARTILE.EXC", "QUARTILE.INC", "QUERYSTRING", "RANK.AVG", "RANK.EQ", "RRI", "SEC", "SECH",
    "SHEET", "SHEETS", "SKEW.P", "STDEV.P", "STDEV.S", "SWITCH", "T.DIST", "T.DIST.2T", "T.DIST.RT", "T.INV",
    "T.INV.2T", "T.TEST", "TEXTJOIN", "UNICHAR", "UNICODE", "VAR.P", "VAR.S", "WEBSERVICE", "WEIBULL.DIST", "XOR",
    "Z.TEST", "ANCHORARRAY", "RANDARRAY", "SEQUENCE", "SINGLE", "SORTBY", "UNIQUE", "XLOOKUP", "XMATCH", "LET",
    "LAMBDA", "TEXTBEFORE", "TEXTAFTER", "TEXTSPLIT", "VSTACK", "HSTACK", "TOCOL", "TOROW", "CHOOSECOLS",
    "CHOOSEROWS",
};

std::string UpperText(std::string_view w) {
  std::string u(w);
  for (char& c : u) c = Upper(c);
  return u;
}

// The prefix a file puts before a function name, as the writer puts it back: empty for the
// functions of the 2007 format and for those this program does not know.
std::string_view PrefixFor(std::string_view name) {
  const std::string upper = UpperText(name);
  if (upper == "SORT" || upper == "FILTER") return "_xlfn._xlws.";
  for (std::string_view f : kFutureFunctions) {
    if (f == upper) return "_xlfn.";
  }
  return {};
}

// A function name without its prefix, only when the writer puts the same prefix back: a
// function unknown here ("_xlfn.FIELDVALUE") or a LAMBDA parameter ("_xlpm.x") keeps its text,
// so other programs still read what the file said.
std::string Unprefixed(std::string_view w) {
  for (std::string_view p : {std::string_view("_xlfn._xlws."), std::string_view("_xlfn.")}) {
    if (StartsNoCase(w, p) && w.size() > p.size()) {
      const std::string_view bare = w.substr(p.size());
      if (UpperText(PrefixFor(bare)) == UpperText(p)) return std::string(bare);
      break;
    }
  }
  return std::string(w);
}

}  // namespace

std::string ShiftFormula(std::string_view formula, std::int32_t rowOffset, std::int32_t colOffset) {
  if (rowOffset == 0 && colOffset == 0) return std::string(formula);
  auto onRef = [&](std::string_view ref) -> std::string {
    const std::size_t colon = ref.find(':');
    if (colon == std::string_view::npos) {
      Corner c;
      ParseCorner(ref, c);
      return Move(c, rowOffset, colOffset) ? Write(c) : "#REF!";
    }
    Corner a, b;
    ParseCorner(ref.substr(0, colon), a);
    ParseCorner(ref.substr(colon + 1), b);
    if (!Move(a, rowOffset, colOffset) || !Move(b, rowOffset, colOffset)) return "#REF!";
    return Write(a) + ":" + Write(b);
  };
  return Scan(formula, onRef, Same, Same);
}

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '\\' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Copies f, handing each bracket group outside quoted texts and names to onBracket (open is the
// '[', end one past its closing ']'), which appends what stands for it. An unclosed bracket and
// what follows it are copied as they are.
std::string RewriteBracketGroups(std::string_view f, const std::function<void(std::size_t open, std::size_t end, std::string& out)>& onBracket) {
  std::string out;
  out.reserve(f.size() + 16);
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '"' || c == '\'') {
      const std::size_t j = QuotedEnd(f, i);
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    if (c != '[') {
      out.push_back(c);
      ++i;
      continue;
    }
    const std::size_t j = TableBracketEnd(f, i);
    if (j == std::string_view::npos) {
      out.append(f.substr(i));
      break;
    }
    onBracket(i, j, out);
    i = j;
  }
  return out;
}

}  // namespace

std::string ReplaceStructuredRefs(std::string_view f, const std::function<std::optional<std::string>(const StructuredRef&)>& replace) {
  if (f.find('[') == std::string_view::npos) return std::string(f);
  std::string out;
  out.reserve(f.size());
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '"' || c == '\'') {
      const std::size_t j = QuotedEnd(f, i);
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '[') {  // a reference to another workbook ("[1]Sheet1!A1"): as it is
      const std::size_t j = TableBracketEnd(f, i);
      const std::size_t end = j == std::string_view::npos ? f.size() : j;
      out.append(f.substr(i, end - i));
      i = end;
      continue;
    }
    if (!IsNameChar(c)) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < f.size() && IsNameChar(f[j])) ++j;
    const bool qualified = i > 0 && f[i - 1] == '!';  // "Book.xlsx!Table1[...]": another workbook's
    if (j < f.size() && f[j] == '[' && !qualified) {
      const std::size_t end = TableBracketEnd(f, j);
      StructuredRef ref;
      ref.table = std::string(f.substr(i, j - i));
      if (end != std::string_view::npos && ReadTableSpecifiers(f.substr(j + 1, end - j - 2), ref)) {
        if (std::optional<std::string> text = replace(ref)) {
          out += *text;
        } else {
          out.append(f.substr(i, end - i));
        }
        i = end;
        continue;
      }
    }
    out.append(f.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string NameBareStructuredRefs(std::string_view f, std::string_view table) {
  if (f.find('[') == std::string_view::npos) return std::string(f);
  return RewriteBracketGroups(f, [&](std::size_t i, std::size_t j, std::string& out) {
    // Not after a table's name, and no link to another workbook ("[1]Sheet1!A1").
    TableRef ref;
    const bool bare = (i == 0 || !IsNameChar(f[i - 1])) && !(j < f.size() && (IsNameChar(f[j]) || f[j] == '!' || f[j] == '\'')) &&
                      ReadTableSpecifiers(f.substr(i + 1, j - i - 2), ref);
    if (bare) out.append(table);
    out.append(f.substr(i, j - i));
  });
}

bool UsesExternalLink(std::string_view f) {
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '"') {
      i = QuotedEnd(f, i) - 1;
      continue;
    }
    // "[digits]" at the start of a reference or of a quoted sheet name; after a name it is a table's.
    if (f[i] != '[' || (i > 0 && IsNameChar(f[i - 1]))) continue;
    std::size_t j = i + 1;
    while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j;
    if (j > i + 1 && j < f.size() && f[j] == ']') return true;
  }
  return false;
}

namespace {

// Where a text literal that starts at i ends (past its closing quote).
std::size_t TextEnd(std::string_view f, std::size_t i) {
  ++i;
  while (i < f.size()) {
    if (f[i] == '"') {
      if (i + 1 < f.size() && f[i + 1] == '"') {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return i;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

constexpr std::string_view kAnchorArray = "_xlfn.ANCHORARRAY(";

// Files write the spill of a cell ("A1#") as _xlfn.ANCHORARRAY(A1).
std::string AnchorArraysToSpills(std::string_view f) {
  std::string out;
  std::size_t i = 0;
  while (i < f.size()) {
    if (f[i] == '"') {
      const std::size_t j = TextEnd(f, i);
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    const bool atWord = i == 0 || !IsWordChar(f[i - 1]);
    if (atWord && EqualsAsciiNoCase(f.substr(i, kAnchorArray.size()), kAnchorArray)) {
      // The argument is one reference: a cell, perhaps after a sheet name in apostrophes.
      std::size_t j = i + kAnchorArray.size();
      bool quoted = false;
      while (j < f.size() && (quoted || (f[j] != ')' && f[j] != '(' && f[j] != ',' && f[j] != '"'))) {
        if (f[j] == '\'') quoted = !quoted;
        ++j;
      }
      if (j < f.size() && f[j] == ')' && j > i + kAnchorArray.size()) {
        out.append(f.substr(i + kAnchorArray.size(), j - i - kAnchorArray.size()));
        out += '#';
        i = j + 1;
        continue;
      }
    }
    out += f[i++];
  }
  return out;
}

// And back: "Sheet1!A1#" -> _xlfn.ANCHORARRAY(Sheet1!A1).
std::string SpillsToAnchorArrays(std::string_view f) {
  std::string out;
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '"') {
      const std::size_t j = TextEnd(f, i);
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '\'') {
      std::size_t j = i + 1;
      while (j < f.size()) {
        if (f[j] == '\'' && !(j + 1 < f.size() && f[j + 1] == '\'')) break;
        j += f[j] == '\'' ? 2 : 1;
      }
      j = std::min(f.size(), j + 1);
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    // A "#" right after a cell's row number, not the start of an error value.
    const bool spill = c == '#' && !out.empty() && std::isdigit(static_cast<unsigned char>(out.back())) &&
                       !(i + 1 < f.size() && std::isalpha(static_cast<unsigned char>(f[i + 1])));
    if (!spill) {
      out += c;
      ++i;
      continue;
    }
    std::size_t start = out.size();
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(out[start - 1])) || out[start - 1] == '$')) --start;
    if (start > 0 && out[start - 1] == '!') {
      std::size_t s = start - 1;  // at the "!"
      if (s > 0 && out[s - 1] == '\'') {
        // Back to the opening apostrophe; a doubled one stands inside the name.
        std::size_t k = s - 1;
        while (k > 0) {
          --k;
          if (out[k] != '\'') continue;
          if (k > 0 && out[k - 1] == '\'') {
            --k;
            continue;
          }
          break;
        }
        s = k;
      } else {
        while (s > 0 && IsWordChar(out[s - 1])) --s;
      }
      start = s;
    }
    const std::string ref = out.substr(start);
    out.erase(start);
    out += std::string(kAnchorArray) + ref + ")";
    ++i;
  }
  return out;
}

}  // namespace

namespace {

constexpr std::string_view kParamPrefix = "_xlpm.";

std::string_view WithoutParamPrefix(std::string_view w) {
  return StartsNoCase(w, kParamPrefix) && w.size() > kParamPrefix.size() ? w.substr(kParamPrefix.size()) : w;
}

// The names LET binds and LAMBDA's parameters, which files write with "_xlpm." (a name of
// the formula, not a defined name of the workbook). A name is bound from the argument after
// the one that names it to the end of its LET, and a LAMBDA's parameters in its body.
std::string PrefixBoundNames(std::string_view f) {
  enum class Kind { Other, Let, Lambda };
  struct Frame {
    Kind kind = Kind::Other;
    int arg = 0;
    std::vector<std::string> names;
  };
  std::vector<Frame> frames;
  Kind opening = Kind::Other;  // the function whose "(" comes next
  auto bound = [&](std::string_view name) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
      for (const std::string& n : it->names)
        if (EqualsAsciiNoCase(n, name)) return true;
    return false;
  };
  std::string out;
  out.reserve(f.size() + 16);
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '"' || c == '\'' || c == '[') {
      std::size_t j = c == '[' ? TableBracketEnd(f, i) : QuotedEnd(f, i);
      if (j == std::string_view::npos) j = f.size();
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '#') {  // an error value ("#REF!") or a spill mark: no name in it
      std::size_t j = i + 1;
      while (j < f.size() && (std::isalnum(static_cast<unsigned char>(f[j])) || f[j] == '/' || f[j] == '!' || f[j] == '?' || f[j] == '_')) ++j;
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '(' || c == '{') {  // the commas of an array constant separate no arguments
      frames.push_back(Frame{c == '(' ? opening : Kind::Other, 0, {}});
      opening = Kind::Other;
    } else if (c == ')' || c == '}') {
      if (!frames.empty()) frames.pop_back();
    } else if (c == ',' && !frames.empty()) {
      ++frames.back().arg;
    }
    if (!IsWordChar(c)) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < f.size() && IsWordChar(f[j])) ++j;
    const std::string_view word = f.substr(i, j - i);
    std::size_t next = j;
    while (next < f.size() && f[next] == ' ') ++next;
    const std::string_view bare = WithoutParamPrefix(word);
    Corner cell;
    const bool plain = std::isdigit(static_cast<unsigned char>(c)) || (i > 0 && f[i - 1] == '!') ||
                       (j < f.size() && (f[j] == '!' || f[j] == '[' || f[j] == ':')) ||
                       (ParseCorner(bare, cell) && cell.hasCol && cell.hasRow);
    if (j < f.size() && f[j] == '(') {
      const std::string name = UpperText(Unprefixed(word));
      opening = name == "LET" ? Kind::Let : name == "LAMBDA" ? Kind::Lambda : Kind::Other;
      out.append(word);
    } else if (plain) {
      out.append(word);
    } else {
      Frame* top = frames.empty() ? nullptr : &frames.back();
      const bool names = top && next < f.size() && f[next] == ',' &&
                         (top->kind == Kind::Lambda || (top->kind == Kind::Let && top->arg % 2 == 0));
      if (names) top->names.emplace_back(bare);
      if (names || bound(bare)) {
        out += kParamPrefix;
        out.append(bare);
      } else {
        out.append(word);
      }
    }
    i = j;
  }
  return out;
}

// "[@Amount]", "Sales[@[Unit price]]": the row forms a user types, which files spell with
// "#This Row" ("[[#This Row],[Amount]]").
std::string ThisRowSpelledOut(std::string_view f) {
  if (f.find("[@") == std::string_view::npos) return std::string(f);
  return RewriteBracketGroups(f, [&](std::size_t i, std::size_t j, std::string& out) {
    const std::string_view inside = f.substr(i + 1, j - i - 2);
    TableRef ref;
    if (inside.empty() || inside.front() != '@' || !ReadTableSpecifiers(inside, ref)) {
      out.append(f.substr(i, j - i));
    } else if (inside.size() == 1) {
      out += "[#This Row]";
    } else {
      const std::string_view rest = inside.substr(1);
      out += "[[#This Row],";
      if (rest.front() != '[') out += '[';
      out.append(rest);
      if (rest.front() != '[') out += ']';
      out += ']';
    }
  });
}

std::string WithoutParamPrefixes(std::string_view w) { return std::string(WithoutParamPrefix(w)); }

}  // namespace

std::string StripFuturePrefixes(std::string_view formula) {
  if (formula.find("_xl") == std::string_view::npos && formula.find("_XL") == std::string_view::npos) {
    return std::string(formula);
  }
  const std::string spills = AnchorArraysToSpills(formula);
  return Scan(spills, Same, Unprefixed, WithoutParamPrefixes);
}

std::string AddFuturePrefixes(std::string_view formula) {
  auto onFunc = [](std::string_view name) -> std::string { return std::string(PrefixFor(name)) + std::string(name); };
  std::string text = ThisRowSpelledOut(formula);
  if (text.find('(') != std::string::npos) text = PrefixBoundNames(text);
  if (text.find('#') != std::string::npos) text = SpillsToAnchorArrays(text);
  return Scan(text, Same, onFunc, Same);
}

}  // namespace tf::embedded::io
