// What the browser tests share: the built site served on a free loopback port by the real
// tessel-server, with its accounts and rooms, and Debian's Chromium started headless through
// Playwright with a phone's screen: 390 x 844 CSS pixels at a pixel ratio of 3, with touch.
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { createServer } from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
// The site that scripts/build-web.sh builds, or the one TESSEL_WEB_SITE names.
export const site = process.env.TESSEL_WEB_SITE || path.join(root, "build-web", "web");
// The server of the host build, or the one TESSEL_SERVER names.
export const serverProgram =
    process.env.TESSEL_SERVER || path.join(root, "build", "apps", "tessel-server", "tessel-server");

// Where the tests leave their screenshots, beside the site.
export const screenshots = path.join(site, "..", "screenshots");

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// The Chromium on PATH, or the one TESSEL_CHROMIUM names; a clear failure without one.
export function chromiumPath() {
    if (process.env.TESSEL_CHROMIUM) {
        return process.env.TESSEL_CHROMIUM;
    }
    for (const name of ["chromium", "chromium-browser"]) {
        try {
            return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
        } catch {
            // not this name
        }
    }
    throw new Error("no chromium on PATH: install Debian's chromium (scripts/setup.sh does) or set TESSEL_CHROMIUM");
}

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = createServer();
        probe.once("error", reject);
        probe.listen(0, "127.0.0.1", () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// Starts tessel-server on a free loopback port serving the built site, with its accounts in a
// folder of its own; fails with the reason when the site or the server is not built, or the
// server does not answer.
export async function serveGame() {
    if (!existsSync(path.join(site, "index.html")) || !existsSync(path.join(site, "tessel.wasm"))) {
        throw new Error(`the web game is not built in ${site}: run scripts/build-web.sh`);
    }
    if (!existsSync(serverProgram)) {
        throw new Error(`tessel-server is not built at ${serverProgram}: build the host targets first`);
    }
    const port = await freePort();
    const data = mkdtempSync(path.join(tmpdir(), "tessel-web-test-"));
    const server = spawn(serverProgram, ["--port", String(port), "--data-dir", data, "--web", site], {
        stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    const keep = (chunk) => {
        output += chunk;
    };
    server.stdout.on("data", keep);
    server.stderr.on("data", keep);
    const stop = () => {
        server.kill();
        rmSync(data, { recursive: true, force: true });
    };
    const address = `http://127.0.0.1:${port}/`;
    for (let attempt = 0; attempt < 200; ++attempt) {
        if (server.exitCode !== null) {
            stop();
            throw new Error(`tessel-server stopped: ${output}`);
        }
        try {
            const answer = await fetch(address);
            if (answer.ok) {
                return { address, stop, log: () => output };
            }
        } catch {
            // not listening yet
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    stop();
    throw new Error(`tessel-server did not answer on ${address}: ${output}`);
}

export async function launchBrowser() {
    return chromium.launch({
        executablePath: chromiumPath(),
        headless: true,
        args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage"],
    });
}

// The served game and the browser that a file's tests share, started before its first test and
// stopped after its last: `.server` and `.browser` of the object returned.
export function gameAndBrowserForThisFile() {
    const held = {};
    before(async () => {
        mkdirSync(screenshots, { recursive: true });
        held.server = await serveGame();
        held.browser = await launchBrowser();
    });
    after(async () => {
        await held.browser?.close();
        held.server?.stop();
    });
    return held;
}

// A page of the game at `query` ("?level=1&seed=7"), once its first complete frame is drawn.
export async function openGame(context, address, query = "") {
    const page = await context.newPage();
    const problems = [];
    page.on("pageerror", (error) => problems.push(String(error)));
    await page.goto(address + query);
    await page.waitForFunction(() => window.tesselReadyAt !== undefined, null, { timeout: WAIT_MS });
    page.problems = problems;
    return page;
}

// A finger's drag from one point to another, in CSS pixels, as the phone's touch screen sends it.
export async function drag(page, from, to, steps = 4) {
    const session = await page.context().newCDPSession(page);
    const point = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from[0], from[1]) });
    for (let step = 1; step <= steps; ++step) {
        await page.waitForTimeout(30);
        const x = from[0] + ((to[0] - from[0]) * step) / steps;
        const y = from[1] + ((to[1] - from[1]) * step) / steps;
        await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(x, y) });
    }
    await page.waitForTimeout(30);
    await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await session.detach();
}

