// An on/off switch that a click flips, and the group that keeps exactly one of its toggles on
// (the avatar choice).
#pragma once

#include "core/event.h"
#include "core/node.h"
#include "core/pointer_input.h"

#include <vector>

namespace Tessel::Core {

class Toggle;

class ToggleGroup final : public Attachment {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup&) = delete;
    ToggleGroup& operator=(const ToggleGroup&) = delete;
    ~ToggleGroup() override;

    // Whether a click may turn the group's last toggle that is on off.
    bool allowSwitchOff = false;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    const std::vector<Toggle*>& Toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Add(Toggle& toggle);
    void Remove(Toggle& toggle);
    // Turns every other toggle of the group off.
    void TurnOthersOff(Toggle& on);

    std::vector<Toggle*> toggles_;
};

class Toggle final : public Attachment, public PointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle&) = delete;
    Toggle& operator=(const Toggle&) = delete;
    ~Toggle() override;

    bool interactable = true;
    // Shown exactly while the toggle is on (a check mark), if there is one.
    Node* graphic = nullptr;
    Event<bool> onValueChanged; // the new state, after every change

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    bool IsOn() const { return isOn_; }
    // Tells onValueChanged only when the state changed; turning on turns the group's others off.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* GetGroup() const { return group_; }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData& event) override;

private:
    friend class ToggleGroup;
    void Apply(bool on, bool notify);

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

} // namespace Tessel::Core
