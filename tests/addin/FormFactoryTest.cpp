/*
 * Registers dialog makers under keys in a registry shared by the whole process, then creates
 * dialogs from them by key. Each test unregisters the keys it added, so later tests find the
 * registry as it was.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "addin/Form.h"
#include "addin/FormFactory.h"

namespace tf {
namespace {

// A Form subclass whose bTag flag shows which of two makers built it.
class ProbeForm : public Form {
 public:
  ProbeForm() : Form("frmProbe", "Probe") {}
  bool bTag = false;
};

TEST(FormFactory, CreatesRegisteredDialogsByKeyWithoutRegardToCase) {
  RegisterForm("Probe", MakeForm<ProbeForm>);
  RegisterForm("ProbeTag", [] {
    auto f = std::make_shared<ProbeForm>();
    f->bTag = true;
    return f;
  });
  // Keys match whatever their case, and the casts show that each key ran its own maker.
  auto plain = std::dynamic_pointer_cast<ProbeForm>(CreateNewForm("probe"));
  auto tagging = std::dynamic_pointer_cast<ProbeForm>(CreateNewForm("PROBETAG"));
  ASSERT_TRUE(plain && tagging);
  EXPECT_FALSE(plain->bTag);
  EXPECT_TRUE(tagging->bTag);
  EXPECT_FALSE(plain->IsLoaded());  // created, not loaded: the caller loads and initialises
  EXPECT_NE(CreateNewForm("Probe"), CreateNewForm("Probe"));  // a new dialog each time
  UnregisterForm("Probe");
  UnregisterForm("ProbeTag");
  EXPECT_FALSE(IsFormRegistered("Probe"));
}

TEST(FormFactory, UnknownKeysAndFailingMakersGiveNoDialog) {
  EXPECT_EQ(CreateNewForm("NoSuchDialog"), nullptr);
  EXPECT_EQ(CreateNewForm(""), nullptr);
  // A maker that throws gives a null dialog: CreateNewForm does not let the exception out.
  RegisterForm("Broken", []() -> std::shared_ptr<Form> { throw std::runtime_error("no sheet"); });
  EXPECT_EQ(CreateNewForm("Broken"), nullptr);
  // Registering a key again replaces its maker and keeps its place.
  RegisterForm("Broken", MakeForm<ProbeForm>);
  EXPECT_NE(CreateNewForm("Broken"), nullptr);
  UnregisterForm("Broken");
}

}  // namespace
}  // namespace tf
