/*
 * Implements the add-in's Ui for Calc by choosing, call by call, between the scripted
 * CommandLineUi and the office's own boxes and dialogs. AnswersTyped decides for text inputs and
 * AnswersPicks for range or sheet picks, MsgBox decides from yesNoGiven and cancel-all, and the
 * status calls go by interactive_ alone. The office side builds its dialogs from DialogControl
 * lists made by Make and runs them with RunOkCancel. The status window is created on the first
 * StatusShow and kept for later calls. PickColor, ShellOpen and EditFile go to the scripted Ui in
 * every mode.
 */
#include "CalcUi.h"

#include <vector>

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxResults.hpp>

#include "addin/CommandLineUi.h"
#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/calc/CalcDialog.h"
#include "hosts/calc/CalcMessageBox.h"
#include "hosts/calc/CalcStatusWindow.h"
#include "resources/Messages.h"

namespace tf::app {

namespace boxes = css::awt::MessageBoxButtons;
namespace results = css::awt::MessageBoxResults;
using calc::DialogControl;
using calc::DialogControlKind;

namespace {

// Sets only name, kind and caption; callers fill text, items, secret or defaultButton afterwards
// through back().
DialogControl Make(std::string name, DialogControlKind kind, std::string caption = std::string()) {
  DialogControl c;
  c.name = std::move(name);
  c.kind = kind;
  c.caption = std::move(caption);
  return c;
}

// Runs a small dialog whose OK and Cancel buttons end it; true when OK was pressed.
bool RunOkCancel(calc::CalcDialog& dialog) {
  std::string pressed;
  // Only the buttons named cmdOK and cmdCancel end the dialog, so every dialog run here must name
  // its buttons that way. A close box ends Execute with pressed still empty, which counts as
  // Cancel.
  dialog.onEvent = [&](const std::string& name) {
    if (name == "cmdOK" || name == "cmdCancel") {
      pressed = name;
      dialog.EndExecute();
    }
  };
  dialog.Execute();
  return pressed == "cmdOK";
}

}  // namespace

CalcUi::CalcUi(css::uno::Reference<css::uno::XComponentContext> context, CommandLineUi& scripted, bool interactive,
               bool yesNoGiven)
    : context_(std::move(context)), scripted_(scripted), interactive_(interactive), yesNoGiven_(yesNoGiven) {}

CalcUi::~CalcUi() = default;

bool CalcUi::AnswersTyped() const {
  // Typed answers win while the run is scripted, everything is cancelled, or typed answers remain.
  // Once AnswersLeft reaches zero in an interactive run, further inputs open office dialogs.
  return !interactive_ || scripted_.Answers().CancelAll() || scripted_.Answers().AnswersLeft() > 0;
}

bool CalcUi::AnswersPicks() const {
  return !interactive_ || scripted_.Answers().CancelAll() || scripted_.Answers().PicksLeft() > 0;
}

std::string CalcUi::TitleOf(const std::string& title) const { return title.empty() ? gState().sMsgBoxTitle : title; }

MsgBoxResult CalcUi::MsgBox(const std::string& text, MsgBoxButtons buttons, const std::string& title) {
  if (!interactive_) return scripted_.MsgBox(text, buttons, title);
  // An OK-only message is always shown in the office when interactive. A question goes to the
  // scripted Ui when --yes or --no was given or everything is cancelled.
  if (buttons != MsgBoxButtons::OK && (yesNoGiven_ || scripted_.Answers().CancelAll()))
    return scripted_.MsgBox(text, buttons, title);
  sal_Int32 awtButtons = boxes::BUTTONS_OK;
  switch (buttons) {
    case MsgBoxButtons::OK: awtButtons = boxes::BUTTONS_OK; break;
    case MsgBoxButtons::OKCancel: awtButtons = boxes::BUTTONS_OK_CANCEL; break;
    case MsgBoxButtons::YesNo: awtButtons = boxes::BUTTONS_YES_NO; break;
    case MsgBoxButtons::YesNoCancel: awtButtons = boxes::BUTTONS_YES_NO_CANCEL; break;
  }
  // The Info kind is used for plain messages and Question for any choice.
  const calc::MessageKind kind = buttons == MsgBoxButtons::OK ? calc::MessageKind::Info : calc::MessageKind::Question;
  const short answer = calc::ShowMessageBox(context_, kind, awtButtons, TitleOf(title), MsgBoxText(text));
  switch (answer) {
    case results::OK: return MsgBoxResult::OK;
    case results::YES: return MsgBoxResult::Yes;
    case results::NO: return MsgBoxResult::No;
    // Cancel and a closed box both land here: OK-only gives OK, YesNo gives No, and OKCancel and
    // YesNoCancel give Cancel.
    default:
      // Closing the box answers as cautiously as its buttons allow.
      if (buttons == MsgBoxButtons::OK) return MsgBoxResult::OK;
      return buttons == MsgBoxButtons::YesNo ? MsgBoxResult::No : MsgBoxResult::Cancel;
  }
}

std::optional<std::string> CalcUi::AskText(const std::string& prompt, const std::string& title, const std::string& text,
                                           bool secret) {
  std::vector<DialogControl> controls;
  controls.push_back(Make("lblPrompt", DialogControlKind::Label, MsgBoxText(prompt)));
  controls.push_back(Make("txtAnswer", DialogControlKind::Edit));
  controls.back().text = text;
  controls.back().secret = secret;
  // The button names must stay cmdOK and cmdCancel for RunOkCancel to end the dialog.
  controls.push_back(Make("cmdOK", DialogControlKind::Button, Msg(8000, "OK")));
  controls.back().defaultButton = true;
  controls.push_back(Make("cmdCancel", DialogControlKind::Button, Msg(8001, "Cancel")));
  calc::CalcDialog dialog(context_, TitleOf(title), controls);
  // The edit is read after Execute returns; Cancel or closing gives nullopt instead.
  if (!RunOkCancel(dialog)) return std::nullopt;
  return dialog.Read("txtAnswer").text;
}

std::optional<std::string> CalcUi::InputBox(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
  if (AnswersTyped()) return scripted_.InputBox(prompt, title, defaultText);
  return AskText(prompt, title, defaultText, false);
}

std::optional<std::string> CalcUi::PasswordBox(const std::string& prompt, const std::string& title) {
  if (AnswersTyped()) return scripted_.PasswordBox(prompt, title);
  return AskText(prompt, title, std::string(), true);
}

std::optional<std::string> CalcUi::PickRange(const std::string& prompt, const std::string& title,
                                             const std::string& defaultAddress) {
  if (AnswersPicks()) return scripted_.PickRange(prompt, title, defaultAddress);
  return AskText(prompt, title, defaultAddress, false);
}

std::optional<std::string> CalcUi::PickFile(const std::string& title, const std::string& filter) {
  if (AnswersTyped()) return scripted_.PickFile(title, filter);
  // In the office the file is typed as a path, so filter is not used there.
  return AskText(Msg(8002, "The file's full path:"), title, std::string(), false);
}

std::optional<long> CalcUi::PickColor(const std::string& title, long initial) {
  return scripted_.PickColor(title, initial);
}

SheetChoice CalcUi::PickSheet(const std::string& caption, const std::string& proposedName) {
  if (AnswersPicks()) return scripted_.PickSheet(caption, proposedName);
  host::Application* app = gState().application;
  // Without an application there is nothing to list, so the pick is cancelled.
  if (!app) return SheetChoice::Cancel();
  // The choices: a new sheet of the active workbook (when one is wanted), then every sheet of
  // every open workbook as "Book!Sheet".
  struct Choice {
    std::string book, sheet;
  };
  std::vector<Choice> choices;
  std::vector<std::string> items;
  // choices and items are filled in step so that a list index names its choice. An empty sheet
  // name marks the new-sheet entry, which appears only when a name is proposed and a workbook is
  // active.
  const bool offersNew = !proposedName.empty();
  if (offersNew) {
    if (host::WorkbookPtr active = app->ActiveWorkbook()) {
      choices.push_back({active->Name(), std::string()});
      std::string item = Msg(8003, "A new sheet: ");
      item.append(proposedName);
      items.push_back(std::move(item));
    }
  }
  // Workbook and sheet indices run from 1. Example: two books with three and two sheets give five
  // entries, or six with a new sheet offered.
  for (std::int32_t b = 1; b <= app->WorkbookCount(); ++b) {
    host::WorkbookPtr book = app->WorkbookAt(b);
    for (std::int32_t s = 1; s <= book->WorksheetCount(); ++s) {
      const std::string sheet = book->WorksheetAt(s)->Name();
      choices.push_back({book->Name(), sheet});
      std::string item = book->Name();
      item.append("!").append(sheet);
      items.push_back(std::move(item));
    }
  }
  std::vector<DialogControl> controls;
  controls.push_back(Make("lstSheets", DialogControlKind::ListBox));
  controls.back().items = items;
  // The first entry starts selected. An empty list leaves nothing selected, and OK then cancels
  // below.
  if (!items.empty()) controls.back().selected.push_back(0);
  controls.push_back(Make("cmdOK", DialogControlKind::Button, Msg(8000, "OK")));
  controls.back().defaultButton = true;
  controls.push_back(Make("cmdCancel", DialogControlKind::Button, Msg(8001, "Cancel")));
  calc::CalcDialog dialog(context_, TitleOf(caption), controls);
  if (!RunOkCancel(dialog)) return SheetChoice::Cancel();
  const DialogControl chosen = dialog.Read("lstSheets");
  if (chosen.selected.empty()) return SheetChoice::Cancel();
  const Choice& c = choices.at(static_cast<std::size_t>(chosen.selected.front()));
  return c.sheet.empty() ? SheetChoice::NewSheet(c.book) : SheetChoice::Existing(c.book, c.sheet);
}

void CalcUi::StatusShow(const std::string& message1, const std::string& message2, int percent) {
  if (!interactive_) {
    scripted_.StatusShow(message1, message2, percent);
    return;
  }
  // The status window is made on the first call and kept. StatusClose only closes it, and a cancel
  // is reported false until one exists.
  if (!status_)
    status_ = std::make_unique<calc::CalcStatusWindow>(context_, gState().sMsgBoxTitle, Msg(8001, "Cancel"));
  status_->Show(message1, message2, percent);
}

void CalcUi::StatusClose() {
  if (!interactive_) {
    scripted_.StatusClose();
    return;
  }
  if (status_) status_->Close();
}

bool CalcUi::StatusCancelRequested() {
  if (!interactive_) return scripted_.StatusCancelRequested();
  return status_ && status_->CancelRequested();
}

void CalcUi::Beep() {
  // Interactive runs do not beep.
  if (!interactive_) scripted_.Beep();
}

bool CalcUi::ShellOpen(const std::string& target) { return scripted_.ShellOpen(target); }

bool CalcUi::EditFile(const std::string& path) { return scripted_.EditFile(path); }

}  // namespace tf::app
