// The aging of a database table in place (DbTableSource::AgingFigures).
//
// The server ages the rows it holds as well-formed dates of the sheet's range (1900 .. 9999):
// the age (the as-of date less the row's date, in days, as a date serial difference) falls
// into its bucket through a CASE whose limits are bound. The sheet rounds the age half to
// even before it compares it with a limit I, so a row belongs to a limit J = floor(I) when its
// age is below J + 0.5, or equal to it with J even. A NULL is a blank. Every other row (a text
// that is no date, a number in a date column of SQLite, a date outside the sheet's range, an
// amount stored as text) is marked, and only when such rows exist are they sent to the program
// and aged one by one with the sheet's own rules, their values read as an import reads them.
// A driver whose SQL cannot express the ages sends every row so. Either way memory holds the
// groups, never the rows.

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "analysis/clsAging.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "dbsource/DbTableSource.h"
#include "import/BlockFetcher.h"
#include "resources/Messages.h"

namespace tf::dbsource {

namespace {

// A value's exact identity, for collecting the rows of one group: its type and its bits.
void AppendSignature(std::string& out, const Variant& v) {
  out.push_back(static_cast<char>('A' + static_cast<int>(v.Type())));
  if (v.IsString()) {
    out += std::to_string(v.Text().size());
    out.push_back(':');
    out += v.Text();
  } else if (!v.IsEmpty()) {
    const double x = v.IsError() ? static_cast<double>(static_cast<int>(v.Error())) : v.Number();
    char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    out.append(bytes, sizeof x);
  }
}

std::string SignatureOf(const std::vector<Variant>& keys) {
  std::string signature;
  for (const Variant& k : keys) AppendSignature(signature, k);
  return signature;
}

// The groups being collected, by their exact keys.
class AgingTally {
 public:
  InPlaceAgingGroup& Group(std::vector<Variant> keys) {
    const auto [at, added] = index_.emplace(SignatureOf(keys), groups_.size());
    if (added) {
      groups_.emplace_back();
      groups_.back().keys = std::move(keys);
    }
    return groups_[at->second];
  }
  std::vector<InPlaceAgingGroup>& Groups() { return groups_; }

