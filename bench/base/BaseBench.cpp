// Hot paths of the value rules, each beside a plain peer doing the nearest standard-library job
// in the same run, so that the ratio shows what the VB semantics cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

#include "base/Compare.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace {

// Every generated column has this many rows; benchmarks comparing neighbours do kRows - 1
// comparisons.
constexpr int kRows = 65536;

// The fixed seed gives every caller identical texts: one of eight words in varied case, a space
// and a number 0-4999, such as "PAYMENT 123".
std::vector<std::string> ShortTexts() {
  std::mt19937 rng(7);
  std::vector<std::string> out;
  out.reserve(kRows);
  const char* words[] = {"Invoice", "receipt", "PAYMENT", "Credit", "debit", "Transfer", "refund", "Fee"};
  for (int i = 0; i < kRows; ++i) {
    out.push_back(std::string(words[rng() % 8]) + " " + std::to_string(rng() % 5000));
  }
  return out;
}

// Uniform values in [-100000, 100000) rounded to cents, e.g. 1234.5678 times 100 rounds to 123457,
// giving 1234.57; seed 11 keeps them the same in every benchmark.
std::vector<double> Numbers() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> dist(-100000, 100000);
  std::vector<double> out(kRows);
  for (double& v : out) v = std::round(dist(rng) * 100) / 100;
  return out;
}

