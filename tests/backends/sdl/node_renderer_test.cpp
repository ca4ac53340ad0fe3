#include "backends/frontend/look_animator.h"
#include "backends/sdl/node_renderer.h"
#include "backends/sdl/sprite_textures.h"
#include "backends/sdl/text_textures.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "core/scene_manager.h"
#include "support/recording_log.h"
#include "support/temporary_directory.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <array>
#include <fstream>
#include <gtest/gtest.h>

namespace Tessel::Platform::Sdl {
namespace {

constexpr int WIDTH = 100;  // pixels
constexpr int HEIGHT = 200; // pixels

using Pixel = std::array<int, 3>;

// A 100 x 200 screen drawn in memory, with a camera of 100 pixels a world unit and a white
// square as the only picture, so that what is drawn shows only the nodes' own colours.
class NodeRendererTest : public ::testing::Test {
protected:
    NodeRendererTest() {
        std::filesystem::create_directories(art / "Test");
        std::ofstream(art / "Test" / "Square.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
               "<rect width=\"100\" height=\"100\" fill=\"#ffffff\"/></svg>\n";
        TTF_Init();
        engine.screen = {WIDTH, HEIGHT};
        engine.mainCamera.orthographicSize = 1.0f;
        scenes.RegisterScene("Test", [this](Core::Node& sceneRoot) { root = &sceneRoot; });
        scenes.LoadScene("Test");
    }
    ~NodeRendererTest() override {
        renderer.reset();
        sprites.reset();
        texts.reset();
        TTF_Quit();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }

    // A world sprite of `size` units at a point, coloured.
    Core::Node& Sprite(Core::Node& parent, Core::Vector3 at, float size, Core::Color color,
                       int order = 0) {
        Core::Node& node = parent.CreateChild("Sprite");
        node.sprite = {"Test/Square", size, size};
        node.localPosition = at;
        node.color = color;
        node.sortingOrder = order;
        return node;
    }

    void Draw() {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        renderer->Draw(engine, scenes);
        SDL_RenderPresent(sdl);
    }

    // The colour at a pixel from the top-left corner.
    Pixel At(int x, int y) const {
        const auto* pixel = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {pixel[0], pixel[1], pixel[2]};
    }

    Testing::TemporaryDirectory art;
    Testing::RecordingLog log;
    Core::Engine engine{log};
    Core::SceneManager scenes{engine};
    Core::Node* root = nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    Frontend::LookAnimator looks{engine};
    std::unique_ptr<SpriteTextures> sprites =
        std::make_unique<SpriteTextures>(*sdl, art.Path(), log);
    std::unique_ptr<TextTextures> texts =
        std::make_unique<TextTextures>(*sdl, TESSEL_TEST_FONT_FILE);
    std::unique_ptr<NodeRenderer> renderer =
        std::make_unique<NodeRenderer>(*sdl, *sprites, *texts, looks);
};

// An element of the canvas in canvas units from its bottom-left corner.
Core::Node& Element(Core::Node& canvas, Core::Vector2 corner, Core::Vector2 size) {
    Core::Node& node = canvas.CreateChild("Element");
    auto& layout = node.Attach<Core::RectLayout>();
    layout.anchorMin = layout.anchorMax = {0.0f, 0.0f};
    layout.pivot = {0.0f, 0.0f};
    layout.offset = corner;
    layout.extraSize = size;
    return node;
}

TEST_F(NodeRendererTest, AWorldSpriteShowsThroughTheCameraInItsColourAndSize) {
    // Half a unit wide at (0.25, 0.5): 50 pixels centred at (75, 50) of a 100 x 200 screen.
    Sprite(*root, {0.25f, 0.5f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f, 1.0f});
    engine.mainCamera.position = {0.25f, 0.0f, 0.0f};
    Draw();
    EXPECT_EQ(At(50, 50), (Pixel{255, 0, 0}));
    EXPECT_EQ(At(28, 50), (Pixel{255, 0, 0}));
    EXPECT_EQ(At(50, 28), (Pixel{255, 0, 0}));
    EXPECT_EQ(At(22, 50), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(50, 80), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(50, 100), (Pixel{0, 0, 0}));
}

TEST_F(NodeRendererTest, HigherSortingOrdersDrawOnTopAndEqualOnesInTreeOrder) {
    Sprite(*root, {}, 0.4f, {0.0f, 0.0f, 1.0f, 1.0f}, 2);
    Sprite(*root, {}, 0.4f, {1.0f, 0.0f, 0.0f, 1.0f}, 1);
    Sprite(*root, {0.0f, 0.6f, 0.0f}, 0.4f, {1.0f, 0.0f, 0.0f, 1.0f});
    // A child of a node later in the tree is drawn later, whatever its depth.
    Core::Node& parent = root->CreateChild("Later");
    parent.localPosition = {0.0f, 0.6f, 0.0f};
    Sprite(parent, {}, 0.4f, {0.0f, 1.0f, 0.0f, 1.0f});
    Draw();
    EXPECT_EQ(At(50, 100), (Pixel{0, 0, 255}));
    EXPECT_EQ(At(50, 40), (Pixel{0, 255, 0}));
}

TEST_F(NodeRendererTest, InactiveNodesAndTheirChildrenAreNotDrawn) {
    Core::Node& hidden = Sprite(*root, {}, 0.4f, {1.0f, 0.0f, 0.0f, 1.0f});
    Sprite(hidden, {0.0f, 0.6f, 0.0f}, 0.4f, {1.0f, 0.0f, 0.0f, 1.0f});
    hidden.SetLive(false);
    Draw();
    EXPECT_EQ(At(50, 100), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(50, 40), (Pixel{0, 0, 0}));
}

TEST_F(NodeRendererTest, OpacityBlendsAndParentsScaleAndTurnTheirChildren) {
    Core::Node& parent = root->CreateChild("Turned");
    parent.localRotation = 90.0f;
    parent.localScale = {2.0f, 2.0f, 1.0f};
    // Half a unit right of the parent before it turns: twice as far, and above it, after.
    Sprite(parent, {0.25f, 0.0f, 0.0f}, 0.1f, {1.0f, 1.0f, 1.0f, 0.5f});
    Draw();
    const Pixel blended = At(50, 50);
    EXPECT_NEAR(blended[0], 128, 2);
    EXPECT_EQ(At(50, 100), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(75, 100), (Pixel{0, 0, 0}));
}

TEST_F(NodeRendererTest, PiecesInsideTheMaskShowOnlyOverTheBoard) {
    Core::Node& inside = Sprite(*root, {0.0f, 0.0f, 0.0f}, 0.4f, {1.0f, 0.0f, 0.0f, 1.0f});
    inside.maskInteraction = Core::MaskInteraction::VisibleInside;
    Core::Node& dropping = Sprite(*root, {0.0f, 0.55f, 0.0f}, 0.4f, {0.0f, 1.0f, 0.0f, 1.0f});
    dropping.maskInteraction = Core::MaskInteraction::VisibleInside;
    Sprite(*root, {0.0f, -0.6f, 0.0f}, 0.4f, {0.0f, 0.0f, 1.0f, 1.0f});
    renderer->SetWorldMask(Core::Rect{-0.5f, -0.5f, 1.0f, 1.0f});
    Draw();
    EXPECT_EQ(At(50, 100), (Pixel{255, 0, 0}));
    // The dropping piece shows below the mask's top edge (y = 50) and not above it.
    EXPECT_EQ(At(50, 53), (Pixel{0, 255, 0}));
    EXPECT_EQ(At(50, 47), (Pixel{0, 0, 0}));
    // A sprite that does not interact with the mask shows outside it.
    EXPECT_EQ(At(50, 160), (Pixel{0, 0, 255}));
}

TEST_F(NodeRendererTest, WhatStandsOutsideTheMaskShowsBesideTheBoardAndInItsHolesOnly) {
    // A figure behind a board of one unit square whose top-right quarter is a hole.
    Core::Node& figure = Sprite(*root, {0.0f, 0.0f, 0.0f}, 1.6f, {1.0f, 0.0f, 0.0f, 1.0f}, -10);
    figure.maskInteraction = Core::MaskInteraction::VisibleOutside;
    renderer->SetWorldMask(Core::Rect{-0.5f, -0.5f, 1.0f, 1.0f}, {{0.0f, 0.0f, 0.5f, 0.5f}});
    Draw();
    EXPECT_EQ(At(75, 75), (Pixel{255, 0, 0}));  // in the hole
    EXPECT_EQ(At(25, 125), (Pixel{0, 0, 0}));   // behind a cell
    EXPECT_EQ(At(25, 75), (Pixel{0, 0, 0}));    // behind the cell beside the hole
    EXPECT_EQ(At(50, 45), (Pixel{255, 0, 0}));  // above the board
    EXPECT_EQ(At(50, 155), (Pixel{255, 0, 0})); // below it
}

TEST_F(NodeRendererTest, AnInterfacePictureOffTheScreenIsNeitherRasterisedNorDrawn) {
    Core::Node& canvas = root->CreateChild("Canvas");
    canvas.Attach<Core::Canvas>();
    // Pictures without art report that they have none when they are rasterised.
    Element(canvas, {0.0f, 5000.0f}, {540.0f, 540.0f})
        .Attach<Core::Image>()
        .SetSprite({"Test/Below", 1.0f, 1.0f});
    Element(canvas, {0.0f, 0.0f}, {540.0f, 540.0f})
        .Attach<Core::Image>()
        .SetSprite({"Test/Shown", 1.0f, 1.0f});
    Draw();
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Test/Shown"), std::string::npos) << messages[0];
}

TEST_F(NodeRendererTest, ATextTooLargeForItsBoxIsDrawnSmallerWithinIt) {
    Core::Node& canvas = root->CreateChild("Canvas");
    canvas.Attach<Core::Canvas>();
    // A clock's time at a size that is taller and wider than its box of 30 x 20 pixels.
    Core::Node& label = Element(canvas, {324.0f, 1080.0f}, {324.0f, 216.0f});
    label.Attach<Core::Text>().fontSize = 400.0f;
    label.text = "1:28";
    Draw();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (At(x, y)[0] > 128) {
                const bool inBox = x >= 30 && x < 60 && y >= 80 && y < 100;
                (inBox ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

TEST_F(NodeRendererTest, ACanvasIsScaledFromItsReferenceResolutionAndDrawnOverTheWorld) {
    Sprite(*root, {}, 2.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 100);
    Core::Node& canvas = root->CreateChild("Canvas");
    canvas.Attach<Core::Canvas>();
    // The reference width of 1080 units is the screen's 100 pixels: a box of 540 x 540 units
    // in the canvas's bottom-left corner is 50 x 50 pixels there.
    Core::Node& box = canvas.CreateChild("Box");
    auto& layout = box.Attach<Core::RectLayout>();
    layout.anchorMin = layout.anchorMax = {0.0f, 0.0f};
    layout.pivot = {0.0f, 0.0f};
    layout.extraSize = {540.0f, 540.0f};
    box.Attach<Core::Image>();
    box.color = {1.0f, 1.0f, 0.0f, 1.0f};
    Draw();
    EXPECT_EQ(At(25, 175), (Pixel{255, 255, 0}));
    EXPECT_EQ(At(75, 175), (Pixel{0, 0, 255}));
    EXPECT_EQ(At(25, 140), (Pixel{0, 0, 255}));
}

TEST_F(NodeRendererTest, ABoxGetsTheRoundedPanelAndTextIsWrittenInsideItsElement) {
    std::filesystem::create_directories(art / "UI");
    std::ofstream(art / "UI" / "Panel.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\">"
           "<rect width=\"96\" height=\"96\" rx=\"32\" fill=\"#ffffff\"/></svg>\n";
    Core::Node& canvas = root->CreateChild("Canvas");
    canvas.Attach<Core::Canvas>();
    // A box with an animator, as pop-ups and buttons are: 540 x 540 units, 50 x 50 pixels.
    Core::Node& box = Element(canvas, {0.0f, 0.0f}, {540.0f, 540.0f});
    box.Attach<Core::Image>();
    box.Attach<Core::Animator>();
    box.color = {0.0f, 1.0f, 0.0f, 1.0f};
    // A plain image is a plain rectangle, corners and all.
    Core::Node& plain = Element(canvas, {540.0f, 0.0f}, {540.0f, 540.0f});
    plain.Attach<Core::Image>();
    Core::Node& label = Element(canvas, {0.0f, 1080.0f}, {1080.0f, 540.0f});
    label.Attach<Core::Text>().fontSize = 300.0f;
    label.text = "Goals";
    Draw();
    EXPECT_EQ(At(25, 175), (Pixel{0, 255, 0}));
    EXPECT_EQ(At(0, 199), (Pixel{0, 0, 0})); // the rounded corner
    EXPECT_EQ(At(51, 199), (Pixel{255, 255, 255}));
    // The text's white pixels lie within its element's rows, 50 to 100 from the top.
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (At(x, y)[0] > 128) {
                (y >= 50 && y < 100 ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

TEST_F(NodeRendererTest, AClosingPopUpFadesWithItsChildrenWhileTheNodesKeepTheirLook) {
    engine.SetAnimationListener(&looks);
    Core::Node& popup = Sprite(*root, {}, 0.4f, {1.0f, 1.0f, 1.0f, 1.0f});
    Sprite(popup, {0.0f, 0.6f, 0.0f}, 0.4f, {1.0f, 1.0f, 1.0f, 1.0f});
    popup.Attach<Core::Animator>().SetTrigger("Close");
    Draw();
    EXPECT_EQ(At(50, 40), (Pixel{255, 255, 255}));
    engine.Step(Core::SecondsToMicroseconds(0.15));
    Draw();
    EXPECT_LT(At(50, 40)[0], 200);
    EXPECT_GT(At(50, 40)[0], 40);
    engine.Step(Core::SecondsToMicroseconds(0.2));
    Draw();
    EXPECT_EQ(At(50, 40), (Pixel{0, 0, 0}));
    EXPECT_EQ(popup.color.a, 1.0f);
    EXPECT_EQ(popup.localScale.x, 1.0f);
    engine.SetAnimationListener(nullptr);
}

TEST_F(NodeRendererTest, APieceTakenOffTheBoardShrinksAndFadesWhereItWas) {
    engine.SetAnimationListener(&looks);
    // A red piece half a unit wide at (0.25, 0.5): 50 pixels centred at (75, 50).
    Core::Node& piece = Sprite(*root, {0.25f, 0.5f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f, 1.0f});
    piece.Attach<Core::Animator>();
    Draw();
    // The board takes the piece off at once, as it returns it to its pool.
    piece.Find<Core::Animator>()->SetTrigger("Kill");
    piece.SetLive(false);
    Draw();
    EXPECT_EQ(At(75, 50), (Pixel{255, 0, 0}));
    EXPECT_EQ(At(52, 50), (Pixel{255, 0, 0}));
    engine.Step(Core::SecondsToMicroseconds(0.15));
    Draw();
    EXPECT_GT(At(75, 50)[0], 40); // fading
    EXPECT_LT(At(75, 50)[0], 220);
    EXPECT_EQ(At(52, 50), (Pixel{0, 0, 0})); // and shrunk
    engine.Step(Core::SecondsToMicroseconds(0.15));
    Draw();
    EXPECT_EQ(At(75, 50), (Pixel{0, 0, 0}));
    engine.SetAnimationListener(nullptr);
}

} // namespace
} // namespace Tessel::Platform::Sdl
