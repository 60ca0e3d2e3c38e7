/*
 * Implements the command-line Ui. A question is answered first by --cancel-questions, then by
 * --yes/--no or the next queued answer, then by a line read from the input stream when it is a
 * terminal, and is otherwise refused with the cautious result. The pickers loop: the text they get
 * is checked against the host's open workbooks and sheets, and a failure prints the problem and
 * asks again. Progress is drawn on the error stream, and ClearProgressLine runs before other
 * output so that text never lands on the bar. Ctrl-C is caught through file-level flags: the
 * constructor installs the handler, StatusClose rearms it after a cancel, and the destructor
 * restores the previous one.
 */
#include "addin/CommandLineUi.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "addin/EditorLauncher.h"
#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/Text.h"

// Passed to posix_spawnp so that xdg-open inherits the program's environment.
extern char** environ;

namespace tf {

namespace {

// Written from the signal handler, hence volatile sig_atomic_t. The constructor and StatusClose
// clear it, so each long operation can be cancelled once.
volatile std::sig_atomic_t g_cancel = 0;
volatile std::sig_atomic_t g_interrupted = 0;  // stays set: the run was cancelled
// Read by the constructor and put back by the destructor.
struct sigaction g_previous {};
struct sigaction g_afterCancel {};  // g_previous, with an ignored Ctrl-C made the default

// The first Ctrl-C asks for a cancel; the next goes to the handler that was there before: the
// default, which stops the program, or one that first removes the temporary file of a save.
void OnInterrupt(int) {
  // The handler only stores sig_atomic_t flags and calls sigaction, which POSIX allows inside a
  // signal handler.
  g_cancel = 1;
  g_interrupted = 1;
  ::sigaction(SIGINT, &g_afterCancel, nullptr);
}

// Used by the constructor and again by StatusClose, because OnInterrupt replaces itself with
// g_afterCancel after the first Ctrl-C.
void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
}

// Case and surrounding spaces are ignored: " Yes " counts, but "yeah" does not.
bool IsYes(std::string_view answer) {
  const std::string a = ToLower(Trim(answer));
  return a == "y" || a == "yes";
}
bool IsNo(std::string_view answer) {
  const std::string a = ToLower(Trim(answer));
  return a == "n" || a == "no";
}
bool IsCancel(std::string_view answer) {
  const std::string a = ToLower(Trim(answer));
  return a == "c" || a == "cancel";
}

// The active workbook's name, for the sheet picker's default of a new sheet there.
std::string ActiveWorkbookName() {
  // An empty name tells PickSheet there is no book to create a new sheet in.
  host::Application* app = gState().application;
  if (!app) return std::string();
  // A host error is swallowed here, so a failing lookup only removes the default.
  try {
    if (host::WorkbookPtr book = app->ActiveWorkbook()) return book->Name();
  } catch (...) {
  }
  return std::string();
}

// A long prompt named in one line.
std::string Brief(const std::string& prompt) {
  // Only the first line is kept, with " ..." added. Anything longer than 80 characters is cut to
  // 77 plus "...", so a 100-character prompt becomes exactly 80.
  std::string text = MsgBoxText(prompt);
  const std::size_t end = text.find('\n');
  if (end != std::string::npos) text = text.substr(0, end) + " ...";
  if (CharCount(text) > 80) text = LeftChars(text, 77) + "...";
  return text;
}

// {"A", "B"} gives "A, B"; an empty list gives "".
std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The workbook a pick names (the active one when it names none); nullptr with the reason.
host::WorkbookPtr PickedBook(const PickTarget& target, std::string& problem) {
  host::Application* app = gState().application;
  if (!app) {
    problem = "No workbook is open.";
    return nullptr;
  }
  // An empty book name means the active workbook.
  host::WorkbookPtr book = target.book.empty() ? app->ActiveWorkbook() : app->FindWorkbook(target.book);
  if (book) return book;
  std::vector<std::string> open;
  // The host collections are numbered from 1, so the loop runs from 1 to the count inclusive.
  for (std::int32_t i = 1; i <= app->WorkbookCount(); ++i) open.push_back(app->WorkbookAt(i)->Name());
  problem = target.book.empty() ? "No workbook is open."
                                : "The workbook " + target.book + " is not open (open workbooks: " + Listed(open) + ").";
  return nullptr;
}

host::WorksheetPtr PickedSheet(const host::WorkbookPtr& book, const std::string& name, std::string& problem) {
  // On failure, the message lists every sheet of the book so the user can retype the name.
  if (host::WorksheetPtr sheet = book->FindWorksheet(name)) return sheet;
  std::vector<std::string> sheets;
  for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) sheets.push_back(book->WorksheetAt(i)->Name());
  problem = "The workbook " + book->Name() + " has no sheet \"" + name + "\" (sheets: " + Listed(sheets) + ").";
  return nullptr;
}

}  // namespace

