/*
 * Turns preferences text into ordered sections of key/value entries and back. Parse walks the text
 * line by line, unescapes names and values and feeds them through SetIn, which keeps each
 * section's entries vector and its case-folded index in step. Serialize writes the entries out
 * again through Escape, so text that went in comes back the same. Lookups go through FindSection
 * and each section's index, and every change (Set, RemoveKey, RemoveSection) must leave each index
 * pointing at the right entry positions.
 */
#include "addin/PreferencesDocument.h"

#include <algorithm>

#include "base/Text.h"

namespace tf {

namespace {

// Which part of a line is being escaped: each part has its own characters that would be misread if
// written bare.
enum class Part { Section, Key, Value };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips only spaces and tabs, the blanks the format ignores around names and values; any other
// control byte stays.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Builds the written form of one name or value so that Parse, after trimming and unescaping, gets
// the same text back. For example the key " a=b" is written \sa\=b and the value "x=y " is written
// x=y\s: the end blanks would be trimmed, and only a key's "=" could be taken for the separator.
std::string Escape(std::string_view text, Part part) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // True for the first and for the last character; a one-character text is both.
    const bool atEnd = i == 0 || i + 1 == text.size();
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      case ' ':
        // A blank at either end would be trimmed away on reading.
        out += atEnd ? "\\s" : " ";
        break;
      case '=':
        // Only in a key: Parse splits at the first unescaped "=", so one inside a value already
        // lies past the separator.
        out += part == Part::Key ? "\\=" : "=";
        break;
      case ']':
        // Only in a section name, where it could be taken for the header's closing bracket.
        out += part == Part::Section ? "\\]" : "]";
        break;
      case '[':
      case ';':
      case '#':
        // At the start of a key line these would read as a header or a comment.
        if (i == 0 && part == Part::Key) out += '\\';
        out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

// Undoes Escape. False when the text holds an escape this format never writes.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  bool ok = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 == text.size()) {
      out += '\\';
      ok = false;
      break;
    }
    const char e = text[++i];
    switch (e) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case 's': out += ' '; break;
      case '=': case '[': case ']': case ';': case '#': out += e; break;
      // An unknown escape such as \x keeps both characters, so no text is lost, but the result is
      // false; the loop goes on to the end.
      default:
        out += '\\';
        out += e;
        ok = false;
    }
  }
  return ok;
}

// Position of the first "=" that is not escaped, or npos.
std::size_t FindSeparator(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Skips the character after a backslash: in a\=b=c the escaped "=" at position 2 is passed
    // over and 4 is returned.
    if (line[i] == '\\') {
      ++i;
      continue;
    }
    if (line[i] == '=') return i;
  }
  return std::string_view::npos;
}

// True when the last character is a "]" that is not itself escaped.
bool EndsWithHeaderBracket(std::string_view line) {
  if (line.size() < 2 || line.back() != ']') return false;
  std::size_t slashes = 0;
  // Counts the backslashes right before the "]": an even run, as in [a\\], only escapes itself and
  // the bracket closes the header; an odd run, as in [a\], escapes the bracket.
  for (std::size_t i = line.size() - 1; i > 0 && line[i - 1] == '\\'; --i) ++slashes;
  return slashes % 2 == 0;
}

}  // namespace

// Never fails: each line it cannot use is skipped and, when problems is given, described with its
// line number; keys before any header are lost from the document.
PreferencesDocument PreferencesDocument::Parse(std::string_view text, std::vector<std::string>* problems) {
  PreferencesDocument doc;
  auto problem = [&](std::size_t lineNo, const std::string& what) {
    if (problems) problems->push_back("line " + std::to_string(lineNo) + ": " + what);
  };
  // Drops a leading UTF-8 byte order mark so it does not become part of the first section name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.find('\0') != std::string_view::npos) {
    // Raw NUL bytes never occur in text this program writes: the file is not ours or broken.
    problem(0, "the file holds binary data");
  }
  Section* current = nullptr;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  std::string name, value;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // pos moves past the "\n"; for the last line it moves past the end, which ends the loop
    // without an extra empty line.
    pos = end + 1;
    ++lineNo;
    // Accepts CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimBlanks(line);
    // Comment tests come after trimming, so an indented ; or # line is a comment too.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // Lines with raw NUL bytes are dropped quietly; the file as a whole was already reported
    // above.
    if (line.find('\0') != std::string_view::npos) continue;
    if (line.front() == '[') {
      // For a sound header the brackets are cut off: [Main], of size 6, gives Main; a bare [ gives
      // an empty name.
      std::string_view inside = line.substr(1, line.size() >= 2 ? line.size() - 2 : 0);
      if (!EndsWithHeaderBracket(line)) {
        // A header whose "]" was lost still names its section: the keys under it stay there
        // (and are written back under a sound header) instead of being dropped on the next save.
        problem(lineNo, "section header without a closing \"]\"");
        // For [Main] x the last character is not a bracket, so the name runs up to the first "]":
        // Main.
        inside = line.substr(1);
        const std::size_t close = inside.find(']');
        if (close != std::string_view::npos) inside = inside.substr(0, close);
      }
      if (!Unescape(TrimBlanks(inside), name)) problem(lineNo, "unknown escape in a section name");
      // A header seen again, in any case, continues the existing section instead of adding a
      // second one.
      current = doc.FindSectionMutable(name);
      if (!current) {
        doc.sections_.push_back(Section{name, {}, {}});
        // current is reassigned at each header right after any push, so a later reallocation of
        // sections_ never leaves it pointing at a moved section.
        current = &doc.sections_.back();
      }
      continue;
    }
    const std::size_t eq = FindSeparator(line);
    if (eq == std::string_view::npos) {
      problem(lineNo, "line is neither a section header nor key=value");
      continue;
    }
    if (!current) {
      problem(lineNo, "key outside any section");
      continue;
    }
    bool ok = Unescape(TrimBlanks(line.substr(0, eq)), name);
    // The value is unescaped even when the key failed; ok is combined after the call so both
    // always run.
    ok = Unescape(TrimBlanks(line.substr(eq + 1)), value) && ok;
    if (!ok) problem(lineNo, "unknown escape");
    // A repeated key keeps the last value, as a later line overrides an earlier one.
    SetIn(*current, name, value);
  }
  return doc;
}

