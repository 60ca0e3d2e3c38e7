#include "addin/CommandLineUi.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "base/Convert.h"
#include "base/Text.h"

extern char** environ;

namespace tf {

namespace {

volatile std::sig_atomic_t g_cancel = 0;
struct sigaction g_previous {};
struct sigaction g_afterCancel {};  // g_previous, with an ignored Ctrl-C made the default

// The first Ctrl-C asks for a cancel; the next goes to the handler that was there before: the
// default, which stops the program, or one that first removes the temporary file of a save.
void OnInterrupt(int) {
  g_cancel = 1;
  ::sigaction(SIGINT, &g_afterCancel, nullptr);
}

void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
}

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
  host::Application* app = gState().application;
  if (!app) return std::string();
  try {
    if (host::WorkbookPtr book = app->ActiveWorkbook()) return book->Name();
  } catch (...) {
  }
  return std::string();
}

}  // namespace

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
    : in_(in), err_(err), options_(options) {
  g_cancel = 0;
  if (options_.catchInterrupt) {
    handlerInstalled_ = ::sigaction(SIGINT, nullptr, &g_previous) == 0;
    if (handlerInstalled_) {
      g_afterCancel = g_previous;
      if (!(g_afterCancel.sa_flags & SA_SIGINFO) && g_afterCancel.sa_handler == SIG_IGN) g_afterCancel.sa_handler = SIG_DFL;
      CatchInterrupt();
    }
  }
}

CommandLineUi::~CommandLineUi() {
  ClearProgressLine();
  if (handlerInstalled_) ::sigaction(SIGINT, &g_previous, nullptr);
}

bool CommandLineUi::CancelRequested() const { return g_cancel != 0; }

std::string CommandLineUi::TitleOf(const std::string& title) const {
  return title.empty() ? gState().sMsgBoxTitle : title;
}

void CommandLineUi::Print(const std::string& title, const std::string& text) {
  ClearProgressLine();
  err_ << TitleOf(title) << ": " << MsgBoxText(text) << '\n';
  err_.flush();
}

void CommandLineUi::Refuse(const std::string& how) {
  refused_ = true;
  err_ << "  (not answered: " << how << ")\n";
  err_.flush();
}

