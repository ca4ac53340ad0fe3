// Measures the web game against its budgets, served by tessel-server: the first load's size
// compressed, the time to the home screen in headless Chromium (a first visit to its login
// screen and a guest's login from there, and a returning guest's visit, who is logged in by
// itself), and the script time of each frame during the cascades of
// level 1 on a phone's screen (390 x 844 CSS pixels at a pixel ratio of 3).
//   node measure.mjs        (after scripts/build-web.sh)
import { readFileSync } from "node:fs";
import path from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import {
    BUTTON_Y, drag, launchBrowser, lineMakingSwap, openGame, PHONE, serveGame, site, tap, waitForPlay, WAIT_MS,
} from "./browser.mjs";

const SEED = 7;
const LOADS = 5;
const MOVES = 6;

function percentile(values, fraction) {
    const sorted = values.slice().sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(fraction * sorted.length) - 1))];
}

function kilobytes(bytes) {
    return (bytes / 1024).toFixed(1) + " KiB";
}

// What the page loads before the home screen shows: the page, the module's script and code,
// and the preloaded resources (levels, configuration and art; the sounds are made in the page).
let gzipTotal = 0;
let brotliTotal = 0;
console.log("first load, each file raw / gzip -9 as tessel-server sends it / brotli:");
for (const file of ["index.html", "tessel.js", "tessel.wasm", "tessel.data"]) {
    const bytes = readFileSync(path.join(site, file));
    const gzip = readFileSync(path.join(site, file + ".gz")).length;
    const brotli = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    gzipTotal += gzip;
    brotliTotal += brotli;
    console.log(`  ${file.padEnd(12)} ${kilobytes(bytes.length).padStart(11)} ${kilobytes(gzip).padStart(11)} ${kilobytes(brotli).padStart(11)}`);
}
console.log(`  total compressed: ${kilobytes(gzipTotal)} gzip, ${kilobytes(brotliTotal)} brotli (budget 3 MB)`);

// The page's own clock when the home screen is first on it, polled a frame at a time.
async function homeShownAt(page) {
    await page.waitForFunction(() => window.tessel.scene() === "HomeScene", null, { polling: "raf", timeout: WAIT_MS });
    return page.evaluate(() => performance.now());
}

const server = await serveGame();
const browser = await launchBrowser();
try {
    const login = [];
    const guest = [];
    const returning = [];
    for (let load = 0; load < LOADS; ++load) {
        const context = await browser.newContext(PHONE);
        const page = await openGame(context, server.address, "");
        const scene = await page.evaluate(() => window.tessel.scene());
        if (scene !== "LoginScene") {
            throw new Error(`the page showed ${scene}, not the login screen`);
        }
        login.push(await page.evaluate(() => window.tesselReadyAt));
        const tapped = await page.evaluate(() => performance.now());
        await tap(page, 195, BUTTON_Y.guest);
        guest.push((await homeShownAt(page)) - tapped);
        await page.reload();
        returning.push(await homeShownAt(page));
        await context.close();
    }
    const report = (name, times) =>
        console.log(`${name}, ${LOADS} fresh loads: median ${percentile(times, 0.5).toFixed(0)} ms, ` +
                    `worst ${Math.max(...times).toFixed(0)} ms`);
    report("a first visit to the login screen with every picture drawn", login);
    report("  then from the guest button's tap to the home screen", guest);
    report("a returning guest's visit to the home screen, logged in by itself (budget 1500 ms)", returning);

    const context = await browser.newContext(PHONE);
    const page = await openGame(context, server.address, `?level=1&seed=${SEED}`);
    await waitForPlay(page);
    const frames = [];
    const resolving = []; // the first 1.5 s after each move: the swap, the matches and the cascades
    let moves = 0;
    for (let attempt = 0; attempt < MOVES * 3 && moves < MOVES; ++attempt) {
        const before = await page.evaluate(() => window.tessel.board());
        const swap = lineMakingSwap(before.board);
        if (!swap || before.popupOpen || before.board.end) {
            break;
        }
        await page.evaluate(() => window.tessel.frameTimes());
        await drag(page, before.cellPixels[swap[0]], before.cellPixels[swap[1]]);
        // The move, its cascades and the board settling again.
        await page.waitForTimeout(3000);
        const after = await page.evaluate(() => window.tessel.board());
        if (after.board.limit < before.board.limit) {
            moves += 1;
            const times = await page.evaluate(() => window.tessel.frameTimes());
            frames.push(...times);
            resolving.push(...times.slice(0, 90));
        }
    }
    console.log(`script time per frame over ${frames.length} frames of ${moves} moves and their cascades on level 1 ` +
                `at 390 x 844, pixel ratio 3: median ${percentile(frames, 0.5).toFixed(2)} ms, ` +
                `99th percentile ${percentile(frames, 0.99).toFixed(2)} ms, worst ${Math.max(...frames).toFixed(2)} ms ` +
                `(budgets 4 ms and 16 ms)`);
    console.log(`  of which the ${resolving.length} frames in the first 1.5 s after each move: median ` +
                `${percentile(resolving, 0.5).toFixed(2)} ms, 99th percentile ${percentile(resolving, 0.99).toFixed(2)} ms, ` +
                `worst ${Math.max(...resolving).toFixed(2)} ms`);
    await page.screenshot({ path: path.join(site, "..", "screenshots", "measured-level-1.png") });
    await context.close();
} finally {
    await browser.close();
    server.stop();
}
