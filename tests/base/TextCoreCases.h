#pragma once
// One table of texts that cells, formulas, scripts and sorts must treat alike: their upper,
// lower and proper case, which pairs are equal without regard to case, and one ascending
// order. The base, formula, script and sort tests all run it.

namespace tf::test {

struct CaseMapping {
  const char* text;
  const char* upper;
  const char* lower;
  const char* proper;
};

inline constexpr CaseMapping kCaseMappings[] = {
    {"\u01CD\u01CE", "\u01CD\u01CD", "\u01CE\u01CE", "\u01CD\u01CE"},  // Ǎǎ, the Latin Extended-B pair
    {"straße", "STRAßE", "straße", "Straße"},                          // ß has no one-letter capital
    {"école ÉCOLE", "ÉCOLE ÉCOLE", "école école", "École École"},
    {"\u01C6emal", "\u01C4EMAL", "\u01C6emal", "\u01C5emal"},  // ǆ: upper Ǆ, title ǅ
    {"ΟΔΟΣ όλος", "ΟΔΟΣ ΌΛΟΣ", "οδοσ όλος", "Οδοσ Όλος"},
    {"İSTANBUL ırmak", "İSTANBUL IRMAK", "istanbul ırmak", "İstanbul Irmak"},
    {"привет МИР", "ПРИВЕТ МИР", "привет мир", "Привет Мир"},
    {"o'neil-smith 2nd", "O'NEIL-SMITH 2ND", "o'neil-smith 2nd", "O'Neil-Smith 2Nd"},
    {"\U00010428\U00010429", "\U00010400\U00010401", "\U00010428\U00010429", "\U00010400\U00010429"},  // Deseret
};

struct Equality {
  const char* a;
  const char* b;
  bool equal;
};

inline constexpr Equality kEqualities[] = {
    {"apple", "APPLE", true},     {"\u01CD", "\u01CE", true},   {"ΣΟΦΙΑ", "σοφια", true},
    {"ς", "Σ", true},             {"\u01C5", "\u01C6", true},   {"straße", "STRAßE", true},
    {"K", "\u212A", true},        {"straße", "strasse", false}, {"école", "ecole", false},
    {"apple", "apple ", false},   {"a-b", "ab", false},
};

// Strictly ascending: accented letters sort with their base letter, accents count after the
// letters ("cote" < "coté" < "côte"), punctuation before digits, digits (as text) before
// letters, Latin before Greek before Cyrillic.
inline constexpr const char* kAscending[] = {
    "_id",   "-x",   "10",   "9", "a", "äpfel", "Apple", "banana", "cote", "coté", "côte",
    "côté", "e",    "É",    "f", "z", "ž",     "αβ",    "я",
};

}  // namespace tf::test