std::optional<std::string> CommandLineUi::ReadLine(const std::string& prompt) {
  err_ << prompt;
  err_.flush();
  std::string line;
  if (!std::getline(in_, line)) {
    err_ << '\n';
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

MsgBoxResult CommandLineUi::MsgBox(const std::string& text, MsgBoxButtons buttons, const std::string& title) {
  shown_.push_back(MsgBoxText(text));
  Print(title, text);
  if (buttons == MsgBoxButtons::OK) return MsgBoxResult::OK;
  if (options_.answer != Answer::Ask) {
    // The answer given on the command line, shown beside the question it answered.
    const bool yes = options_.answer == Answer::Yes;
    const bool ok = buttons == MsgBoxButtons::OKCancel;
    err_ << "  -> " << (ok ? (yes ? "OK" : "Cancel") : (yes ? "Yes" : "No")) << '\n';
    err_.flush();
    if (ok) return yes ? MsgBoxResult::OK : MsgBoxResult::Cancel;
    return yes ? MsgBoxResult::Yes : MsgBoxResult::No;
  }
  const MsgBoxResult cautious = buttons == MsgBoxButtons::YesNo ? MsgBoxResult::No : MsgBoxResult::Cancel;
  if (!options_.interactive) {
    Refuse("run again with --yes or --no");
    return cautious;
  }
  const char* choices = buttons == MsgBoxButtons::OKCancel    ? "[ok/cancel] "
                        : buttons == MsgBoxButtons::YesNo     ? "[y/n] "
                                                              : "[y/n/c] ";
  for (;;) {
    const std::optional<std::string> answer = ReadLine(choices);
    if (!answer) {
      Refuse("the input ended");
      return cautious;
    }
    if (buttons == MsgBoxButtons::OKCancel) {
      const std::string a = ToLower(Trim(*answer));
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
                                              const std::string& defaultText, const char* what) {
  Print(title, prompt);
  if (!options_.interactive) {
    Refuse(std::string(what) + " needs a terminal");
    return std::nullopt;
  }
  std::string hint = defaultText.empty() ? std::string("> ") : "[" + defaultText + "] > ";
  const std::optional<std::string> line = ReadLine(hint);
  if (!line) {
    Refuse("the input ended");
    return std::nullopt;
  }
  if (line->empty()) return defaultText;
  return line;
}

std::optional<std::string> CommandLineUi::InputBox(const std::string& prompt, const std::string& title,
                                                   const std::string& defaultText) {
  return Ask(title, prompt, defaultText, "this question");
}

SheetChoice CommandLineUi::PickSheet(const std::string& caption, const std::string& proposedName) {
  const std::string book = ActiveWorkbookName();
  if (!options_.interactive) {
    // Without a terminal the picker takes its own default: a new sheet, which changes nothing
    // that is already there.
    ClearProgressLine();
    err_ << TitleOf(caption) << ": output to a new sheet \"" << proposedName << "\"\n";
    return book.empty() ? SheetChoice::Cancel() : SheetChoice::NewSheet(book);
  }
  Print(caption, "Enter for a new sheet \"" + proposedName + "\", a sheet name (or Book!Sheet) to add to it, "
                 "or \"cancel\".");
  const std::optional<std::string> line = ReadLine("> ");
  if (!line || IsCancel(*line)) return SheetChoice::Cancel();
  const std::string text = Trim(*line);
  if (text.empty()) return book.empty() ? SheetChoice::Cancel() : SheetChoice::NewSheet(book);
  const std::size_t bang = text.rfind('!');
  if (bang == std::string::npos) return SheetChoice::Existing(book, text);
  return SheetChoice::Existing(text.substr(0, bang), text.substr(bang + 1));
}

std::optional<std::string> CommandLineUi::PickRange(const std::string& prompt, const std::string& title,
                                                    const std::string& defaultAddress) {
  return Ask(title, prompt, defaultAddress, "choosing a range");
}

std::optional<std::string> CommandLineUi::PickFile(const std::string& title, const std::string& filter) {
  std::string prompt = "Path of the file";
  if (!filter.empty()) prompt += " (" + filter.substr(0, filter.find('|')) + ")";
  return Ask(title, prompt, std::string(), "choosing a file");
}

std::optional<long> CommandLineUi::PickColor(const std::string& title, long initial) {
  for (;;) {
    const std::optional<std::string> text =
        Ask(title, "Colour number (0xBBGGRR as a decimal number)", std::to_string(initial), "choosing a colour");
    if (!text) return std::nullopt;
    const std::optional<double> n = ParseNumber(*text);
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
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    return true;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return true;
}

std::string CommandLineUi::ProgressLine(const std::string& message1, const std::string& message2, int percent,
                                        int width) {
  std::string text = message1;
  if (!message2.empty()) text += (text.empty() ? "" : " - ") + message2;
  std::string bar;
  if (percent >= 0) {
    const int p = std::clamp(percent, 0, 100);
    constexpr int kCells = 20;
    const int filled = p * kCells / 100;
    bar = " [" + std::string(static_cast<std::size_t>(filled), '#') +
          std::string(static_cast<std::size_t>(kCells - filled), '.') + "] ";
    std::string num = std::to_string(p) + "%";
    bar += std::string(num.size() < 4 ? 4 - num.size() : 0, ' ') + num;
  }
  const std::size_t room = width > static_cast<int>(bar.size()) ? static_cast<std::size_t>(width) - bar.size() : 0;
  if (CharCount(text) > room) text = LeftChars(text, room);
  return text + bar;
}

void CommandLineUi::StatusShow(const std::string& message1, const std::string& message2, int percent) {
  statusOpen_ = true;
  if (percent >= 0) lastPercent_ = percent;
  const std::string key = message1 + '\n' + message2;
  if (!options_.terminal) {
    // Not a terminal: each new message once, without the bar.
    if (key != lastStatus_) {
      lastStatus_ = key;
      err_ << ProgressLine(message1, message2, -1, 1 << 20) << '\n';
      err_.flush();
    }
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (key == lastStatus_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastStatus_ = key;
  lastDraw_ = now;
  err_ << '\r' << ProgressLine(message1, message2, lastPercent_, 79) << "\x1b[K";
  err_.flush();
  barDrawn_ = true;
}

void CommandLineUi::ClearProgressLine() {
  if (!barDrawn_) return;
  err_ << "\r\x1b[K";
  err_.flush();
  barDrawn_ = false;
  lastDraw_ = {};
}

void CommandLineUi::StatusClose() {
  ClearProgressLine();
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
  if (options_.terminal) {
    err_ << '\a';
    err_.flush();
  }
}

}  // namespace tf