// A finger's tap at a point, in CSS pixels.
export async function tap(page, x, y) {
    await drag(page, [x, y], [x, y], 1);
}

// A tap so quick that the finger lifts before the page draws its next frame: both touch events
// in one task of the page, as the browser would deliver them.
export async function quickTap(page, x, y) {
    await page.evaluate(([clientX, clientY]) => {
        const canvas = document.getElementById("game");
        const touch = new Touch({ identifier: 1, target: canvas, clientX, clientY });
        const send = (type, touches) => canvas.dispatchEvent(new TouchEvent(type, {
            touches, targetTouches: touches, changedTouches: [touch], bubbles: true, cancelable: true,
        }));
        send("touchstart", [touch]);
        send("touchend", []);
    }, [x, y]);
}

// Points of the phone's screen where the buttons show (CSS pixels), in the middle of its width:
// the login's fields and buttons, the daily bonus's Collect, the home screen's Play and Duel,
// and the lobby's Random Opponent.
export const BUTTON_Y = {
    email: 150, password: 197, logIn: 291, guest: 342, collect: 573, play: 385, duel: 474, randomOpponent: 443,
};

// How long a test waits for what it expects before it fails: generous, since a loaded machine
// stretches every login and every level's set-up, and a test that passes never waits it out.
export const WAIT_MS = 30000;

export function waitForScene(page, scene, timeout = WAIT_MS) {
    return page.waitForFunction((name) => window.tessel.scene() === name, scene, { timeout });
}

// Logs in as a guest from the login screen of a first visit, and waits for the home screen.
export async function loginAsGuest(page) {
    assert.equal(await page.evaluate(() => window.tessel.scene()), "LoginScene");
    await tap(page, 195, BUTTON_Y.guest);
    await waitForScene(page, "HomeScene");
}

const PLAIN = new Set(["B", "O", "G", "R", "P", "Y"]);

// Two neighbouring cells whose swap lines up three plain pieces of one colour, or nothing.
export function lineMakingSwap({ width, height, cells }) {
    const at = (grid, x, y) => (x >= 0 && y >= 0 && x < width && y < height ? grid[x + y * width] : null);
    const lineThrough = (grid, x, y) => {
        const colour = at(grid, x, y);
        if (!PLAIN.has(colour)) {
            return false;
        }
        for (const [dx, dy] of [[1, 0], [0, 1]]) {
            let run = 1;
            for (let k = 1; at(grid, x + k * dx, y + k * dy) === colour; ++k) run += 1;
            for (let k = 1; at(grid, x - k * dx, y - k * dy) === colour; ++k) run += 1;
            if (run >= 3) {
                return true;
            }
        }
        return false;
    };
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            for (const [dx, dy] of [[1, 0], [0, 1]]) {
                const a = x + y * width;
                const b = x + dx + (y + dy) * width;
                if (x + dx >= width || y + dy >= height || !PLAIN.has(cells[a]) || !PLAIN.has(cells[b]) ||
                    cells[a] === cells[b]) {
                    continue;
                }
                const swapped = cells.slice();
                [swapped[a], swapped[b]] = [swapped[b], swapped[a]];
                if (lineThrough(swapped, x, y) || lineThrough(swapped, x + dx, y + dy)) {
                    return [a, b];
                }
            }
        }
    }
    return null;
}

export async function waitForPlay(page) {
    // The goals pop-up shows first and closes by itself; play starts when it has gone.
    await page.waitForFunction(() => {
        const report = window.tessel.board();
        return report.board !== null && !report.popupOpen;
    }, null, { timeout: WAIT_MS });
}

export function boardReport(page) {
    return page.evaluate(() => window.tessel.board());
}