// isatty returns 1 only for a terminal. A non-empty DISPLAY or WAYLAND_DISPLAY enables handing
// targets to xdg-open.
CommandLineUi::Options CommandLineUi::DetectOptions(Answer answer) {
  Options o;
  o.answer = answer;
  o.interactive = ::isatty(STDIN_FILENO) == 1;
  o.terminal = ::isatty(STDERR_FILENO) == 1;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  o.openWithDesktop = (display && *display) || (wayland && *wayland);
  return o;
}

CommandLineUi::CommandLineUi(std::istream& in, std::ostream& err, Options options)
    : in_(in), err_(err), options_(std::move(options)) {
  // The flags are file-level and shared by all instances, so a new object must not inherit a
  // cancel left over from an earlier one.
  g_cancel = 0;
  g_interrupted = 0;
  if (options_.catchInterrupt) {
    // A null new action only reads the current handler. If this fails, nothing is installed and
    // the destructor restores nothing.
    handlerInstalled_ = ::sigaction(SIGINT, nullptr, &g_previous) == 0;
    if (handlerInstalled_) {
      g_afterCancel = g_previous;
      // An inherited SIG_IGN would make the second Ctrl-C do nothing, so it becomes SIG_DFL. The
      // check applies only when SA_SIGINFO is clear, because only then is sa_handler the field in
      // use.
      if (!(g_afterCancel.sa_flags & SA_SIGINFO) && g_afterCancel.sa_handler == SIG_IGN) g_afterCancel.sa_handler = SIG_DFL;
      CatchInterrupt();
    }
  }
}

// The bar is cleared first so the terminal is left on a clean line.
CommandLineUi::~CommandLineUi() {
  ClearProgressLine();
  if (handlerInstalled_) ::sigaction(SIGINT, &g_previous, nullptr);
}

bool CommandLineUi::CancelRequested() const { return g_cancel != 0; }

bool CommandLineUi::Interrupted() const { return g_interrupted != 0; }

std::string CommandLineUi::TitleOf(const std::string& title) const {
  // An empty title falls back to the program's message box title.
  return title.empty() ? gState().sMsgBoxTitle : title;
}

void CommandLineUi::Print(const std::string& title, const std::string& text) {
  ClearProgressLine();
  // The bar is cleared first so that the message starts at the left margin.
  err_ << TitleOf(title) << ": " << MsgBoxText(text) << '\n';
  err_.flush();
}

void CommandLineUi::Refuse(const std::string& prompt, const std::string& flag) {
  // Once set, refused_ stays set; later answers do not reset it.
  refused_ = true;
  ClearProgressLine();
  err_ << "tallyframe: no answer to \"" << Brief(prompt) << "\": give " << flag << ", or run at a terminal\n";
  err_.flush();
}

void CommandLineUi::Answered(const std::string& shown) {
  err_ << "  -> " << shown << '\n';
  err_.flush();
}

