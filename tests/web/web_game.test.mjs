// The web game in Debian's Chromium with a phone's screen and touch, served by the real
// tessel-server: a guest logs in and reaches the home screen, the settings and the shop open, a
// level's board matches the level tool's for the same seed before and after a move, a finger's
// drag plays a move that the board and the moves show, and the player's coins outlive a reload.
// What the player sees is read from the canvas's own pixels and saved as screenshots in the
// build folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import {
    boardReport, BUTTON_Y, canvasColours, canvasFingerprint, darkPixels, distinctColours, drag,
    gameAndBrowserForThisFile, lineMakingSwap, loginAsGuest, near, openGame, PHONE, playLineMakingMove, quickTap,
    root, screenshots, steadyFingerprint, tap, waitForPlay, waitForScene, WAIT_MS,
} from "./browser.mjs";

const SEED = 7;
const BACKGROUND = [46, 28, 72]; // the page's colour behind the board and the login
// The login's remember-me box, and the top of the place of its progress bar (CSS pixels).
const REMEMBER_ME = [72, 241];
const PROGRESS_BAR_Y = 657;
// Where the moves left show at the top left of the level's screen: x, y, width and height in CSS
// pixels.
const MOVES_DISPLAY = [10, 48, 70, 44];
// The level tool of the host build, which the level's board is compared with.
const lab = process.env.TESSEL_LAB || path.join(root, "build", "apps", "tessel-lab", "tessel-lab");

const game = gameAndBrowserForThisFile();

// Makes an account with an e-mail address and a password on the server, as another device's
// registration would: a device login, then the address and password added to its account.
async function registerAccount(email, password) {
    const post = async (operation, body) => {
        const answer = await fetch(new URL("/accounts/" + operation, game.server.address), {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body: JSON.stringify(body),
        });
        const read = await answer.json();
        assert.ok(read.result, `${operation}: ${JSON.stringify(read)}`);
        return read.result;
    };
    const device = await post("login-with-device-id", {
        titleId: "tessel", deviceId: "registering-device", deviceModel: "test", operatingSystem: "test",
        createAccount: true, infoRequestParameters: { getUserAccountInfo: false },
    });
    await post("add-username-password", { sessionTicket: device.sessionTicket, userName: "ann", email, password });
}

// What the level tool and the page must agree on: the board's size, pieces, blockers, score,
// moves, possible swaps and tally.
function shared(snapshot) {
    const { width, height, cells, elements, score, limitType, limit, possibleSwaps, tally } = snapshot;
    return { width, height, cells, elements, score, limitType, limit, possibleSwaps, tally };
}

// The rectangle of the canvas the board's cells cover, in CSS pixels.
async function boardRegion(page) {
    const { cellPixels } = await boardReport(page);
    const xs = cellPixels.map(([x]) => x);
    const ys = cellPixels.map(([, y]) => y);
    const [left, top] = [Math.min(...xs), Math.min(...ys)];
    return [left, top, Math.max(...xs) - left, Math.max(...ys) - top];
}

async function phonePage(query) {
    const context = await game.browser.newContext(PHONE);
    const page = await openGame(context, game.server.address, query);
    return { context, page };
}

