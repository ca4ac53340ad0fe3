// A guest plays level 1 on a phone's browser as a new player would, from the home screen through
// the map and the level's start pop-up, move after move as fast as the board takes them, to the
// win or the lose pop-up; each step is checked in the canvas's pixels as well as in the game's
// state. A file of its own, so that it runs beside the other browser tests.
import assert from "node:assert/strict";
import path from "node:path";
import { describe, test } from "node:test";
import {
    boardReport, BUTTON_Y, canvasColours, darkPixels, gameAndBrowserForThisFile, loginAsGuest, near, openGame, PHONE,
    playLineMakingMove, screenshots, steadyFingerprint, tap, waitForPlay, WAIT_MS,
} from "./browser.mjs";

// The pop-ups a level ends with: the win, or the offer of more moves that leads to the loss.
const END_POPUPS = ["WinPopup", "NoMovesOrTimePopup"];
const WHITE = [255, 255, 255];
// Points of the phone's screen (CSS pixels): the map's first level, the level's start pop-up's
// Play, and the close button of the offer of more moves; and where the end pop-ups show the
// score to reach under their words, for a level whose only goal is the score.
const MAP_LEVEL_1 = [195, 736];
const START_PLAY = [195, 530];
const OFFER_CLOSE = [332, 212];
const SCORE_TO_REACH = [150, 462, 90, 16];

const game = gameAndBrowserForThisFile();

// How many of the board's cell centres show a pop-up's white panel.
async function whiteCells(page, cellPixels) {
    return (await canvasColours(page, cellPixels)).filter((colour) => near(colour, WHITE, 8)).length;
}

// The rectangle between the board's outer cell centres, in CSS pixels.
function boardArea(cellPixels) {
    const xs = cellPixels.map(([x]) => x);
    const ys = cellPixels.map(([, y]) => y);
    const [left, top] = [Math.min(...xs), Math.min(...ys)];
    return [left, top, Math.max(...xs) - left, Math.max(...ys) - top];
}

// Checks that a pop-up's panel covers the board with its texts on it, in the canvas's pixels.
async function assertPanelOverBoard(page, cellPixels, what) {
    const covered = await whiteCells(page, cellPixels);
    assert.ok(covered >= 10, `${what}: only ${covered} of the board's cells show its white panel`);
    const dark = await darkPixels(page, boardArea(cellPixels));
    assert.ok(dark > 500, `${what}: its texts show only ${dark} dark pixels`);
}

describe("level 1 on a phone", () => {
    test("a guest starts level 1 from the map, plays it through and reaches the win or the lose pop-up", async (t) => {
        const context = await game.browser.newContext(PHONE);
        try {
            const page = await openGame(context, game.server.address, "");
            await loginAsGuest(page);
            await page.waitForTimeout(800);
            await tap(page, 195, BUTTON_Y.collect);
            await page.waitForTimeout(1200);
            await tap(page, 195, BUTTON_Y.play);
            await page.waitForFunction(() => window.tessel.scene() === "LevelScene", null, { timeout: WAIT_MS });
            await page.waitForTimeout(2000);
            await page.screenshot({ path: path.join(screenshots, "map.png") });
            // The map's grass reaches the bottom edge of the screen: no band of background under it.
            const bottom = await canvasColours(page, Array.from({ length: 19 }, (_, i) => [15 + 20 * i, 841]));
            const grass = bottom.filter(([r, g, b]) => g > r + 25 && g > b + 25).length;
            assert.ok(grass >= 10, `only ${grass} of ${bottom.length} points of the bottom row show grass`);
            await tap(page, ...MAP_LEVEL_1);
            await page.waitForFunction(() => window.tessel.popup() === "StartGamePopup", null, { timeout: WAIT_MS });
            await page.waitForTimeout(800);
            await page.screenshot({ path: path.join(screenshots, "level-1-start.png") });
            await tap(page, ...START_PLAY);
            await page.waitForFunction(() => window.tessel.scene() === "GameScene", null, { timeout: WAIT_MS });
            await waitForPlay(page);
            const start = await boardReport(page);
            assert.equal(start.board.limitType, "Moves");
            assert.equal(start.board.limit, 12);
            // In play, once the goals pop-up has faded out, the board shows its pieces, no panel
            // over them.
            await steadyFingerprint(page, boardArea(start.cellPixels));
            assert.equal(await whiteCells(page, start.cellPixels), 0, "the board is in sight");

            // Every move as soon as the board takes it, until the level ends with a pop-up.
            let moves = 0;
            for (;;) {
                await page.waitForFunction((ends) => window.tessel.board().takesMove ||
                                               ends.includes(window.tessel.popup()),
                                           END_POPUPS, { timeout: 30000 });
                if (END_POPUPS.includes(await page.evaluate(() => window.tessel.popup()))) {
                    break;
                }
                await playLineMakingMove(page);
                moves += 1;
                assert.ok(moves <= start.board.limit, "no more moves are played than the level has");
            }
            const ending = await page.evaluate(() => window.tessel.popup());
            const end = await boardReport(page);
            t.diagnostic(`${ending} after ${moves} moves with a score of ${end.board.score}`);
            await page.waitForTimeout(800);
            await page.screenshot({ path: path.join(screenshots, "level-1-end.png") });
            await assertPanelOverBoard(page, start.cellPixels, ending);
            if (ending === "NoMovesOrTimePopup") {
                assert.equal(end.board.limit, 0, "the offer of more moves comes when none are left");
                assert.equal(moves, start.board.limit);
                // Declining the offer loses the level.
                await tap(page, ...OFFER_CLOSE);
                await page.waitForFunction(() => window.tessel.popup() === "LosePopup", null, { timeout: WAIT_MS });
                await page.waitForTimeout(800);
                await page.screenshot({ path: path.join(screenshots, "level-1-lost.png") });
                await assertPanelOverBoard(page, start.cellPixels, "LosePopup");
            } else {
                assert.ok(end.board.score >= 3000, `a win reached the level's score: ${end.board.score}`);
            }
            // Level 1's only goal is the score: the pop-up names the score to reach.
            const digits = await darkPixels(page, SCORE_TO_REACH);
            assert.ok(digits > 40, `the score to reach shows only ${digits} dark pixels`);
            assert.deepEqual(page.problems, []);
        } finally {
            await context.close();
        }
    });
});
