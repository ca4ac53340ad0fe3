/*
 * Builds a small scene in a real engine, asks the draw list for its items and checks their kind,
 * size and place. Each test adds nodes to the fixture's loaded scene, calls Build and reads the
 * result from the front, where the first thing to draw stands. Canvas positions count up from the
 * bottom edge while destinations count down from the top, so the expected values include that
 * flip. The set of art names is shared with the list through a callback, so a test can change what
 * has a picture between two builds.
 */
#include "backends/frontend/look_animator.h"
#include "backends/frontend/scene_draw_list.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "core/scene_manager.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace Tessel::Platform::Frontend {
namespace {

// A screen of the canvases' reference size, so that a canvas unit is a pixel, with a camera of
// 960 pixels a world unit; `art` names the sprites that have pictures.
class SceneDrawListTest : public ::testing::Test {
protected:
    SceneDrawListTest() {
        engine.screen = {1080, 1920};
        engine.mainCamera.orthographicSize = 1.0f;
        // The callback stores the root while LoadScene runs, so the scene must be registered and
        // loaded before the canvas is made from that pointer below.
        scenes.RegisterScene("Test", [this](Core::Node& sceneRoot) { root = &sceneRoot; });
        scenes.LoadScene("Test");
        canvas = &root->CreateChild("Canvas");
        canvas->Attach<Core::Canvas>();
    }

    Core::Node& Element(Core::Vector2 corner, Core::Vector2 size) {
        Core::Node& node = canvas->CreateChild("Element");
        auto& layout = node.Attach<Core::RectLayout>();
        // With both anchors and the pivot at zero, the offset is the lower left corner in pixels
        // and extraSize is the whole size, as there is no anchor span to add to.
        layout.anchorMin = layout.anchorMax = {0.0f, 0.0f};
        layout.pivot = {0.0f, 0.0f};
        layout.offset = corner;
        layout.extraSize = size;
        return node;
    }

    Testing::RecordingLog log;
    Core::Engine engine{log};
    Core::SceneManager scenes{engine};
    Core::Node* root = nullptr;
    Core::Node* canvas = nullptr;
    std::set<std::string, std::less<>> art;
    LookAnimator looks{engine};
    // The callback looks in art at the time of the call, so a name inserted later counts from the
    // next Build. The list is declared after looks and art because it uses both.
    SceneDrawList list{looks, [this](std::string_view name) { return art.contains(name); }};
};

TEST_F(SceneDrawListTest, ATextIsItsBoxWithTheWidthItWrapsAtAndItsFontSizeInPixels) {
    struct Case {
        bool obscured;
        std::string text;
        std::string shown;
    };
    // The second text is five bytes but four characters, since its second letter takes two bytes.
    // It must therefore show four dots, each of them three bytes long in UTF-8.
    for (const Case& c :
         {Case{false, "Goals", "Goals"},
          // One dot a character, however many bytes it takes.
          Case{true, "p\xC3\xA4ss", "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"}}) {
        Core::Node& label = Element({100.0f, 1720.0f}, {400.0f, 100.0f});
        auto& text = label.Attach<Core::Text>();
        text.fontSize = 60.0f;
        text.obscured = c.obscured;
        text.alignment = Core::TextAlignment::Left;
        label.text = c.text;
        const std::vector<DrawItem>& items = list.Build(engine, scenes);
        ASSERT_EQ(items.size(), 1u) << c.text;
        const DrawItem& item = items.front();
        EXPECT_EQ(item.kind, DrawKind::Text);
        EXPECT_EQ(item.name, c.shown);
        EXPECT_EQ(item.align, Core::TextAlignment::Left);
        // For a text the two pixel fields are not the size of the box: the width is where lines
        // wrap, here 400, and the height is the font size, 60, although the box is 100 high.
        EXPECT_EQ(item.pixelWidth, 400);
        EXPECT_EQ(item.pixelHeight, 60);
        // The box from the screen's top-left corner: 1920 - (1720 + 100) = 100 from the top.
        EXPECT_FLOAT_EQ(item.destination.x, 100.0f);
        EXPECT_FLOAT_EQ(item.destination.y, 100.0f);
        EXPECT_FLOAT_EQ(item.destination.w, 400.0f);
        EXPECT_FLOAT_EQ(item.destination.h, 100.0f);
        // The label goes before the next case, which would otherwise find two items and fail the
        // size check.
        label.Destroy();
    }
}

TEST_F(SceneDrawListTest, ABoxIsThePanelWhereItsArtExistsAndAPlainRectangleWhereNot) {
    Core::Node& box = Element({0.0f, 0.0f}, {540.0f, 540.0f});
    box.Attach<Core::Image>();
    box.Attach<Core::Animator>();
    EXPECT_EQ(list.Build(engine, scenes).front().kind, DrawKind::Fill);
    art.insert(std::string(SceneDrawList::PANEL_SPRITE));
    // A copy of the item, so the checks don't depend on how long the list keeps its storage.
    const DrawItem panel = list.Build(engine, scenes).front();
    EXPECT_EQ(panel.kind, DrawKind::NineSlice);
    EXPECT_EQ(panel.name, SceneDrawList::PANEL_SPRITE);
    // The panel art is requested at its own fixed size, not at the 540 pixels of the box, because
    // a nine-slice keeps its corners and stretches the rest.
    EXPECT_EQ(panel.pixelWidth, SceneDrawList::PANEL_PIXELS);
    EXPECT_FLOAT_EQ(panel.corner, SceneDrawList::PANEL_CORNER);
}

TEST_F(SceneDrawListTest, AWorldSpriteAsksForItsPictureAtTheSizeItShowsAndDrawsBeforeTheCanvases) {
    // The canvas image is made before the sprite, yet must come last in the list, so creation
    // order can't be what decides.
    Element({0.0f, 0.0f}, {100.0f, 100.0f}).Attach<Core::Image>();
    Core::Node& piece = root->CreateChild("Piece");
    piece.sprite = {"Game/Red", 0.1f, 0.2f};
    piece.localPosition = {0.5f, 0.0f, 0.0f};
    const std::vector<DrawItem>& items = list.Build(engine, scenes);
    ASSERT_EQ(items.size(), 2u);
    const DrawItem& sprite = items.front();
    EXPECT_EQ(sprite.kind, DrawKind::Picture);
    EXPECT_EQ(sprite.name, "Game/Red");
    // 0.1 by 0.2 world units at 960 pixels a unit gives 96 by 192. The art set is empty here, so a
    // sprite is listed as a picture without its name being in it.
    EXPECT_EQ(sprite.pixelWidth, 96);
    EXPECT_EQ(sprite.pixelHeight, 192);
    // Half a unit right of the camera: 480 pixels right of the screen's middle.
    EXPECT_FLOAT_EQ(sprite.destination.x + sprite.destination.w / 2.0f, 540.0f + 480.0f);
    EXPECT_FLOAT_EQ(sprite.destination.y + sprite.destination.h / 2.0f, 960.0f);
    EXPECT_EQ(items.back().kind, DrawKind::Fill);
}

} // namespace
} // namespace Tessel::Platform::Frontend
