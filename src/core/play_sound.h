// A small attachment for interface events that plays, loops or stops a sound by name through the
// sound manager that plays (nothing while there is none).
#pragma once

#include "core/node.h"

#include <string_view>

namespace Tessel::Core {

class PlaySound final : public Attachment {
public:
    std::unique_ptr<Attachment> Clone() const override { return std::make_unique<PlaySound>(); }

    void Play(std::string_view soundName) const;
    void PlayLooped(std::string_view soundName) const;
    void Stop(std::string_view soundName) const;
};

} // namespace Tessel::Core