// Sections without entries are left out, so a section created empty or emptied by RemoveKey is
// gone after a save; the two comment lines always come first.
std::string PreferencesDocument::Serialize() const {
  std::string out =
      "; Tallyframe preferences. Written by the program; values are text.\n"
      "; Escapes: \\\\ \\n \\r \\t \\0, \\s for a blank at either end, \\= in names.\n";
  for (const Section& s : sections_) {
    if (s.entries.empty()) continue;
    out += "\n[";
    out += Escape(s.name, Part::Section);
    out += "]\n";
    for (const Entry& e : s.entries) {
      out += Escape(e.key, Part::Key);
      out += '=';
      out += Escape(e.value, Part::Value);
      out += '\n';
    }
  }
  return out;
}

const PreferencesDocument::Section* PreferencesDocument::FindSection(std::string_view section) const {
  for (const Section& s : sections_) {
    // First match in file order, compared without regard to case.
    if (EqualsNoCase(s.name, section)) return &s;
  }
  return nullptr;
}

PreferencesDocument::Section* PreferencesDocument::FindSectionMutable(std::string_view section) {
  // Reuses the const search; the cast only restores the constness this non-const call already had.
  return const_cast<Section*>(static_cast<const PreferencesDocument*>(this)->FindSection(section));
}

const std::string* PreferencesDocument::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  // The index holds lowered keys, so Color and COLOR find the same entry.
  auto it = s->index.find(ToLower(key));
  return it == s->index.end() ? nullptr : &s->entries[it->second].value;
}

void PreferencesDocument::SetIn(Section& s, std::string_view key, std::string_view value) {
  // emplace only inserts when the folded key is new, recording the position the entry is about to
  // take. Setting Color=red then COLOR=blue leaves one entry, still spelled Color, with the value
  // blue.
  auto [it, added] = s.index.emplace(ToLower(key), s.entries.size());
  if (added) {
    s.entries.push_back(Entry{std::string(key), std::string(value)});
  } else {
    s.entries[it->second].value.assign(value);
  }
}

void PreferencesDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSectionMutable(section);
  if (!s) {
    // A new section goes at the end, so it is written after every existing one.
    sections_.push_back(Section{std::string(section), {}, {}});
    s = &sections_.back();
  }
  SetIn(*s, key, value);
}

bool PreferencesDocument::RemoveKey(std::string_view section, std::string_view key) {
  Section* s = FindSectionMutable(section);
  if (!s) return false;
  auto it = s->index.find(ToLower(key));
  if (it == s->index.end()) return false;
  s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing shifts every later entry down by one, so the whole index is rebuilt: removing entry 1
  // of 3 moves the old entry 2 to position 1.
  s->index.clear();
  for (std::size_t i = 0; i < s->entries.size(); ++i) s->index.emplace(ToLower(s->entries[i].key), i);
  return true;
}

bool PreferencesDocument::RemoveSection(std::string_view section) {
  // Removes only the first section matching without case; Parse and Set never create two that
  // match.
  auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return EqualsNoCase(s.name, section); });
  if (it == sections_.end()) return false;
  sections_.erase(it);
  return true;
}

bool PreferencesDocument::operator==(const PreferencesDocument& other) const {
  // Equality of the written text: order and the spelling of names count, while sections without
  // entries do not.
  return Serialize() == other.Serialize();
}

}  // namespace tf
