#pragma once
// A resource object with menus over the embedded engine's command bars, with scratch
// preferences, and helpers that show the host's controls as text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "addin/ProgramState.h"
#include "addin/TestSupport.h"
#include "addin/host/CommandBars.h"
#include "addin/modPerUser.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "resources/clsResources.h"

namespace tf::test {

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedApp_ = gState().application;
    gState().application = app.get();
  }
  void TearDown() override { gState().application = savedApp_; }

  static void Set(const char* key, const char* value) { modPerUser::SaveUserSetting("Settings", key, value); }

  host::CommandBars& Bars() { return app->CommandBars(); }
  host::CommandBarControls& BarControls(const char* bar) { return Bars().Item(bar)->Controls(); }

  // The controls as "caption" lines, children indented by two blanks; "-" before a control that
  // begins a group, "[param]" after a parameter, "(hidden)" for a hidden one.
  static std::string Tree(host::CommandBarControls& controls, int depth = 0) {
    std::string out;
    for (std::int32_t i = 1; i <= controls.Count(); ++i) {
      host::CommandBarControlPtr c = controls.Item(i);
      out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + (c->BeginGroup() ? "-" : "") + c->Caption();
      if (!c->Parameter().empty()) out += " [" + c->Parameter() + "]";
      if (!c->Visible()) out += " (hidden)";
      out += "\n";
      if (c->Type() == host::ControlType::Popup) out += Tree(c->Controls(), depth + 1);
    }
    return out;
  }
  // The captions of a bar's or pop-up's controls joined by "|".
  static std::string Captions(host::CommandBarControls& controls) {
    std::string out;
    for (std::int32_t i = 1; i <= controls.Count(); ++i) out += (i > 1 ? "|" : "") + controls.Item(i)->Caption();
    return out;
  }

  ScratchPreferences prefs;
  std::shared_ptr<embedded::EmbeddedApplication> app = embedded::CreateEmbeddedApplication(embedded::EngineServices{});

 private:
  host::Application* savedApp_ = nullptr;
};

}  // namespace tf::test
