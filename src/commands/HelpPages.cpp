#include "commands/HelpPages.h"

#include <set>
#include <vector>

#include "addin/Control.h"
#include "addin/Form.h"
#include "addin/FormFactory.h"
#include "commands/CommandCatalog.h"
#include "commands/CommandGuide.h"
#include "commands/CommandLine.h"
#include "commands/CommandQuestions.h"

namespace tf {

namespace {

std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Topic(std::string_view caption) {
  const std::string page = HelpTopicFor(caption);
  return page.substr(0, page.size() - 5);  // without ".html"
}

std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(title) +
         "</title>\n<style>\nbody { font-family: sans-serif; max-width: 52em; margin: 2em auto; line-height: 1.45; }\n"
         "code { background: #f2f2f2; padding: 0 0.2em; }\ntable { border-collapse: collapse; }\n"
         "td, th { border: 1px solid #ccc; padding: 0.15em 0.5em; text-align: left; vertical-align: top; }\n"
         "</style>\n</head>\n<body>\n";
}

constexpr const char* kTail = "</body>\n</html>\n";

struct Entry {
  CommandEntry command;
  const CommandGuide* guide;
  std::string topic;  // the caption's topic, or the name's when it has no caption
};

std::string KindSentence(const CommandEntry& e) {
  switch (e.kind) {
    case CommandEntry::Kind::Program: return "A program command: it needs no worksheet.";
    case CommandEntry::Kind::DirectAction: return "An action on the active sheet and the selection; it has no dialog.";
    case CommandEntry::Kind::Import: return "An import: it needs no worksheet.";
    case CommandEntry::Kind::Dialog: return "A dialog.";
  }
  return std::string();
}

// The dialog's controls: what a macro or "run --set" sets and "run --press" presses.
std::string ControlsTable(const Form& form) {
  std::string out = "<table>\n<tr><th>Control</th><th>Kind</th><th>What it is</th></tr>\n";
  for (const auto& c : form.Controls()) {
    if (c->Kind() == ControlKind::Label || c->Kind() == ControlKind::Frame) continue;
    std::string what = form.ControlCaption(c->Name(), c->Index());
    if ((c->Kind() == ControlKind::ComboBox || c->Kind() == ControlKind::ListBox) && c->ListCount() > 0) {
      std::string items;
      for (int i = 0; i < c->ListCount(); ++i) items += (i ? ", " : "") + c->List(i);
      what += (what.empty() ? "" : "; ") + std::string("choices: ") + items;
    } else if (c->Kind() == ControlKind::ComboBox || c->Kind() == ControlKind::ListBox) {
      what += (what.empty() ? "" : "; ") + std::string("filled from the sheet when the dialog opens");
    }
    out += "<tr><td><code>" + Html(c->DisplayName()) + "</code></td><td>" + Html(c->KindName()) + "</td><td>" +
           Html(what) + "</td></tr>\n";
  }
  return out + "</table>\n";
}

std::string Section(const Entry& e) {
  const CommandEntry& c = e.command;
  const std::string title = c.caption.empty() ? c.name : c.caption;
  const std::string nameTopic = Topic(c.name);
  std::string out = "<h2 id=\"" + Html(e.topic) + "\">";
  if (nameTopic != e.topic) out += "<a id=\"" + Html(nameTopic) + "\"></a>";
  out += Html(title) + " <small>(" + Html(c.name) + ")</small></h2>\n";
  out += "<p>" + Html(e.guide->description) + "</p>\n";
  out += "<p>" + Html(KindSentence(c));
  if (!c.available) out += " <strong>Not available in this version of Tallyframe.</strong>";
  out += "</p>\n";
  const std::string commandLine = c.name == "Help <topic>" ? "\"Help Contents\"" : c.name;
  out += "<p>From the command line: <code>tallyframe run BOOK " + Html(commandLine) + "</code>; <code>tallyframe run BOOK " +
         Html(commandLine) + " --help</code> describes it on your workbook.</p>\n";
  std::shared_ptr<Form> form = c.available && IsFormRegistered(c.name) ? CreateNewForm(c.name) : nullptr;
  if (form) {
    out += "<p>The dialog <code>" + Html(form->Name()) + "</code>, \"" + Html(form->Caption()) +
           "\"; its main action is <code>" + Html(form->MainAction()) + "</code>.</p>\n" + ControlsTable(*form);
  }
  const std::vector<CommandQuestion> questions = QuestionsOf(c.name, form.get());
  if (!questions.empty()) {
    out += "<p>Questions it may ask:</p>\n<ul>\n";
    for (const CommandQuestion& q : questions) {
      out += "<li>\"" + Html(q.prompt) + "\"" + (q.when.empty() ? "" : " (" + Html(q.when) + ")") +
             ": answered by <code>" + Html(q.answer) + "</code></li>\n";
    }
    out += "</ul>\n";
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> MakeHelpPages() {
  std::vector<Entry> entries;
  std::set<std::string> anchors;
  for (const CommandEntry& c : CommandCatalog()) {
    const CommandGuide* guide = FindCommandGuide(c.name == "Help <topic>" ? "Help " : c.name);
    if (!guide) continue;  // a command without a guide has no page; the test of the pages names it
    // Two commands with one caption ("Shortcuts"): the second is found by its name.
    std::string topic = Topic(c.caption.empty() ? c.name : c.caption);
    if (!anchors.insert(topic).second) topic = Topic(c.name);
    anchors.insert(Topic(c.name));
    entries.push_back({c, guide, topic});
  }
  std::map<std::string, std::string> pages;
  // "Help" (the ribbon's help button, "Help Contents") is the contents themselves.
  std::string index = Head("Tallyframe help") + "<h1 id=\"help\">Tallyframe help</h1>\n" +
                      "<p>New to Tallyframe? Read <a href=\"../GettingStarted.html\">Getting started</a>. Every command "
                      "runs from the command line as <code>tallyframe run BOOK COMMAND</code>; <code>tallyframe --help</code> "
                      "lists the rest.</p>\n";
  std::string topics = "help index.html\n";
  std::set<std::string> seen{"help"};
  for (const CommandFamily& family : CommandFamilies()) {
    const std::string file = std::string(family.page) + ".html";
    std::string page = Head("Tallyframe help: " + std::string(family.title)) +
                       "<p><a href=\"index.html\">Contents</a></p>\n<h1>" + Html(family.title) + "</h1>\n";
    index += "<h2><a href=\"" + file + "\">" + Html(family.title) + "</a></h2>\n<ul>\n";
    for (const Entry& e : entries) {
      if (std::string_view(e.guide->family) != family.page) continue;
      page += Section(e);
      const std::string title = e.command.caption.empty() ? e.command.name : e.command.caption;
      index += "<li><a href=\"" + file + "#" + Html(e.topic) + "\">" + Html(title) + "</a></li>\n";
      for (const std::string& t : {e.topic, Topic(e.command.name)}) {
        if (seen.insert(t).second) topics += t + " " + file + "\n";
      }
    }
    index += "</ul>\n";
    pages[file] = page + kTail;
  }
  pages["index.html"] = index + kTail;
  pages["topics.txt"] = topics;
  return pages;
}

}  // namespace tf
