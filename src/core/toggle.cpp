/*
 * Switches a two-state control and keeps grouped ones exclusive. Clicks, setters and the group
 * itself end in Apply, which updates the graphic, stores the state, turns the rest of the group
 * off and then notifies. Group and member point at each other without owning, so each destructor
 * unlinks itself from the other side.
 */
#include "core/toggle.h"

#include <algorithm>

namespace Tessel::Core {

ToggleGroup::~ToggleGroup() {
    for (Toggle* toggle : toggles_) {
        toggle->group_ = nullptr;
    }
}

void ToggleGroup::Add(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
        toggles_.push_back(&toggle);
    }
}

void ToggleGroup::Remove(Toggle& toggle) {
    std::erase(toggles_, &toggle);
}

void ToggleGroup::TurnOthersOff(Toggle& on) {
    // Turning one off may change the group; work on a copy.
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* toggle : toggles) {
        if (toggle != &on) {
            toggle->SetIsOn(false);
        }
    }
}

Toggle::~Toggle() {
    if (group_) {
        group_->Remove(*this);
    }
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) {
        return;
    }
    if (group_) {
        group_->Remove(*this);
    }
    group_ = group;
    if (group_) {
        group_->Add(*this);
        // A toggle that joins while on wins over the members already on.
        if (isOn_) {
            group_->TurnOthersOff(*this);
        }
    }
}

void Toggle::Apply(bool on, bool notify) {
    // Done before the early return, so repeating the current state still brings the graphic in
    // line.
    if (graphic) {
        graphic->SetLive(on);
    }
    if (isOn_ == on) {
        return;
    }
    // Stored before the others go off, so their listeners already see this one on; those others
    // notify even when this change is silent.
    isOn_ = on;
    if (on && group_) {
        group_->TurnOthersOff(*this);
    }
    if (notify) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::SetIsOn(bool on) {
    Apply(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Apply(on, false);
}

void Toggle::OnPointerClick(const PointerEventData& event) {
    if (event.button != PointerButton::Primary || !interactable || !GetNode().IsLive()) {
        return;
    }
    if (isOn_ && group_ && !group_->allowSwitchOff) {
        return;
    }
    SetIsOn(!isOn_);
}

} // namespace Tessel::Core