std::optional<std::string> CommandLineUi::ReadLine(const std::string& prompt) {
  err_ << prompt;
  err_.flush();
  std::string line;
  // At end of input or on a stream error, a newline is written so that later output does not
  // follow the prompt on the same line.
  if (!std::getline(in_, line)) {
    err_ << '\n';
    return std::nullopt;
  }
  // A trailing CR from CRLF input is dropped, so "y\r" still counts as yes.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

MsgBoxResult CommandLineUi::MsgBox(const std::string& text, MsgBoxButtons buttons, const std::string& title) {
  // The text is recorded even when the answer comes from the options.
  shown_.push_back(MsgBoxText(text));
  Print(title, text);
  // An OK-only box needs no answer, so nothing is read or refused.
  if (buttons == MsgBoxButtons::OK) return MsgBoxResult::OK;
  // The cautious result is No for YesNo, and Cancel for OKCancel and YesNoCancel.
  const MsgBoxResult cautious = buttons == MsgBoxButtons::YesNo ? MsgBoxResult::No : MsgBoxResult::Cancel;
  // --cancel-questions takes precedence over --yes and --no.
  if (options_.answers.CancelAll()) {
    Answered(cautious == MsgBoxResult::No ? "No" : "Cancel");
    return cautious;
  }
  // For YesNoCancel, --yes gives Yes and --no gives No; Cancel comes only from --cancel-questions
  // or the terminal.
  if (options_.answer != Answer::Ask) {
    // The answer given on the command line, shown beside the question it answered.
    const bool yes = options_.answer == Answer::Yes;
    const bool ok = buttons == MsgBoxButtons::OKCancel;
    err_ << "  -> " << (ok ? (yes ? "OK" : "Cancel") : (yes ? "Yes" : "No")) << '\n';
    err_.flush();
    if (ok) return yes ? MsgBoxResult::OK : MsgBoxResult::Cancel;
    return yes ? MsgBoxResult::Yes : MsgBoxResult::No;
  }
  if (!options_.interactive) {
    Refuse(text, "--yes or --no");
    return cautious;
  }
  const char* choices = buttons == MsgBoxButtons::OKCancel    ? "[ok/cancel] "
                        : buttons == MsgBoxButtons::YesNo     ? "[y/n] "
                                                              : "[y/n/c] ";
  // An unrecognised answer prints nothing and shows the choices again. For a YesNo box, "c" is not
  // accepted and is asked again.
  for (;;) {
    const std::optional<std::string> answer = ReadLine(choices);
    if (!answer) {
      Refuse(text, "--yes or --no (the input ended)");
      return cautious;
    }
    if (buttons == MsgBoxButtons::OKCancel) {
      const std::string a = ToLower(Trim(*answer));
      // OK is accepted as ok, o, y or yes; Cancel as c, cancel, n or no.
      if (a == "ok" || a == "o" || IsYes(a)) return MsgBoxResult::OK;
      if (IsCancel(a) || IsNo(a)) return MsgBoxResult::Cancel;
      continue;
    }
    if (IsYes(*answer)) return MsgBoxResult::Yes;
    if (IsNo(*answer)) return MsgBoxResult::No;
    if (buttons == MsgBoxButtons::YesNoCancel && IsCancel(*answer)) return MsgBoxResult::Cancel;
  }
}

std::optional<std::string> CommandLineUi::Ask(const std::string& title, const std::string& prompt,
                                              const std::string& defaultText, const char* flag) {
  Print(title, prompt);
  if (options_.answers.CancelAll()) {
    Answered("Cancel");
    return std::nullopt;
  }
  // Each question consumes its own queued --answer.
  if (std::optional<std::string> given = options_.answers.NextAnswer()) {
    // An empty answer is Enter at the box: its default.
    if (given->empty()) given = defaultText;
    Answered(*given);
    return given;
  }
  if (!options_.interactive) {
    Refuse(prompt, flag);
    return std::nullopt;
  }
  // A default of "5" gives the prompt "[5] > ".
  std::string hint = defaultText.empty() ? std::string("> ") : "[" + defaultText + "] > ";
  const std::optional<std::string> line = ReadLine(hint);
  if (!line) {
    Refuse(prompt, std::string(flag) + " (the input ended)");
    return std::nullopt;
  }
  // Only an empty line gives the default; the typed text is returned untrimmed, unlike in AskPick.
  if (line->empty()) return defaultText;
  return line;
}

std::optional<std::string> CommandLineUi::AskPick(const std::string& title, const std::string& prompt,
                                                  const std::string& defaultText, const char* flag) {
  Print(title, prompt);
  if (options_.answers.CancelAll()) {
    Answered("Cancel");
    return std::nullopt;
  }
  if (std::optional<std::string> given = options_.answers.NextPick()) {
    // An empty --pick is echoed as "(default)" and returns the default.
    Answered(given->empty() ? std::string("(default)") : *given);
    return given->empty() ? defaultText : *given;
  }
  if (!options_.interactive) {
    Refuse(prompt, flag);
    return std::nullopt;
  }
  const std::optional<std::string> line = ReadLine(defaultText.empty() ? std::string("> ") : "[" + defaultText + "] > ");
  if (!line) {
    Refuse(prompt, std::string(flag) + " (the input ended)");
    return std::nullopt;
  }
  // At the terminal, "c" or "cancel" cancels the pick; a queued --pick is never read as a cancel.
  if (IsCancel(*line)) return std::nullopt;
  // The text is trimmed, and an empty line gives the default.
  return line->empty() ? defaultText : Trim(*line);
}

std::optional<std::string> CommandLineUi::InputBox(const std::string& prompt, const std::string& title,
                                                   const std::string& defaultText) {
  return Ask(title, prompt, defaultText, "--answer TEXT");
}

SheetChoice CommandLineUi::PickSheet(const std::string& caption, const std::string& proposedName) {
  // Without a proposed name the caller wants an existing sheet (a macro asking where its
  // columns are), so a new sheet is not offered.
  const bool offersNew = !proposedName.empty();
  const std::string prompt =
      offersNew ? "The sheet to write to: a sheet name (or Book!Sheet), or nothing for a new sheet \"" + proposedName + "\""
                : std::string("The sheet to use: a sheet name (or Book!Sheet)");
  for (;;) {
    const std::optional<std::string> text =
        AskPick(caption, prompt, std::string(), offersNew ? "--pick SHEET (--pick '' for a new sheet)" : "--pick SHEET");
    if (!text) return SheetChoice::Cancel();
    // Looked up again on every attempt, because the active workbook may change between tries.
    const std::string book = ActiveWorkbookName();
    // AskPick is given no default here, so an empty answer arrives as empty. It means a new sheet
    // only when a name was proposed and a workbook is active; otherwise it is a Cancel.
    if (Trim(*text).empty()) return book.empty() || !offersNew ? SheetChoice::Cancel() : SheetChoice::NewSheet(book);
    const PickTarget target = ParsePickTarget(Trim(*text), false);
    std::string problem;
    // Host exceptions become the problem text, and the loop asks again.
    try {
      if (host::WorkbookPtr picked = PickedBook(target, problem)) {
        if (host::WorksheetPtr sheet = PickedSheet(picked, target.sheet, problem)) {
          return SheetChoice::Existing(picked->Name(), sheet->Name());
        }
      }
    } catch (const std::exception& e) {
      problem = e.what();
    }
    // The next try takes the next --pick. When none is left and input is not a terminal, AskPick
    // refuses and the loop ends in Cancel.
    Print(caption, problem);
  }
}

std::optional<std::string> CommandLineUi::PickRange(const std::string& prompt, const std::string& title,
                                                    const std::string& defaultAddress) {
  for (;;) {
    const std::optional<std::string> text =
        AskPick(title, prompt, defaultAddress, "--pick RANGE (e.g. --pick 'Sheet1'!A1:B9)");
    if (!text) return std::nullopt;
    const PickTarget target = ParsePickTarget(Trim(*text), true);
    std::string problem;
    try {
      if (host::WorkbookPtr book = PickedBook(target, problem)) {
        // A target without a sheet name uses the book's active sheet; when a sheet is named but
        // not found, PickedSheet sets the problem.
        host::WorksheetPtr sheet = target.sheet.empty() ? book->ActiveSheet() : PickedSheet(book, target.sheet, problem);
        if (sheet && Trim(target.address).empty()) {
          problem = "\"" + *text + "\" names no cells.";
        } else if (sheet) {
          bool cells = true;
          // Each comma-separated part must parse: "A1:B9, D4" checks "A1:B9" and "D4". On success,
          // the whole trimmed text is returned, including the book and sheet.
          for (const std::string& part : Split(target.address, ",")) cells = cells && ParseA1(Trim(part)).has_value();
          if (cells) return Trim(*text);
          problem = "\"" + *text + "\" is not a reference to cells (e.g. A1:B9 or 'Sheet1'!A:A).";
        }
      }
    } catch (const std::exception& e) {
      problem = "\"" + *text + "\" is not a valid reference: " + e.what();
    }
    Print(title, problem);
  }
}

std::optional<std::string> CommandLineUi::PickFile(const std::string& title, const std::string& filter) {
  std::string prompt = "Path of the file";
  // Only the text before the first '|' is shown: "Text files (*.txt)|*.txt" shows "Text files
  // (*.txt)".
  if (!filter.empty()) prompt += " (" + filter.substr(0, filter.find('|')) + ")";
  return Ask(title, prompt, std::string(), "--answer PATH");
}

std::optional<long> CommandLineUi::PickColor(const std::string& title, long initial) {
  for (;;) {
    const std::optional<std::string> text =
        Ask(title, "Colour number (0xBBGGRR as a decimal number)", std::to_string(initial), "--answer NUMBER");
    if (!text) return std::nullopt;
    const std::optional<double> n = ParseNumber(Trim(*text));
    // The value must be a whole number from 0 to 0xFFFFFF. For example, 2.5 fails because its long
    // value, 2, differs from it.
    if (n && *n >= 0 && *n <= 0xFFFFFF && *n == static_cast<double>(static_cast<long>(*n))) {
      return static_cast<long>(*n);
    }
    Print(title, "\"" + *text + "\" is not a colour number from 0 to 16777215");
  }
}

bool CommandLineUi::ShellOpen(const std::string& target) {
  ClearProgressLine();
  err_ << "Open: " << target << '\n';
  err_.flush();
  // The target goes to the opener as one argument, never through a shell; a target that
  // looks like an option is only shown.
  if (!options_.openWithDesktop || target.empty() || target[0] == '-') return true;
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  pid_t pid = 0;
  // A spawn failure is ignored, and the result is still true.
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    return true;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return true;
}

bool CommandLineUi::EditFile(const std::string& path) {
  ClearProgressLine();
  std::string error;
  // On failure, LaunchEditor fills in error, which is printed before false is returned.
  if (LaunchEditor(path, error)) return true;
  err_ << error << '\n';
  err_.flush();
  return false;
}

std::string CommandLineUi::ProgressLine(const std::string& message1, const std::string& message2, int percent,
                                        int width) {
  std::string text = message1;
  // "Loading" and "rows" give "Loading - rows"; an empty message1 gives just message2.
  if (!message2.empty()) text += (text.empty() ? "" : " - ") + message2;
  std::string bar;
  if (percent >= 0) {
    const int p = std::clamp(percent, 0, 100);
    constexpr int kCells = 20;
    // At 45%, filled is 45 * 20 / 100 = 9, so the bar shows 9 '#' and 11 '.'.
    const int filled = p * kCells / 100;
    bar = " [" + std::string(static_cast<std::size_t>(filled), '#') +
          std::string(static_cast<std::size_t>(kCells - filled), '.') + "] ";
    std::string num = std::to_string(p) + "%";
    // The number is right-aligned to 4 characters: "45%" becomes " 45%", while "100%" gets no
    // padding.
    bar += std::string(num.size() < 4 ? 4 - num.size() : 0, ' ') + num;
  }
  // The bar takes 2 + 20 + 2 + 4 = 28 characters, so a width of 79 leaves 51 for the text. When
  // the width is no larger than the bar, the room is 0 and the text is dropped.
  const std::size_t room = width > static_cast<int>(bar.size()) ? static_cast<std::size_t>(width) - bar.size() : 0;
  if (CharCount(text) > room) text = LeftChars(text, room);
  return text + bar;
}

void CommandLineUi::StatusShow(const std::string& message1, const std::string& message2, int percent) {
  statusOpen_ = true;
  // A percent of -1 keeps the last one, so an update that only changes the message still draws the
  // bar.
  if (percent >= 0) lastPercent_ = percent;
  const std::string key = message1 + '\n' + message2;
  if (!options_.terminal) {
    // Not a terminal: each new message once, without the bar.
    if (key != lastStatus_) {
      lastStatus_ = key;
      // With a percent of -1 there is no bar, and a width of 1 << 20 leaves the text effectively
      // uncut.
      err_ << ProgressLine(message1, message2, -1, 1 << 20) << '\n';
      err_.flush();
    }
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // The same message is redrawn at most every 100 ms; a changed message draws at once. A percent
  // skipped here is kept in lastPercent_ and shown at the next draw.
  if (key == lastStatus_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastStatus_ = key;
  lastDraw_ = now;
  // '\r' returns to the start of the line and the ANSI "\x1b[K" erases to its end, so a shorter
  // line leaves no leftover characters.
  err_ << '\r' << ProgressLine(message1, message2, lastPercent_, 79) << "\x1b[K";
  err_.flush();
  barDrawn_ = true;
}

void CommandLineUi::ClearProgressLine() {
  if (!barDrawn_) return;
  err_ << "\r\x1b[K";
  err_.flush();
  barDrawn_ = false;
  // Resetting lastDraw_ lets the next StatusShow draw at once, even with an unchanged message.
  lastDraw_ = {};
}

void CommandLineUi::StatusClose() {
  ClearProgressLine();
  // Rearming is needed only after a cancel, because OnInterrupt has swapped in g_afterCancel.
  // g_interrupted stays set.
  if (g_cancel && handlerInstalled_) {
    // The cancelled work has stopped: the next long operation may be cancelled again.
    g_cancel = 0;
    CatchInterrupt();
  }
  statusOpen_ = false;
  lastStatus_.clear();
  lastPercent_ = -1;
}

bool CommandLineUi::StatusCancelRequested() { return g_cancel != 0; }

void CommandLineUi::Beep() {
  // The bell is written only to a terminal.
  if (options_.terminal) {
    err_ << '\a';
    err_.flush();
  }
}

}  // namespace tf
