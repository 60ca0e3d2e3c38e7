/*
 * Produces the candidate whole-table Select statements, one per quoting form, by pairing each form
 * with QuoteIdentifier; SafeUnquoted decides whether the fall-back forms join the driver's own.
 */
#include "import/TableStatements.h"

#include <algorithm>

namespace tf::odbc {

std::string QuoteIdentifier(std::string_view name, char open, char close) {
  std::string out(1, open);
  for (char c : name) {
    out += c;
    // Only the close character is doubled, so with brackets a]b becomes [a]]b], while an open
    // bracket inside the name stays single.
    if (c == close) out += close;
  }
  out += close;
  return out;
}

namespace {
bool SafeUnquoted(std::string_view s) {
  if (s.find_first_of(";'\"`[]") != std::string_view::npos) return false;
  if (s.find("--") != std::string_view::npos || s.find("/*") != std::string_view::npos) return false;
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}
}  // namespace

std::vector<std::string> TableStatements(std::string_view schema, std::string_view table, std::string_view driverQuote) {
  struct Form {
    char open;
    char close;
  };
  std::vector<Form> forms;
  // Only a one-character quote can be doubled inside a name; anything longer is not trusted.
  if (driverQuote.size() == 1 && driverQuote[0] != ' ') {
    const char q = driverQuote[0];
    // A driver answering "[" gets the bracket pair; any other single character quotes both sides
    // of the name.
    forms.push_back({q == '[' ? '[' : q, q == '[' ? ']' : q});
  }
  const bool fallBacks = SafeUnquoted(schema) && SafeUnquoted(table);
  for (Form f : {Form{'[', ']'}, Form{'`', '`'}, Form{'\'', '\''}, Form{'"', '"'}}) {
    if (!fallBacks) break;
    // A fall-back whose open character the driver's form already uses is skipped, so a driver
    // quote of a double quote yields no second double-quoted statement.
    if (std::none_of(forms.begin(), forms.end(), [&](const Form& g) { return g.open == f.open; })) forms.push_back(f);
  }
  std::vector<std::string> out;
  for (const Form& f : forms) {
    std::string name = QuoteIdentifier(table, f.open, f.close);
    if (!schema.empty()) name = QuoteIdentifier(schema, f.open, f.close) + "." + name;
    out.push_back("Select * From " + name);
  }
  return out;
}

}  // namespace tf::odbc
