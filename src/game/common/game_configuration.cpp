/*
 * Answers questions about scores and screen settings by scanning a list of overrides from the
 * front and falling back to a default field when nothing fits. Score lookups share one template
 * that filters by override class and then by type, while both screen lookups share one search by
 * size. Nothing is cached or changed, so list order alone decides between duplicates.
 */
#include "game/common/game_configuration.h"

namespace Tessel::Game::Common {

namespace {

// The first override of class S for `type`, in list order.
template <class S, class T>
const S* FirstOverride(const std::vector<std::unique_ptr<ScoreOverride>>& overrides, T type) {
    for (const std::unique_ptr<ScoreOverride>& entry : overrides) {
        // One list mixes override classes, so the cast picks out those of class S; an entry of
        // another class, or an empty one, gives null and is passed over.
        const auto* match = dynamic_cast<const S*>(entry.get());
        if (match != nullptr && match->type == type) {
            return match;
        }
    }
    return nullptr;
}

} // namespace

int GameConfiguration::ScoreOfKind(TileScoreType kind) const {
    const TileScore* match = FirstOverride<TileScore>(scoreOverrides, kind);
    return match != nullptr ? match->score : defaultTileScore;
}

int GameConfiguration::GetElementScore(ElementType type) const {
    const ElementScore* match = FirstOverride<ElementScore>(scoreOverrides, type);
    return match != nullptr ? match->score : defaultTileScore;
}

float GameConfiguration::GetZoomLevel(int screenWidth, int screenHeight) const {
    const ResolutionOverride* match = FindResolutionOverride(screenWidth, screenHeight);
    return match != nullptr ? match->zoomLevel : defaultZoomLevel;
}

float GameConfiguration::GetCanvasScalingMatch(int screenWidth, int screenHeight) const {
    const ResolutionOverride* match = FindResolutionOverride(screenWidth, screenHeight);
    return match != nullptr ? match->canvasScalingMatch : defaultCanvasScalingMatch;
}

const ResolutionOverride* GameConfiguration::FindResolutionOverride(int screenWidth,
                                                                    int screenHeight) const {
    for (const ResolutionOverride& entry : resolutionOverrides) {
        // Both sides must match as given: an entry for 1080 x 1920 does not serve 1920 x 1080.
        if (entry.width == screenWidth && entry.height == screenHeight) {
            // Points into the vector, so it holds only until resolutionOverrides is changed; both
            // callers read one field and drop it.
            return &entry;
        }
    }
    return nullptr;
}

} // namespace Tessel::Game::Common
