#include "ResidentSession.h"

#include <unistd.h>

#include <iostream>
#include <mutex>
#include <sstream>

#include <rtl/ref.hxx>

#include "CalcCommand.h"
#include "CalcUi.h"
#include "FormDialog.h"
#include "SessionFraming.h"
#include "addin/CommandLineUi.h"
#include "addin/ProgramState.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcEvents.h"
#include "hosts/calc/CalcMenus.h"
#include "OfficeMenus.h"

namespace tf::app {

ResidentSession::ResidentSession(std::shared_ptr<calc::CalcApplication> app) : app_(std::move(app)) {}

int ResidentSession::RunRequest(const std::vector<std::string>& request, std::string& said) {
  CalcArgs args;
  std::ostringstream out;
  std::string problem = ParseCalcArgs(request, args);
  if (problem.empty() && (args.serve || !args.office.empty())) problem = "a request names no office and no --serve";
  if (!problem.empty()) {
    said = "tallyframe-calc: " + problem + '\n';
    return kCalcExitUsage;
  }
  const bool yesNoGiven = args.answers.answer != CommandLineUi::Answer::Ask;
  CommandLineUi::Options options = CommandLineUi::DetectOptions(args.answers.answer);
  // Standard input carries the requests: questions are answered only by the request's options.
  options.interactive = false;
  options.terminal = false;
  options.catchInterrupt = false;
  options.answers = std::move(args.answers.answers);
  // A command works on the document the office has in front now, not on the one the previous
  // command left active.
  app_->SetActive(nullptr);
  std::istringstream none;
  // What the command writes to standard error goes back as its reply.
  std::streambuf* const keep = std::cerr.rdbuf(out.rdbuf());
  int status = kCalcExitFile;
  {
    CommandLineUi ui(none, out, std::move(options));
    CalcUi calcUi(app_->Context(), ui, args.interactive, yesNoGiven);
    Ui* const previous = gState().ui;
    gState().ui = &calcUi;
    try {
      status = RunCalcCommand(args, ui, [&](Form& form) { return FormDialog(app_->Context(), form).Run(); });
    } catch (const std::exception& e) {
      out << "tallyframe-calc: " << e.what() << '\n';
    } catch (...) {
      // The office's own exceptions: the session goes on with the next command.
      out << "tallyframe-calc: the office refused the command\n";
    }
    gState().ui = previous;
  }
  std::cerr.rdbuf(keep);
  said = out.str();
  return status;
}

void ResidentSession::Serve(std::istream& in, std::FILE* replies) {
  std::recursive_mutex session;
  rtl::Reference<calc::CalcEvents> events(new calc::CalcEvents(app_, session));
  calc::CalcMenus menus(app_->Context());
  {
    std::lock_guard<std::recursive_mutex> lock(session);
    // Commands are still served without the events; the office's refusal is told once.
    if (!events->Attach()) std::cerr << "tallyframe-calc: the office's events could not be listened to\n";
    UpdateOfficeMenus(menus, *app_);
  }
  auto next = [&in]() -> int {
    const int c = in.get();
    return c == std::char_traits<char>::eof() ? -1 : c;
  };
  std::vector<std::string> request;
  while (framing::ReadRequest(next, request)) {
    std::string said;
    int status = kCalcExitFile;
    {
      std::lock_guard<std::recursive_mutex> lock(session);
      events->SetCommandRunning(true);
      status = RunRequest(request, said);
      events->SetCommandRunning(false);
      // A command that rebuilt the add-in's menus (Reset, a new language) shows them in the office.
      UpdateOfficeMenus(menus, *app_);
    }
    const std::string reply = framing::Reply(status, said);
    if (std::fwrite(reply.data(), 1, reply.size(), replies) != reply.size() || std::fflush(replies) != 0) break;
  }
  std::lock_guard<std::recursive_mutex> lock(session);
  events->Detach();
}

}  // namespace tf::app

namespace tf::app {

void ResidentSession::ServeStandardStreams() {
  std::cout.flush();
  std::fflush(stdout);
  const int replyFd = ::dup(STDOUT_FILENO);
  std::FILE* replies = replyFd < 0 ? nullptr : ::fdopen(replyFd, "w");
  if (!replies) {
    std::cerr << "tallyframe-calc: standard output cannot carry the replies\n";
    return;
  }
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  Serve(std::cin, replies);
  std::fclose(replies);
}

}  // namespace tf::app
