/*
 * Sets up one run step by step and hands it to DesktopRun, whose result becomes the exit code. The
 * script, the window and the server's address are checked before the client is built, since each
 * can end the run by itself. The client comes next, because a numbered level is loaded through its
 * resources. The presets are filled from the options and moved into the client, and the screen
 * size is set before the first scene starts.
 */
#include "tessel_app.h"

#include "backends/sdl/sdl_audio_output.h"
#include "backends/sdl/sdl_device.h"
#include "backends/sdl/sdl_window.h"
#include "core/log.h"
#include "core/resource_error.h"
#include "core/resources.h"
#include "desktop_client.h"
#include "desktop_run.h"
#include "game/common/file_utils.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "server_address.h"
#include "touch_script.h"

#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace Tessel::Desktop {

using namespace Game::Common;

// The codes set here are 2 for a script or a server address that cannot be read, 3 when the window
// does not open and 1 for a resource error; any other code comes from DesktopRun.
int RunTessel(const TesselOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<TouchScript> script;
    if (options.script) {
        std::ifstream file(*options.script);
        if (!file) {
            err << "tessel: cannot read the script " << options.script->string() << "\n";
            return 2;
        }
        ParsedScript parsed = ParseTouchScript(file);
        if (!parsed.error.empty()) {
            err << "tessel: " << options.script->string() << ": " << parsed.error << "\n";
            return 2;
        }
        script.emplace(std::move(parsed.actions));
    }
    Platform::Sdl::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    const std::string levelName =
        options.levelFile ? options.levelFile->string() : std::to_string(options.level);
    windowOptions.title = options.home ? "Tessel" : "Tessel - level " + levelName;
    std::string error;
    // The window, the sound and then the game, so that they go in the opposite order.
    std::unique_ptr<Platform::Sdl::SdlWindow> window =
        Platform::Sdl::SdlWindow::Open(windowOptions, error);
    if (!window) {
        err << "tessel: " << error << "\n";
        return 3;
    }
    // The sound reports on the game's log, the one the client's engine writes to.
    Platform::Sdl::SdlAudioOutput audio(Core::StandardErrorLog());
    // A pointer, because the client is made inside the try block but used after it. Declared after
    // the window and the sound, it is destroyed before them.
    std::unique_ptr<DesktopClient> client;
    LevelPreset preset;
    std::optional<LevelPreset> duelPreset;
    DesktopPlayerData playerData = OpenPlayerData(options.dataDirectory);
    // A warning does not end the run: the client starts all the same with the data it was given.
    if (!playerData.warning.empty()) {
        err << "tessel: the player's data is kept for this run only: " << playerData.warning
            << "\n";
    }
    // The flag names the server, or else the settings file of the data folder.
    ParsedServer server = options.server         ? ParseServerUrl(*options.server)
                          : playerData.directory ? ReadSettingsServer(*playerData.directory)
                                                 : ParsedServer{};
    // No address and no error together are a valid outcome, and the client then gets an empty
    // optional.
    if (!server.error.empty()) {
        err << "tessel: " << server.error << "\n";
        return 2;
    }
    try {
        // `playerData` is moved from here on, so its directory has to be read for the settings
        // above this line.
        client = std::make_unique<DesktopClient>(options.assetsRoot, audio, std::move(playerData),
                                                 server.address);
        if (!options.home) {
            const Core::JsonSerializer& serializer = StringSerializerUtils::SharedSerializer();
            preset.level =
                options.levelFile
                    ? serializer.Read<Level>(Core::ReadTextFile(*options.levelFile),
                                             options.levelFile->string())
                    : FileUtils::LoadJsonFile<Level>(serializer, client->GetResources(),
                                                     "Levels/" + std::to_string(options.level));
        }
        if (options.duelLevelFile) {
            duelPreset.emplace();
            duelPreset->level = StringSerializerUtils::SharedSerializer().Read<Level>(
                Core::ReadTextFile(*options.duelLevelFile), options.duelLevelFile->string());
        }
    } catch (const Core::ResourceError& problem) {
        for (const std::string& line : problem.problems) {
            err << line << "\n";
        }
        return 1;
    }
    // The remainder is taken on the unsigned value, before the cast, so the seed lies between 0
    // and 2147483646 and fits an int: a draw of 4294967295 gives 1.
    const int seed =
        options.seed ? *options.seed : static_cast<int>(std::random_device{}() % 2147483647u);
    if (!options.home) {
        preset.seed = seed;
        out << "tessel: level " << levelName << ", seed " << preset.seed << "\n";
        out.flush();
    }
    // The duel shares the run's seed, and its preset is in place before the login or the level
    // starts.
    if (duelPreset) {
        duelPreset->seed = seed;
        client->SetDuelPreset(std::move(*duelPreset));
    }
    DesktopRun run(options, out, err, *window, *client, std::move(script));
    // The screen is known before the scene is built, so the first layout fits the window.
    const Platform::ScreenSize size = window->DrawableSize();
    client->GetEngine().screen = {size.width, size.height};
    client->Device().SetScreenSize(size);
    if (options.home) {
        client->StartLogin();
    } else {
        client->StartLevel(std::move(preset));
    }
    return run.Run();
}

} // namespace Tessel::Desktop
