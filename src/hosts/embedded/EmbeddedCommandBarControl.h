#pragma once
// A control of the engine's command bars: a button, a pop-up with controls of its own, or a
// combo box with its list. It lives in the controls of a bar or of a pop-up (its parent),
// which it reaches through a weak handle, so a handle kept by the add-in never outlives
// what it points to.

#include <memory>
#include <string>
#include <vector>

#include "addin/host/CommandBarControl.h"

namespace tf::embedded {

class CommandBarEventRouter;
class EmbeddedCommandBarControls;

class EmbeddedCommandBarControl final : public host::CommandBarControl,
                                        public std::enable_shared_from_this<EmbeddedCommandBarControl> {
 public:
  EmbeddedCommandBarControl(host::ControlType type, std::int32_t id, bool builtIn,
                            std::weak_ptr<EmbeddedCommandBarControls> parent, std::weak_ptr<CommandBarEventRouter> router);
  ~EmbeddedCommandBarControl() override;

  // ---- host::CommandBarControl ----
  host::ControlType Type() const override;
  std::int32_t Id() const override;
  bool BuiltIn() const override;
  std::int32_t Index() const override;
  bool Exists() const override { return exists_; }
  void Delete() override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  std::string Parameter() const override;
  void SetParameter(const std::string& parameter) override;
  std::string Tag() const override;
  void SetTag(const std::string& tag) override;
  std::string TooltipText() const override;
  void SetTooltipText(const std::string& text) override;
  bool BeginGroup() const override;
  void SetBeginGroup(bool on) override;
  bool Enabled() const override;
  void SetEnabled(bool on) override;
  bool Visible() const override;
  void SetVisible(bool on) override;
  std::int32_t FaceId() const override;
  void SetFaceId(std::int32_t faceId) override;
  host::ButtonState State() const override;
  void SetState(host::ButtonState state) override;
  host::CommandBarControls& Controls() override;
  void AddItem(const std::string& text, std::int32_t index = 0) override;
  void RemoveItem(std::int32_t index) override;
  void Clear() override;
  std::int32_t ListCount() const override;
  std::string List(std::int32_t index) const override;
  std::int32_t ListIndex() const override;
  void SetListIndex(std::int32_t index) override;
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void Execute() override;
  void Subscribe(host::CommandBarEvents* listener) override;
  void Unsubscribe(host::CommandBarEvents* listener) override;

  // ---- For the engine ----
  // The tag and kind, readable after deletion (event subscriptions match on them).
  const std::string& TagOf() const { return tag_; }
  host::ControlType KindOf() const { return type_; }
  // Marks this control and everything inside it deleted, without touching the parent.
  void MarkDeleted();
  // The controls of a pop-up (nullptr for other kinds).
  const std::shared_ptr<EmbeddedCommandBarControls>& Children() const { return controls_; }
  // A combo box: the user picks an entry of the list (from 1) or types a text, then the
  // change event is raised.
  void ChooseText(const std::string& text);

 private:
  void CheckExists() const;
  void CheckKind(host::ControlType kind, const char* property) const;

  host::ControlType type_;
  std::int32_t id_;
  bool builtIn_;
  bool exists_ = true;
  std::weak_ptr<EmbeddedCommandBarControls> parent_;
  std::weak_ptr<CommandBarEventRouter> router_;
  std::string caption_;
  std::string parameter_;
  std::string tag_;
  std::string tooltip_;
  bool beginGroup_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::int32_t faceId_ = 0;
  host::ButtonState state_ = host::ButtonState::Up;
  std::shared_ptr<EmbeddedCommandBarControls> controls_;  // pop-ups
  std::vector<std::string> list_;                         // combo boxes
  std::int32_t listIndex_ = 0;
  std::string text_;
};

}  // namespace tf::embedded