describe("the web game on a phone", () => {
    test("opens at the login, where a guest logs in and reaches the home screen, drawn on the whole canvas", async () => {
        const { context, page } = await phonePage("");
        try {
            await page.screenshot({ path: path.join(screenshots, "login.png") });
            // The login panel: the pale e-mail field and the white guest button.
            const [field, guest] = await canvasColours(page, [[80, BUTTON_Y.email], [120, BUTTON_Y.guest]]);
            assert.ok(field[2] > 220 && field[0] < 230, `the e-mail field shows ${field}`);
            assert.ok(near(guest, [255, 255, 255], 8), `the guest button shows ${guest}`);
            // Nothing is under way: below the buttons, where the progress bar shows while a login
            // is sent, the screen's background shows right across, no empty bar.
            const across = [];
            for (let x = 40; x <= 350; x += 20) {
                across.push([x, PROGRESS_BAR_Y], [x, PROGRESS_BAR_Y + 15]);
            }
            for (const [i, colour] of (await canvasColours(page, across)).entries()) {
                assert.ok(near(colour, BACKGROUND), `${across[i]} shows ${colour}, not the background`);
            }
            // The remember-me box is white inside across 32 CSS pixels, with the background beside
            // it; a tap shows the tick's green in it, and a tap on its label takes it off again.
            const [x, y] = REMEMBER_ME;
            const box = [[x - 16, y], [x + 16, y], [x, y - 16], [x, y + 16], [x, y]];
            for (const [i, colour] of (await canvasColours(page, [...box, [x - 36, y]])).entries()) {
                const inside = i < box.length;
                assert.ok(inside ? near(colour, [255, 255, 255], 8) : near(colour, BACKGROUND),
                          `the remember-me box at ${[...box, [x - 36, y]][i]} shows ${colour}`);
            }
            await tap(page, x, y);
            await page.waitForTimeout(300);
            const [ticked] = await canvasColours(page, [[x, y + 2]]);
            assert.ok(ticked[1] > ticked[0] + 40 && ticked[1] > ticked[2] + 40, `the tick shows ${ticked}`);
            await tap(page, x + 100, y);
            await page.waitForTimeout(300);
            assert.ok(near((await canvasColours(page, [[x, y + 2]]))[0], [255, 255, 255], 8), "no tick");
            // While the login is on its way the bar shows, its fill growing from its left end.
            await page.route("**/accounts/**", async (route) => {
                await new Promise((resolve) => setTimeout(resolve, 1500));
                await route.continue();
            });
            await tap(page, 195, BUTTON_Y.guest);
            const trackY = PROGRESS_BAR_Y + 15;
            let bar = [];
            for (let attempt = 0; attempt < 20; ++attempt) {
                bar = await canvasColours(page, [[40, trackY], [345, trackY]]);
                if (bar[0][0] > 150 && bar[0][1] < 120) {
                    break;
                }
                await page.waitForTimeout(50);
            }
            assert.ok(bar[0][0] > 150 && bar[0][1] < 120, `the fill shows ${bar[0]}`);
            assert.ok(near(bar[1], [74, 58, 106], 20), `the track beyond the fill shows ${bar[1]}`);
            await waitForScene(page, "HomeScene");
            await page.unrouteAll({ behavior: "wait" });
            assert.match(game.server.log(), /POST \/accounts\/login-with-device-id 200/);
            const size = await page.evaluate(() => {
                const canvas = document.getElementById("game");
                return [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight];
            });
            assert.deepEqual(size, [390 * 3, 844 * 3, 390, 844], "the canvas has the phone's pixels");
            await page.waitForTimeout(800);
            await page.screenshot({ path: path.join(screenshots, "home.png") });
            // The daily bonus shows over the home screen: its panel and its pictures and texts.
            assert.ok(await distinctColours(page, [30, 230, 330, 370]) > 40, "the pop-up is drawn");
            assert.deepEqual(page.problems, []);
        } finally {
            await context.close();
        }
    });

    test("the login's fields take the keyboard, and the typed address and password log a player in", async () => {
        await registerAccount("ann@example.org", "correct horse");
        const { context, page } = await phonePage("");
        try {
            const field = [60, BUTTON_Y.email - 12, 270, 24];
            const empty = await darkPixels(page, field);
            // What holds the focus when each touch ends, as the page's handler of it leaves it.
            await page.evaluate(() => {
                window.focusAtTouchEnd = [];
                window.addEventListener("touchend", () => window.focusAtTouchEnd.push(document.activeElement?.id));
            });
            await quickTap(page, 195, BUTTON_Y.email);
            // The touched field takes the keyboard through the page's hidden input, which a
            // phone answers with its on-screen keyboard only when the input takes the focus
            // inside the touch's own handler: so even a tap too quick for the game to see
            // before it ends.
            assert.deepEqual(await page.evaluate(() => window.focusAtTouchEnd), ["keyboard"]);
            await page.waitForFunction(() => document.activeElement?.id === "keyboard");
            await page.keyboard.type("ann@example");
            // A phone's keyboard sends its words as the input's text, without key presses.
            await page.keyboard.insertText(".orgg");
            await page.keyboard.press("Backspace");
            await tap(page, 195, BUTTON_Y.password);
            await page.waitForFunction(() => document.activeElement?.type === "password");
            await page.keyboard.type("correct horse");
            await page.waitForTimeout(200);
            await page.screenshot({ path: path.join(screenshots, "login-typed.png") });
            assert.ok(await darkPixels(page, field) > empty + 200, "the address shows in its field");
            await tap(page, 195, BUTTON_Y.logIn);
            // Only the address and the password exactly as registered log the player in.
            await waitForScene(page, "HomeScene");
            assert.match(game.server.log(), /POST \/accounts\/login-with-email 200 /);
            // With no field left, the hidden input gives the focus back (a phone hides its keyboard).
            assert.notEqual(await page.evaluate(() => document.activeElement?.id), "keyboard");
            assert.deepEqual(page.problems, []);
        } finally {
            await context.close();
        }
    });

    test("the settings and the coin shop open from the home screen, and the shop's first pack pays", async () => {
        const { context, page } = await phonePage("");
        try {
            await loginAsGuest(page);
            await page.waitForTimeout(800);
            await tap(page, 195, BUTTON_Y.collect);
            await page.waitForTimeout(1200);
            // Points of the screen (CSS pixels): the settings' "..." and the coin bar's "+" along
            // the screen's top edge, the settings' close button and the sound switch, the shop's first pack,
            // and a point of a pop-up's white panel where the home screen shows its violet.
            const [settings, close, coinShop, soundSwitch, firstPack, panel] =
                [[353, 43], [332, 194], [298, 36], [240, 382], [195, 378], [60, 560]];
            const [homeThere] = await canvasColours(page, [panel]);
            assert.ok(!near(homeThere, [255, 255, 255], 30), `the home screen shows ${homeThere}`);
            await tap(page, ...settings);
            await page.waitForFunction(() => window.tessel.popup() !== null, null, { timeout: WAIT_MS });
            // Once the pop-up has come to rest after its opening animation.
            await steadyFingerprint(page, [40, 180, 310, 480]);
            await page.screenshot({ path: path.join(screenshots, "settings.png") });
            const [switchColour, settingsPanel] = await canvasColours(page, [soundSwitch, panel]);
            assert.ok(switchColour[1] > 150 && switchColour[0] < 120, `the sound switch shows ${switchColour}`);
            assert.ok(near(settingsPanel, [255, 255, 255], 8), `the settings' panel shows ${settingsPanel}`);
            await tap(page, ...close);
            await page.waitForTimeout(1000);
            const coins = await page.evaluate(() => window.tessel.storedNumber("num_coins", -1));
            await tap(page, ...coinShop);
            await page.waitForFunction(() => window.tessel.popup() !== null, null, { timeout: WAIT_MS });
            await steadyFingerprint(page, [40, 210, 310, 420]);
            await page.screenshot({ path: path.join(screenshots, "coin-shop.png") });
            const [shopPanel] = await canvasColours(page, [panel]);
            assert.ok(near(shopPanel, [255, 255, 255], 8), `the shop's panel shows ${shopPanel}`);
            // The longest pack's label, "+1200 coins: free", shows clear of its button's rim: its
            // letters are across the button's middle and none are in the strips inside its ends.
            const [packLeft, packTop, packWidth, packHeight] = [76, 495, 238, 56];
            const insideEnds = [[packLeft + 3, packTop + 8, 6, packHeight - 16],
                                [packLeft + packWidth - 9, packTop + 8, 6, packHeight - 16]];
            for (const strip of insideEnds) {
                assert.equal(await darkPixels(page, strip), 0, `the pack's label reaches its rim at ${strip}`);
            }
            assert.ok(await darkPixels(page, [packLeft + 20, packTop + 20, packWidth - 40, 16]) > 300,
                      "the pack's label shows across its middle");
            await tap(page, ...firstPack);
            await page.waitForFunction((was) => window.tessel.storedNumber("num_coins", -1) === was + 100, coins,
                                       { timeout: WAIT_MS });
            assert.deepEqual(page.problems, []);
        } finally {
            await context.close();
        }
    });

    test("a level's board is the level tool's board for the same seed, at its set-up and after a move, drawn where it says", async () => {
        assert.ok(existsSync(lab), `the level tool is not built at ${lab}: build the host targets first`);
        const replay = (moves) =>
            execFileSync(lab, ["replay", "1", "--seed", String(SEED), "--format", "json"], {
                input: moves,
                encoding: "utf8",
            }).trim().split("\n").map((line) => JSON.parse(line));
        const [setUp] = replay("");
        const { context, page } = await phonePage(`?level=1&seed=${SEED}`);
        try {
            const shown = await boardReport(page);
            assert.deepEqual(shared(shown.board), shared(setUp), "the board after its set-up");
            await waitForPlay(page);
            await page.waitForTimeout(600);
            await page.screenshot({ path: path.join(screenshots, "level-1.png") });
            // Every cell that holds a piece shows something other than the page behind it.
            const report = await boardReport(page);
            assert.deepEqual(shared(report.board), shared(setUp), "the board when play starts");
            const pieces = report.cellPixels.filter((_, cell) => report.board.cells[cell] !== "#");
            const colours = await canvasColours(page, pieces);
            const bare = colours.filter((colour) => near(colour, BACKGROUND));
            assert.deepEqual(bare, [], "every piece is drawn at its cell's centre");
            // The holes show the page's background.
            const holes = report.cellPixels.filter((_, cell) => report.board.cells[cell] === "#");
            for (const colour of await canvasColours(page, holes)) {
                assert.ok(near(colour, BACKGROUND, 30), `a hole shows ${colour}`);
            }
            // The same move, dragged by a finger here and given to the level tool as a command,
            // leaves the same board once its matches and cascades have settled.
            const { swap } = await playLineMakingMove(page);
            await page.waitForFunction(() => window.tessel.board().takesMove, null, { timeout: WAIT_MS });
            const [, moved] = replay(`swap ${swap[0]} ${swap[1]}\n`);
            assert.equal(moved.result, "move");
            assert.deepEqual(shared((await boardReport(page)).board), shared(moved), "the board after the move");
            assert.deepEqual(page.problems, []);
        } finally {
            await context.close();
        }
    });

    test("a finger's drag of two fruits that make a line plays the move, which the board and the moves show", async () => {
        const { context, page } = await phonePage(`?level=1&seed=${SEED}`);
        try {
            await waitForPlay(page);
            await page.waitForFunction(() => window.tessel.board().takesMove, null, { timeout: WAIT_MS });
            const boardArea = await boardRegion(page);
            const movesShown = await steadyFingerprint(page, MOVES_DISPLAY);
            const boardShown = await canvasFingerprint(page, boardArea);
            const { before } = await playLineMakingMove(page);
            await page.waitForTimeout(150);
            await page.screenshot({ path: path.join(screenshots, "level-1-move.png") });
            const after = await boardReport(page);
            assert.equal(after.board.limit, before.board.limit - 1, "one move was spent");
            assert.notDeepEqual(after.board.cells, before.board.cells, "the line left the board");
            assert.ok(after.board.score > before.board.score, "the line scored");
            // The player sees it: the moves left show another number, and the board has changed.
            assert.notEqual(await steadyFingerprint(page, MOVES_DISPLAY), movesShown, "the moves display changed");
            assert.notEqual(await canvasFingerprint(page, boardArea), boardShown, "the board's picture changed");
            // The match was heard: the board played its sounds through the page's WebAudio.
            assert.ok((await page.evaluate(() => window.tessel.soundsPlayed())).length > 0);
            assert.deepEqual(page.problems, []);
        } finally {
            await context.close();
        }
    });

    test("the coins collected from the daily bonus outlive a reload, which logs the guest in again", async () => {
        const { context, page } = await phonePage("");
        try {
            await loginAsGuest(page);
            const coins = await page.evaluate(() => window.tessel.storedNumber("num_coins", -1));
            await page.waitForTimeout(800);
            // The daily bonus's button, in the middle of the pop-up's foot.
            await tap(page, 195, BUTTON_Y.collect);
            await page.waitForFunction((was) => window.tessel.storedNumber("num_coins", -1) > was, coins,
                                       { timeout: WAIT_MS });
            const collected = await page.evaluate(() => window.tessel.storedNumber("num_coins", -1));
            await page.reload();
            await page.waitForFunction(() => window.tesselReadyAt !== undefined, null, { timeout: WAIT_MS });
            // The guest's way of logging in was kept, and the login screen takes it by itself.
            await waitForScene(page, "HomeScene");
            assert.equal(await page.evaluate(() => window.tessel.storedNumber("num_coins", -1)), collected);
            await page.waitForTimeout(800);
            await page.screenshot({ path: path.join(screenshots, "home-after-reload.png") });
            assert.deepEqual(page.problems, []);
        } finally {
            await context.close();
        }
    });

    test("on a phone with a notch the game keeps to the safe area and its touches still land", async () => {
        const context = await game.browser.newContext(PHONE);
        // The insets of a phone whose notch and home bar take 47 and 34 CSS pixels, which a
        // headless browser does not have of its own.
        await context.addInitScript(() => {
            document.addEventListener("DOMContentLoaded", () => {
                const insets = document.createElement("style");
                insets.textContent = ":root { --safe-top: 47px; --safe-bottom: 34px; }";
                document.head.append(insets);
            });
        });
        try {
            const page = await openGame(context, game.server.address, `?level=1&seed=${SEED}`);
            const box = await page.evaluate(() => {
                const canvas = document.getElementById("game");
                const rect = canvas.getBoundingClientRect();
                return [rect.left, rect.top, rect.width, rect.height, canvas.width, canvas.height];
            });
            assert.deepEqual(box, [0, 47, 390, 844 - 47 - 34, 390 * 3, (844 - 47 - 34) * 3]);
            await waitForPlay(page);
            const before = await page.evaluate(() => window.tessel.board());
            const [top, bottom] = [Math.min(...before.cellPixels.map((p) => p[1])), Math.max(...before.cellPixels.map((p) => p[1]))];
            assert.ok(top > 47 && bottom < 844 - 34, "the board lies inside the safe area");
            await page.screenshot({ path: path.join(screenshots, "level-1-notch.png") });
            // Above the safe area the page shows its own colour.
            const notch = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
            assert.equal(notch, "rgb(46, 28, 72)");
            const swap = lineMakingSwap(before.board);
            await drag(page, before.cellPixels[swap[0]], before.cellPixels[swap[1]]);
            await page.waitForFunction((limit) => window.tessel.board().board.limit < limit,
                                       before.board.limit, { timeout: WAIT_MS });
        } finally {
            await context.close();
        }
    });

    test("the mouse presses the same buttons as a finger", async () => {
        const context = await game.browser.newContext({ viewport: PHONE.viewport, deviceScaleFactor: 3 });
        try {
            const page = await openGame(context, game.server.address, "");
            await page.waitForTimeout(300);
            await page.mouse.click(195, BUTTON_Y.guest);
            await waitForScene(page, "HomeScene");
            const coins = await page.evaluate(() => window.tessel.storedNumber("num_coins", -1));
            await page.waitForTimeout(800);
            await page.mouse.click(195, BUTTON_Y.collect);
            await page.waitForFunction((was) => window.tessel.storedNumber("num_coins", -1) > was, coins,
                                       { timeout: WAIT_MS });
            await page.waitForTimeout(1200);
            await page.mouse.click(195, BUTTON_Y.play);
            await page.waitForFunction(() => window.tessel.scene() === "LevelScene", null, { timeout: WAIT_MS });
        } finally {
            await context.close();
        }
    });

    test("an address naming a level the game does not have says so and opens the login", async () => {
        const { context, page } = await phonePage("?level=999&seed=1");
        try {
            assert.match(await page.locator("#notice").textContent(), /There is no level 999/);
            assert.equal(await page.evaluate(() => window.tessel.scene()), "LoginScene");
        } finally {
            await context.close();
        }
    });

    test("a browser that refuses storage says that progress will not be kept, and still plays", async () => {
        const context = await game.browser.newContext(PHONE);
        // As a private window that keeps nothing: every use of the storage throws.
        await context.addInitScript(() => {
            Object.defineProperty(window, "localStorage", {
                get() {
                    throw new DOMException("storage is refused", "SecurityError");
                },
            });
        });
        try {
            const page = await openGame(context, game.server.address, "");
            const notice = page.locator("#notice");
            assert.ok(await notice.isVisible());
            assert.match(await notice.textContent(), /will not be kept/);
            await loginAsGuest(page);
            await page.screenshot({ path: path.join(screenshots, "storage-refused.png") });
        } finally {
            await context.close();
        }
    });
});