 private:
  std::map<std::string, std::size_t> index_;
  std::vector<InPlaceAgingGroup> groups_;
};

std::optional<double> Figure(const Variant& v) {
  if (v.IsEmpty() || v.IsError()) return std::nullopt;
  if (v.IsNumber()) return v.Number();
  return ToDouble(v);
}

}  // namespace

bool DbTableSource::AgingFigures(std::int32_t dateColumn, std::int32_t totalColumn,
                                 const std::vector<std::int32_t>& groupColumns, double asOf,
                                 const std::vector<double>& intervals, std::vector<InPlaceAgingGroup>& groups) {
  groups.clear();
  const std::string q = ColumnName(dateColumn);
  if (q.empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(dateColumn));
  std::string keys;  // the key columns, quoted, each with a comma after it
  for (std::int32_t k : groupColumns) {
    const std::string name = ColumnName(k);
    if (name.empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(k));
    keys += name + ", ";
  }
  const std::string t = totalColumn > 0 ? ColumnName(totalColumn) : std::string();
  if (totalColumn > 0 && t.empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(totalColumn));
  const auto G = static_cast<std::int32_t>(groupColumns.size());
  AgingTally tally;

  // The rows the program ages itself: the keys, the date and the amount as an import reads
  // them, each row put in its group's bucket with the sheet's rules.
  const auto ageInProgram = [&](const std::string& where) {
    const std::string sql = "SELECT " + keys + q + (t.empty() ? std::string() : ", " + t) + " FROM " + from_ + where;
    const std::size_t width = static_cast<std::size_t>(G) + (t.empty() ? 1 : 2);
    std::int32_t n = 0;
    return Stream(sql, {}, n, 0, [&](std::vector<Variant>& block) {
      for (std::size_t at = 0; at + width <= block.size(); at += width) {
        std::vector<Variant> key(std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(at)),
                                 std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(at) + G));
        InPlaceAgingBucket& b =
            tally.Group(std::move(key)).buckets[static_cast<std::size_t>(clsAging::RowBucket(block[at + G], asOf, intervals))];
        ++b.rows;
        if (t.empty()) continue;
        if (const std::optional<double> amount = clsAging::RowAmount(block[at + G + 1])) {
          b.sum += *amount;
          if (*amount > 0) b.positive += *amount;
          if (*amount < 0) b.negative -= *amount;
        }
      }
    });
  };

  const std::int16_t type = columns_[static_cast<std::size_t>(dateColumn - 1)].dataType;
  const bool isDate = type == SQL_TYPE_DATE || type == SQL_DATE;
  const bool isTimestamp = type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP;
  if (dialect_ == Dialect::Standard || !(isDate || isTimestamp)) {
    if (!ageInProgram(std::string())) return false;
    groups = std::move(tally.Groups());
    return OrderAlikeGroups(groupColumns, groups);
  }

  // The rows the server ages (`ok`), their date serials (`serial`, of the column tf_q) and
  // what marks the others (`odd`).
  std::string ok, serial, odd;
  std::string tv = "CAST(NULL AS DOUBLE PRECISION)";
  if (totalColumn > 0) {
    tv = NumberExpression(totalColumn);
    if (tv.empty()) return false;
  }
  const std::string tq = Quote("tf_q");
  if (dialect_ == Dialect::SQLite) {
    // Only the texts that come back as themselves from their day number: "2023-3-5" and
    // "2023-02-30" (the 2nd of March to SQLite) do not.
    ok = "typeof(" + q + ") = 'text' AND " + q + " >= '1900-01-01' AND (date(julianday(" + q + ")) = " + q +
         (isTimestamp ? " OR datetime(julianday(" + q + ")) = " + q : std::string()) + ")";
    serial = "(julianday(" + tq + ") - 2415018.5)";
    odd = (totalColumn > 0 ? "typeof(" + t + ") IN ('text', 'blob') OR " : std::string()) + "(" + q +
          " IS NOT NULL AND NOT COALESCE(" + ok + ", 0))";
  } else {
    if (isDate) {
      ok = q + " BETWEEN DATE '1900-01-01' AND DATE '9999-12-31'";
      serial = "CAST(" + tq + " - DATE '1899-12-30' AS DOUBLE PRECISION)";
    } else {
      // A time zone's timestamp as the client reads it: its local date and time of day.
      ok = "CAST(" + q + " AS DATE) BETWEEN DATE '1900-01-01' AND DATE '9999-12-31'";
      serial = "(CAST(EXTRACT(EPOCH FROM (CAST(" + tq +
               " AS TIMESTAMP) - TIMESTAMP '1899-12-30 00:00:00')) AS DOUBLE PRECISION) / 86400.0)";
    }
    odd = q + " IS NOT NULL AND NOT (" + ok + ")";
  }

  std::string inner, mid, outer, groupBy;
  for (std::int32_t i = 1; i <= G; ++i) {
    const std::string alias = Quote("tf_k" + std::to_string(i));
    inner += ColumnName(groupColumns[static_cast<std::size_t>(i - 1)]) + " AS " + alias + ", ";
    mid += alias + ", ";
    groupBy += std::to_string(i) + ", ";
  }
  outer = mid;
  groupBy += std::to_string(G + 1);
  const std::string c = Quote("tf_c"), x = Quote("tf_x"), a = Quote("tf_t");
  inner += "CASE WHEN " + odd + " THEN 9 WHEN " + q + " IS NULL THEN " + std::to_string(clsAging::kBlanks) +
           " ELSE -1 END AS " + c + ", " + q + " AS " + tq + ", " + tv + " AS " + a;
  mid += c + ", CASE WHEN " + c + " < 0 THEN ? - " + serial + " END AS " + x + ", " + a;
  // Bound in the order the marks come in the text: the limits (outer) before the as-of date.
  std::vector<SqlParameter> parameters;
  outer += "CASE WHEN " + c + " >= 0 THEN " + c;
  for (std::size_t i = 0; i <= intervals.size(); ++i) {
    const double limit = i == 0 ? 0.0 : std::floor(intervals[i - 1]);
    const bool even = std::fmod(limit, 2.0) == 0.0;
    outer += " WHEN " + x + (even ? " <= ?" : " < ?") + " THEN " + std::to_string(i);
    parameters.emplace_back(limit + 0.5);
  }
  // Sums of no amount are 0 and every sum a real: a driver that types a computed column by its
  // first value (SQLite's) would read later sums as whole numbers after an integer 0.
  outer += " ELSE " + std::to_string(clsAging::kOver) + " END, COUNT(*), COALESCE(SUM(" + a + "), 0.0), SUM(CASE WHEN " +
           a + " > 0 THEN " + a + " ELSE 0.0 END), SUM(CASE WHEN " + a + " < 0 THEN -" + a + " ELSE 0.0 END)";
  parameters.emplace_back(asOf);
  const std::string sql = "SELECT " + outer + " FROM (SELECT " + mid + " FROM (SELECT " + inner + " FROM " + from_ +
                          ") " + Quote("tf_rows") + ") " + Quote("tf_ages") + " GROUP BY " + groupBy;
  std::vector<Variant> cells;
  std::int32_t n = 0;
  if (!Query(sql, parameters, cells, n)) return false;
  const std::size_t width = static_cast<std::size_t>(G) + 5;
  if (static_cast<std::size_t>(n) != width) return Fail(Msg(8109, "The server gave no answer to the statistics of ") + from_);
  bool others = false;
  for (std::size_t at = 0; at + width <= cells.size(); at += width) {
    const double bucket = Figure(cells[at + static_cast<std::size_t>(G)]).value_or(-1.0);
    if (bucket == 9.0) {
      others = true;
      continue;
    }
    if (!(bucket >= 0 && bucket <= clsAging::kBlanks)) continue;
    std::vector<Variant> key(std::make_move_iterator(cells.begin() + static_cast<std::ptrdiff_t>(at)),
                             std::make_move_iterator(cells.begin() + static_cast<std::ptrdiff_t>(at) + G));
    InPlaceAgingBucket& b = tally.Group(std::move(key)).buckets[static_cast<std::size_t>(bucket)];
    const std::size_t f = at + static_cast<std::size_t>(G) + 1;
    b.rows += static_cast<std::int64_t>(Figure(cells[f]).value_or(0.0));
    b.sum += Figure(cells[f + 1]).value_or(0.0);
    b.positive += Figure(cells[f + 2]).value_or(0.0);
    b.negative += Figure(cells[f + 3]).value_or(0.0);
  }
  if (others && !ageInProgram(" WHERE " + odd)) return false;
  groups = std::move(tally.Groups());
  return OrderAlikeGroups(groupColumns, groups);
}

