// A duel between two phones' browsers through the real tessel-server: each logs in as a guest of
// its own, goes from the home screen's Duel button to the lobby's random room, and the two play a
// move each on their one shared board; after each move both pages show the same board.
import assert from "node:assert/strict";
import path from "node:path";
import { describe, test } from "node:test";
import {
    BUTTON_Y, drag, gameAndBrowserForThisFile, lineMakingSwap, loginAsGuest, openGame, PHONE, screenshots, tap,
    waitForPlay, waitForScene, WAIT_MS,
} from "./browser.mjs";


const game = gameAndBrowserForThisFile();

// A phone of its own (its own storage, so its own guest) at the duel's lobby.
async function phoneAtTheLobby() {
    const context = await game.browser.newContext(PHONE);
    const page = await openGame(context, game.server.address, "");
    await loginAsGuest(page);
    // The first home screen of the day shows its bonus over the Duel button.
    const coins = await page.evaluate(() => window.tessel.storedNumber("num_coins", -1));
    await page.waitForTimeout(800);
    await tap(page, 195, BUTTON_Y.collect);
    await page.waitForFunction((was) => window.tessel.storedNumber("num_coins", -1) > was, coins, { timeout: WAIT_MS });
    await page.waitForTimeout(1000);
    await tap(page, 195, BUTTON_Y.duel);
    await waitForScene(page, "MultiplayerScene");
    await page.waitForTimeout(800);
    return { context, page };
}

// What both players must agree on: the pieces, the blockers and the moves left.
function shared(report) {
    return JSON.stringify([report.board.cells, report.board.elements, report.board.limit]);
}

// Waits until both pages show the same board with `limit` moves left, and still do a moment later.
async function bothShow(pages, limit) {
    for (let attempt = 0; attempt < 150; ++attempt) {
        const reports = await Promise.all(pages.map((page) => page.evaluate(() => window.tessel.board())));
        if (reports.every((report) => report.board?.limit === limit) && shared(reports[0]) === shared(reports[1])) {
            await pages[0].waitForTimeout(600);
            const again = await Promise.all(pages.map((page) => page.evaluate(() => window.tessel.board())));
            if (shared(again[0]) === shared(again[1]) && shared(again[0]) === shared(reports[0])) {
                return again;
            }
        }
        await pages[0].waitForTimeout(100);
    }
    const reports = await Promise.all(pages.map((page) => page.evaluate(() => window.tessel.board())));
    assert.equal(shared(reports[1]), shared(reports[0]), `the two boards differ with ${limit} moves expected`);
    return reports;
}

describe("a duel between two phones through tessel-server", () => {
    test("two guests meet in the random room and keep one board in sync over a move each", async () => {
        const [first, second] = await Promise.all([phoneAtTheLobby(), phoneAtTheLobby()]);
        try {
            const pages = [first.page, second.page];
            // The first to press waits in the room as its master, and moves first.
            await tap(first.page, 195, BUTTON_Y.randomOpponent);
            await first.page.waitForTimeout(1000);
            await tap(second.page, 195, BUTTON_Y.randomOpponent);
            await Promise.all(pages.map((page) => waitForScene(page, "GameScene", 15000)));
            await Promise.all(pages.map((page) => waitForPlay(page)));
            let [report] = await bothShow(pages, (await first.page.evaluate(() => window.tessel.board())).board.limit);
            const limit = report.board.limit;
            for (const [turn, page] of pages.entries()) {
                await waitForPlay(page);
                report = await page.evaluate(() => window.tessel.board());
                const swap = lineMakingSwap(report.board);
                assert.ok(swap, "the board offers a swap that makes a line");
                await drag(page, report.cellPixels[swap[0]], report.cellPixels[swap[1]]);
                const reports = await bothShow(pages, limit - turn - 1);
                assert.notEqual(shared(reports[0]), shared(report), "the move changed the board");
            }
            await first.page.screenshot({ path: path.join(screenshots, "duel-first.png") });
            await second.page.screenshot({ path: path.join(screenshots, "duel-second.png") });
            for (const page of pages) {
                assert.deepEqual(page.problems, []);
            }
        } finally {
            await first.context.close();
            await second.context.close();
        }
    });
});
