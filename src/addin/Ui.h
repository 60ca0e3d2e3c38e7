#pragma once
// The user-interface services every command talks to: the program's message box, an input box,
// the output-sheet picker, the status form (two message lines, a percentage and a cancel
// request that long loops poll between rows) and a beep. Commands never reach a terminal or a
// window themselves, so each of them runs unattended under a scripted Ui in tests and under
// the command-line Ui in the tallyframe program.
//
// The Ui in force is the one the program-wide state points to (gState().ui); CurrentUi()
// gives a silent one while none is set.

#include <optional>
#include <string>
#include <string_view>

namespace tf {

// The buttons of a message box and the answers, with the host's numbers (vbOKOnly, vbYesNo
// ... and vbOK, vbYes ...), so that macros comparing answers keep their meaning.
enum class MsgBoxButtons : int { OK = 0, OKCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum class MsgBoxResult : int { OK = 1, Cancel = 2, Yes = 6, No = 7 };

// The answer of the output-sheet picker. A cancelled pick carries nothing; otherwise the
// workbook the user chose and either an existing sheet of it or, with an empty sheet name,
// the request for a new sheet in that workbook.
struct SheetChoice {
  bool cancelled = true;
  std::string workbook;
  std::string sheet;  // empty: a new sheet

  static SheetChoice Cancel() { return {}; }
  static SheetChoice Existing(std::string book, std::string sheetName) {
    return {false, std::move(book), std::move(sheetName)};
  }
  static SheetChoice NewSheet(std::string book) { return {false, std::move(book), std::string()}; }
};

class Ui {
 public:
  virtual ~Ui() = default;

  // The program's message box. The two characters "\" and "n" in the text are shown as a line
  // break (MsgBoxText); an empty title means the program's title ("Tallyframe For Excel").
  virtual MsgBoxResult MsgBox(const std::string& text, MsgBoxButtons buttons = MsgBoxButtons::OK,
                              const std::string& title = std::string()) = 0;
  // An input box: the text entered, or nothing when the user cancels.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = std::string(),
                                              const std::string& defaultText = std::string()) = 0;
  // The output-sheet picker (the workbook navigator's output-sheet mode): the user picks an
  // existing sheet of an open workbook or asks for a new one. proposedName is the name a new
  // sheet would get, for display.
  virtual SheetChoice PickSheet(const std::string& caption, const std::string& proposedName) = 0;

  // The status form. Showing it again updates its lines; percent -1 leaves the progress
  // indicator as it is. The cancel request stays set until the form is closed.
  virtual void StatusShow(const std::string& message1, const std::string& message2 = std::string(),
                          int percent = -1) = 0;
  virtual void StatusClose() = 0;
  virtual bool StatusCancelRequested() = 0;

  virtual void Beep() = 0;

  // ---- Pickers and the shell (each has a refusing default, so a Ui need only offer what its
  // front end can do) ------------------------------------------------------------------------
  // A range of the active workbook, typed or pointed at (the host's input box of type 8): the
  // address ("B2:C10", "Sheet1!A:A"), or nothing when cancelled.
  virtual std::optional<std::string> PickRange(const std::string& prompt, const std::string& title = std::string(),
                                               const std::string& defaultAddress = std::string()) {
    return std::nullopt;
  }
  // A file to open; filter as the host writes it ("Quick Books Files (*.qbw)|*.qbw"). The
  // path, or nothing when cancelled.
  virtual std::optional<std::string> PickFile(const std::string& title, const std::string& filter = std::string()) {
    return std::nullopt;
  }
  // A colour (0xBBGGRR, the host's colour numbers), or nothing when cancelled.
  virtual std::optional<long> PickColor(const std::string& title, long initial) { return std::nullopt; }
  // Opens a document or an address with the system's "open" action. False when it could not
  // be opened (the caller tells the user).
  virtual bool ShellOpen(const std::string& target) { return false; }
  // Opens a text file (a macro) in the user's editor and waits until the editor is closed.
  // False when no editor could be started (the caller tells the user).
  virtual bool EditFile(const std::string& path) { return false; }
};

// The text a message box shows: every "\" followed by "n" becomes a line feed.
std::string MsgBoxText(std::string_view text);

// The Ui in force: gState().ui, or a silent Ui that shows nothing, declines every question
// (No, Cancel), cancels every input box and pick, and never requests a cancel.
Ui& CurrentUi();

}  // namespace tf
