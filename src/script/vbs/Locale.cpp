/*
 * Holds the fixed table of locales the engine knows, finds entries by locale number or by tag, and
 * keeps a per-thread pointer to the locale in force. Active falls back to the table's first entry
 * when no locale has been set. SetActive replaces the pointer outright, while Scope saves the
 * previous pointer and restores it when it ends, so nested runs unwind in order. The entries are
 * static, so the pointers that Find, Default and Active hand out stay valid for the whole program.
 */
#include "script/vbs/Locale.h"

#include <algorithm>

namespace tf::vbs {

namespace {

using Order = Locale::DateOrder;

// English month and weekday names, long and short, shared by en-us and en-gb. The macro expands to
// the four name arrays that end a table entry, in the order months, monthsShort, days, daysShort.
#define TF_ENGLISH_NAMES                                                                                   \
  {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",         \
   u"October", u"November", u"December"},                                                                  \
      {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},    \
      {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},               \
      {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"}

// The locales the engine knows, with the conventions the host's own settings give them.
const Locale kLocales[] = {
    {1033, "en-us", u'.', u',', Order::MonthDayYear, u'/', false, u"dddd, MMMM d, yyyy", true, false, u"$", true,
     false, true, TF_ENGLISH_NAMES},
    {2057, "en-gb", u'.', u',', Order::DayMonthYear, u'/', true, u"dd MMMM yyyy", false, true, u"\u00a3", true,
     false, false, TF_ENGLISH_NAMES},
    {1031, "de-de", u',', u'.', Order::DayMonthYear, u'.', true, u"dddd, d. MMMM yyyy", false, true, u"\u20ac",
     false, true, false,
     {u"Januar", u"Februar", u"M\u00e4rz", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September",
      u"Oktober", u"November", u"Dezember"},
     {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"},
     {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"},
     {u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"}},
    {1036, "fr-fr", u',', u'\u00a0', Order::DayMonthYear, u'/', true, u"dddd d MMMM yyyy", false, true,
     u"\u20ac", false, true, false,
     {u"janvier", u"f\u00e9vrier", u"mars", u"avril", u"mai", u"juin", u"juillet", u"ao\u00fbt", u"septembre",
      u"octobre", u"novembre", u"d\u00e9cembre"},
     {u"janv.", u"f\u00e9vr.", u"mars", u"avr.", u"mai", u"juin", u"juil.", u"ao\u00fbt", u"sept.", u"oct.",
      u"nov.", u"d\u00e9c."},
     {u"dimanche", u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi"},
     {u"dim.", u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam."}},
    {3082, "es-es", u',', u'.', Order::DayMonthYear, u'/', true, u"dddd, d' de 'MMMM' de 'yyyy", false, false,
     u"\u20ac", false, true, false,
     {u"enero", u"febrero", u"marzo", u"abril", u"mayo", u"junio", u"julio", u"agosto", u"septiembre",
      u"octubre", u"noviembre", u"diciembre"},
     {u"ene", u"feb", u"mar", u"abr", u"may", u"jun", u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"},
     {u"domingo", u"lunes", u"martes", u"mi\u00e9rcoles", u"jueves", u"viernes", u"s\u00e1bado"},
     {u"dom", u"lun", u"mar", u"mi\u00e9", u"jue", u"vie", u"s\u00e1b"}},
    {1040, "it-it", u',', u'.', Order::DayMonthYear, u'/', true, u"dddd d MMMM yyyy", false, true, u"\u20ac",
     false, true, false,
     {u"gennaio", u"febbraio", u"marzo", u"aprile", u"maggio", u"giugno", u"luglio", u"agosto", u"settembre",
      u"ottobre", u"novembre", u"dicembre"},
     {u"gen", u"feb", u"mar", u"apr", u"mag", u"giu", u"lug", u"ago", u"set", u"ott", u"nov", u"dic"},
     {u"domenica", u"luned\u00ec", u"marted\u00ec", u"mercoled\u00ec", u"gioved\u00ec", u"venerd\u00ec",
      u"sabato"},
     {u"dom", u"lun", u"mar", u"mer", u"gio", u"ven", u"sab"}},
    {1043, "nl-nl", u',', u'.', Order::DayMonthYear, u'-', false, u"dddd d MMMM yyyy", false, true, u"\u20ac",
     true, true, false,
     {u"januari", u"februari", u"maart", u"april", u"mei", u"juni", u"juli", u"augustus", u"september",
      u"oktober", u"november", u"december"},
     {u"jan", u"feb", u"mrt", u"apr", u"mei", u"jun", u"jul", u"aug", u"sep", u"okt", u"nov", u"dec"},
     {u"zondag", u"maandag", u"dinsdag", u"woensdag", u"donderdag", u"vrijdag", u"zaterdag"},
     {u"zo", u"ma", u"di", u"wo", u"do", u"vr", u"za"}},
    {1046, "pt-br", u',', u'.', Order::DayMonthYear, u'/', true, u"dddd, d' de 'MMMM' de 'yyyy", false, true,
     u"R$", true, true, false,
     {u"janeiro", u"fevereiro", u"mar\u00e7o", u"abril", u"maio", u"junho", u"julho", u"agosto", u"setembro",
      u"outubro", u"novembro", u"dezembro"},
     {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun", u"jul", u"ago", u"set", u"out", u"nov", u"dez"},
     {u"domingo", u"segunda-feira", u"ter\u00e7a-feira", u"quarta-feira", u"quinta-feira", u"sexta-feira",
      u"s\u00e1bado"},
     {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"s\u00e1b"}},
};

#undef TF_ENGLISH_NAMES

// Kept per thread so that engines running on different threads each see their own locale; null
// means neither SetActive nor a Scope has set one on this thread.
thread_local const Locale* g_active = nullptr;

// Folds only ASCII capitals, which is enough for the tags, since the table stores them as plain
// lowercase ASCII.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

const Locale& Locale::Default() { return kLocales[0]; }

// Linear scan of the table; an unknown number returns null rather than falling back to the
// default.
const Locale* Locale::Find(std::int32_t lcid) {
  for (const Locale& l : kLocales)
    if (l.lcid == lcid) return &l;
  return nullptr;
}

const Locale* Locale::Find(std::u16string_view tag) {
  // "de-DE", "de_de" or the language alone ("de": its first locale in the table).
  std::u16string key;
  // Normalizes the tag before comparing, so "de_DE" becomes "de-de" and matches the lowercase tags
  // stored in the table.
  for (char16_t c : tag) key.push_back(c == u'_' ? u'-' : Lower(c));
  for (const Locale& l : kLocales) {
    const std::string_view t = l.tag;
    // Compares each UTF-16 unit of the key with the byte at the same place in the stored tag,
    // after first checking that the lengths agree.
    if (key.size() == t.size() && std::equal(key.begin(), key.end(), t.begin())) return &l;
  }
  // Only a two-letter key falls back to the language alone: "EN" gives en-us, ahead of en-gb.
  // "de-AT" has no exact match and is not two letters long, so it yields null.
  if (key.size() == 2)
    for (const Locale& l : kLocales)
      if (l.tag[0] == key[0] && l.tag[1] == key[1]) return &l;
  return nullptr;
}

const Locale& Locale::Active() { return g_active ? *g_active : Default(); }

// Unlike Scope, this does not restore the previous locale afterwards; the pointer is kept as
// given, so the locale must outlive its use, which entries from Find and Default do.
void Locale::SetActive(const Locale& locale) { g_active = &locale; }

// Records the locale in force before switching, so the destructor can put it back even when runs
// nest or unwind through an exception.
Locale::Scope::Scope(const Locale& locale) : saved_(g_active) { g_active = &locale; }

Locale::Scope::~Scope() { g_active = saved_; }

}  // namespace tf::vbs