// Waits until the board takes a move, then drags a swap that makes a line as a finger would and
// waits until the move is spent. The board before the move, and the swap.
export async function playLineMakingMove(page) {
    await page.waitForFunction(() => window.tessel.board().takesMove, null, { timeout: WAIT_MS });
    const before = await boardReport(page);
    const swap = lineMakingSwap(before.board);
    assert.ok(swap, `the board offers a swap that makes a line: ${before.board.cells}`);
    await drag(page, before.cellPixels[swap[0]], before.cellPixels[swap[1]]);
    await page.waitForFunction((limit) => window.tessel.board().board.limit < limit, before.board.limit,
                               { timeout: WAIT_MS });
    return { before, swap };
}

// A fingerprint of the canvas's pixels in a region given in CSS pixels, one sample for each CSS
// pixel: two pictures of the region give the same one only when they are alike.
export function canvasFingerprint(page, [left, top, width, height]) {
    return page.evaluate(([x, y, w, h]) => {
        const canvas = document.getElementById("game");
        const ratio = canvas.width / canvas.clientWidth;
        const data = canvas.getContext("2d").getImageData(x * ratio, y * ratio, w * ratio, h * ratio).data;
        // FNV-1a over the samples' red, green and blue.
        let hash = 0x811c9dc5;
        for (let row = 0; row < h; ++row) {
            for (let column = 0; column < w; ++column) {
                const i = 4 * (row * ratio * w * ratio + column * ratio);
                for (let channel = 0; channel < 3; ++channel) {
                    hash = Math.imul(hash ^ data[i + channel], 0x01000193) >>> 0;
                }
            }
        }
        return hash;
    }, [left, top, width, height]);
}

// The fingerprint of a region once its picture holds still for a tenth of a second, as after a
// fade or a tween has ended.
export async function steadyFingerprint(page, region) {
    let last = await canvasFingerprint(page, region);
    for (let attempt = 0; attempt < 50; ++attempt) {
        await page.waitForTimeout(100);
        const now = await canvasFingerprint(page, region);
        if (now === last) {
            return now;
        }
        last = now;
    }
    throw new Error(`the canvas's region ${region} keeps changing`);
}

// The colours of the canvas at points given in CSS pixels.
export function canvasColours(page, points) {
    return page.evaluate((cssPoints) => {
        const canvas = document.getElementById("game");
        const ratio = canvas.width / canvas.clientWidth;
        const context = canvas.getContext("2d");
        return cssPoints.map(([x, y]) => {
            const pixel = context.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data;
            return [pixel[0], pixel[1], pixel[2]];
        });
    }, points);
}

// How many distinct colours a region of the canvas holds, in steps of a CSS pixel.
export function distinctColours(page, [left, top, width, height]) {
    return page.evaluate(([x, y, w, h]) => {
        const canvas = document.getElementById("game");
        const ratio = canvas.width / canvas.clientWidth;
        const data = canvas.getContext("2d").getImageData(x * ratio, y * ratio, w * ratio, h * ratio).data;
        const seen = new Set();
        for (let i = 0; i < data.length; i += 4 * ratio) {
            seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
        }
        return seen.size;
    }, [left, top, width, height]);
}

// How many pixels of a region of the canvas are dark, as a text's letters are, in steps of a
// CSS pixel.
export function darkPixels(page, [left, top, width, height]) {
    return page.evaluate(([x, y, w, h]) => {
        const canvas = document.getElementById("game");
        const ratio = canvas.width / canvas.clientWidth;
        const data = canvas.getContext("2d").getImageData(x * ratio, y * ratio, w * ratio, h * ratio).data;
        let dark = 0;
        for (let i = 0; i < data.length; i += 4 * ratio) {
            dark += data[i] + data[i + 1] + data[i + 2] < 150 ? 1 : 0;
        }
        return dark;
    }, [left, top, width, height]);
}

export function near(colour, other, tolerance = 12) {
    return colour.every((channel, i) => Math.abs(channel - other[i]) <= tolerance);
}