bool DbTableSource::OrderAlikeGroups(const std::vector<std::int32_t>& groupColumns, std::vector<InPlaceAgingGroup>& groups) {
  // Groups whose keys differ only in the case of a text are one group on the sheet, which
  // shows the keys of its first row in the table: find which of them comes first.
  const std::size_t G = groupColumns.size();
  if (G == 0 || groups.size() < 2) return true;
  std::vector<std::size_t> order(groups.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto compare = [&](std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < G; ++k) {
      const Variant& x = groups[a].keys[k];
      const Variant& y = groups[b].keys[k];
      if (x.IsEmpty() != y.IsEmpty()) return x.IsEmpty() ? 1 : -1;
      if (const int c = CompareValues(x, y); c != 0) return c;
    }
    return 0;
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });
  std::map<std::string, std::size_t> alike;  // the signature of each group of a class of several
  std::vector<std::set<std::string>> texts(G);
  std::vector<bool> allTexts(G, true);
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && compare(order[i], order[j]) == 0) ++j;
    if (j - i > 1) {
      for (std::size_t m = i; m < j; ++m) {
        const InPlaceAgingGroup& g = groups[order[m]];
        alike.emplace(SignatureOf(g.keys), order[m]);
        for (std::size_t k = 0; k < G; ++k) {
          if (g.keys[k].IsString()) {
            texts[k].insert(g.keys[k].Text());
          } else {
            allTexts[k] = false;
          }
        }
      }
    }
    i = j;
  }
  if (alike.empty()) return true;
  std::string select, where;
  std::vector<SqlParameter> parameters;
  for (std::size_t k = 0; k < G; ++k) {
    const std::string name = ColumnName(groupColumns[k]);
    select += (k > 0 ? ", " : "") + name;
    if (!allTexts[k]) continue;
    std::string marks;
    for (const std::string& t : texts[k]) {
      marks += marks.empty() ? "?" : ", ?";
      parameters.emplace_back(t);
    }
    where += (where.empty() ? " WHERE " : " AND ") + name + " IN (" + marks + ")";
  }
  // Each such group ranks by its first row; the others keep their place.
  std::vector<std::int64_t> rank(groups.size(), 0);
  std::int64_t row = 0;
  std::int32_t n = 0;
  const bool read = Stream("SELECT " + select + " FROM " + from_ + where, parameters, n, 0, [&](std::vector<Variant>& block) {
    for (std::size_t at = 0; at + G <= block.size(); at += G) {
      ++row;
      const auto found = alike.find(SignatureOf(std::vector<Variant>(block.begin() + static_cast<std::ptrdiff_t>(at),
                                                                      block.begin() + static_cast<std::ptrdiff_t>(at + G))));
      if (found == alike.end()) continue;
      rank[found->second] = row;
      alike.erase(found);
    }
  });
  if (!read) return false;
  std::vector<std::size_t> byRank(groups.size());
  for (std::size_t i = 0; i < byRank.size(); ++i) byRank[i] = i;
  std::stable_sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
  std::vector<InPlaceAgingGroup> ordered;
  ordered.reserve(groups.size());
  for (std::size_t i : byRank) ordered.push_back(std::move(groups[i]));
  groups = std::move(ordered);
  return true;
}

}  // namespace tf::dbsource