// Stable sort of a column of mixed numbers and texts with the commands' value comparison.
void BM_SortMixedVariants(benchmark::State& state) {
  const auto texts = ShortTexts();
  const auto numbers = Numbers();
  std::vector<tf::Variant> column;
  // Even indices hold numbers and odd ones texts, so neighbouring cells differ in type and the
  // comparison must handle mixed pairs.
  for (int i = 0; i < kRows; ++i) column.emplace_back(i % 2 ? tf::Variant(texts[i]) : tf::Variant(numbers[i]));
  for (auto _ : state) {
    // Each iteration sorts a fresh copy, since sorting already sorted data would time something
    // else; the peer copies the same way, so the copy cost is in both.
    auto copy = column;
    std::stable_sort(copy.begin(), copy.end(),
                     [](const tf::Variant& a, const tf::Variant& b) { return tf::CompareValues(a, b) < 0; });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortMixedVariants)->Unit(benchmark::kMillisecond);

// Peer: the same data as plain structs, numbers first, texts by strcasecmp.
void BM_SortMixedPeer(benchmark::State& state) {
  const auto texts = ShortTexts();
  const auto numbers = Numbers();
  struct Cell {
    bool isText;
    double number;
    std::string text;
  };
  std::vector<Cell> column;
  // The same alternation as the variant column: text cells carry number 0, number cells an empty
  // text.
  for (int i = 0; i < kRows; ++i) column.push_back(i % 2 ? Cell{true, 0, texts[i]} : Cell{false, numbers[i], {}});
  for (auto _ : state) {
    auto copy = column;
    std::stable_sort(copy.begin(), copy.end(), [](const Cell& a, const Cell& b) {
      // When exactly one cell is text, a comes first only if a is the number, so every number
      // precedes every text.
      if (a.isText != b.isText) return !a.isText;
      if (!a.isText) return a.number < b.number;
      // strcasecmp, from the POSIX <strings.h>, folds case as the C locale does.
      return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
    });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortMixedPeer)->Unit(benchmark::kMillisecond);

void BM_CompareNoCase(benchmark::State& state) {
  const auto texts = ShortTexts();
  for (auto _ : state) {
    int sum = 0;
    // The results are summed into a value passed to DoNotOptimize, so the calls cannot be dropped.
    for (int i = 1; i < kRows; ++i) sum += tf::CompareNoCase(texts[i - 1], texts[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kRows - 1));
}
BENCHMARK(BM_CompareNoCase);

// The same comparison on texts with accented letters, which take the collation's full path.
void BM_CompareNoCaseAccented(benchmark::State& state) {
  auto texts = ShortTexts();
  const char* accented[] = {"Écriture", "reçu", "PAIEMENT", "Crédit", "débit", "Überweisung", "remboursé", "Gebühr"};
  // The word before the first space is replaced by an accented word chosen by position, keeping
  // the number: "Fee 42" at index 9 becomes "reçu 42".
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = accented[i % 8] + texts[i].substr(texts[i].find(' '));
  for (auto _ : state) {
    int sum = 0;
    for (int i = 1; i < kRows; ++i) sum += tf::CompareNoCase(texts[i - 1], texts[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kRows - 1));
}
BENCHMARK(BM_CompareNoCaseAccented);

void BM_CompareNoCasePeer(benchmark::State& state) {
  const auto texts = ShortTexts();
  for (auto _ : state) {
    int sum = 0;
    // The result is reduced to -1 or 1, with equal counting as 1, so this sum differs from the
    // other; only the time is compared.
    for (int i = 1; i < kRows; ++i) sum += strcasecmp(texts[i - 1].c_str(), texts[i].c_str()) < 0 ? -1 : 1;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kRows - 1));
}
BENCHMARK(BM_CompareNoCasePeer);

// The same numbers as text with two decimals and no thousands separator, e.g. -1234.5 gives
// "-1234.50", so strtod reads each one whole.
std::vector<std::string> NumberTexts() {
  std::vector<std::string> out;
  for (double v : Numbers()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    out.emplace_back(buf);
  }
  return out;
}

void BM_ToDoubleOfText(benchmark::State& state) {
  std::vector<tf::Variant> cells;
  for (auto& t : NumberTexts()) cells.emplace_back(t);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& c : cells) sum += tf::ToDouble(c).value_or(0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ToDoubleOfText);

void BM_ToDoubleOfTextPeer(benchmark::State& state) {
  const auto texts = NumberTexts();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : texts) sum += std::strtod(t.c_str(), nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ToDoubleOfTextPeer);

// Cells already numeric: this measures the conversion when no text needs parsing.
void BM_ToDoubleOfNumber(benchmark::State& state) {
  std::vector<tf::Variant> cells;
  for (double v : Numbers()) cells.emplace_back(v);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& c : cells) sum += tf::ToDouble(c).value_or(0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ToDoubleOfNumber);

void BM_FormatThousands2(benchmark::State& state) {
  const auto numbers = Numbers();
  for (auto _ : state) {
    std::size_t len = 0;
    // Summing each result's length keeps the formatting from being optimized away.
    for (double v : numbers) len += tf::Format(v, "#,##0.00").size();
    benchmark::DoNotOptimize(len);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormatThousands2);

void BM_FormatPeerSnprintf(benchmark::State& state) {
  const auto numbers = Numbers();
  for (auto _ : state) {
    std::size_t len = 0;
    for (double v : numbers) {
      char buf[64];
      // Both the snprintf count and a built std::string are added, so the peer also pays for
      // making a string as Format returns one.
      len += static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.2f", v));
      len += std::string(buf).size();
    }
    benchmark::DoNotOptimize(len);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormatPeerSnprintf);

void BM_FormatDate(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t len = 0;
    // Serials run from 40000 to 42999 and repeat every 3000 rows.
    for (int i = 0; i < kRows; ++i) len += tf::Format(40000.0 + i % 3000, "MM/DD/YYYY").size();
    benchmark::DoNotOptimize(len);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormatDate);

void BM_GeneralNumberText(benchmark::State& state) {
  const auto numbers = Numbers();
  for (auto _ : state) {
    std::size_t len = 0;
    for (double v : numbers) len += tf::GeneralNumberText(v).size();
    benchmark::DoNotOptimize(len);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GeneralNumberText);

void BM_GeneralNumberTextPeer(benchmark::State& state) {
  const auto numbers = Numbers();
  for (auto _ : state) {
    std::size_t len = 0;
    for (double v : numbers) {
      char buf[64];
      // %.15g prints at most 15 significant digits.
      std::snprintf(buf, sizeof buf, "%.15g", v);
      len += std::string(buf).size();
    }
    benchmark::DoNotOptimize(len);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GeneralNumberTextPeer);

void BM_RoundHalfEven2(benchmark::State& state) {
  std::vector<double> numbers = Numbers();
  // Dividing by 7 leaves long decimals, e.g. 100.01 / 7 = 14.287142..., so rounding to two places
  // has digits to drop.
  for (double& v : numbers) v /= 7;  // plenty of decimals to drop
  for (auto _ : state) {
    double sum = 0;
    for (double v : numbers) sum += tf::RoundHalfEven(v, 2);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RoundHalfEven2);

void BM_RoundPeerNearbyint(benchmark::State& state) {
  std::vector<double> numbers = Numbers();
  for (double& v : numbers) v /= 7;
  for (auto _ : state) {
    double sum = 0;
    // nearbyint rounds in the current mode, by default to nearest with ties to even; scaling by
    // 100 and back rounds to two decimals.
    for (double v : numbers) sum += std::nearbyint(v * 100) / 100;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RoundPeerNearbyint);

}  // namespace
