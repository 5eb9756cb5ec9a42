// The browser page (build/web/page) in headless Chromium: it starts at the home screen and
// draws, loads no stage picture before a stage is played, plays stage 1 by clicking its
// differences, and keeps the stage progress and the coins across a reload; by touch, taps find
// differences, a pinch zooms the pictures and a drag moves them. The game's screen is the whole
// page at its shape (side by side at 1280 × 720, one above the other at 390 × 844, following a
// resize and the safe area); once visited the page starts and plays offline, and a new build is
// taken up whole at the next start. Figures (time to the first frame, frame rate on a stage,
// bytes before the first stage) are printed for docs/web.md. Screenshots go to
// VELMORA_WEB_SCREENSHOTS.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../../scripts/web/serve.mjs';
import { decodePng, pictureStats } from './png.mjs';

const pageDir = process.env.VELMORA_WEB_PAGE || new URL('../../build/web/page', import.meta.url).pathname;
const shotDir = process.env.VELMORA_WEB_SCREENSHOTS || new URL('../../build/web/screenshots', import.meta.url).pathname;

// The browser the user has: CHROMIUM names it, else the chromium found on PATH.
function chromiumPath() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

let server, browser, base;

before(async () => {
    mkdirSync(shotDir, { recursive: true });
    server = await startServer(pageDir, 0);
    base = `http://127.0.0.1:${server.address().port}/`;
    const args = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
    // Chromium refuses to start as root with its sandbox on; nobody else needs this.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
});

after(async () => {
    await browser?.close();
    await new Promise((done) => (server ? server.close(done) : done()));
});

// Opens the page and waits for its first drawn frame; records every response it received.
async function openPage(context, query, beforeLoad = null) {
    const page = await context.newPage();
    if (beforeLoad) await beforeLoad(page);
    const responses = [];
    const problems = [];
    page.on('response', (response) => responses.push(response));
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => {
        if (message.type() === 'error') problems.push(message.text());
    });
    await page.goto(base + query);
    await page.waitForFunction(() => window.Module && Module.velmoraFrames > 0, null, { timeout: 20000 });
    return { page, responses, problems };
}

async function screenshot(page, name) {
    const png = await page.screenshot();
    writeFileSync(join(shotDir, name), png);
    return pictureStats(decodePng(png));
}

// Bytes as they came over the wire (the server gzips), by the responses' own headers.
async function transferred(responses) {
    let total = 0;
    for (const response of responses) {
        const sizes = await response.request().sizes().catch(() => null);
        total += sizes ? sizes.responseBodySize : 0;
    }
    return total;
}

// A click at a point given as a share of the page's width and height (the game's screen is all
// of it).
async function clickContent(page, fx, fy) {
    const { width, height } = page.viewportSize();
    await page.mouse.click(fx * width, fy * height);
}

async function settle(page, frames) {
    const start = await page.evaluate(() => Module.velmoraFrames);
    await page.waitForFunction((n) => Module.velmoraFrames >= n, start + frames, { timeout: 20000 });
}

// Waits until `check` (an async function of nothing) holds, looking again after each drawn frame:
// for what a step waits on the screen, however slowly the machine draws it.
async function until(page, check, what, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    while (!(await check())) {
        assert.ok(Date.now() < deadline, `${what}: not within ${timeoutMs / 1000} s`);
        await settle(page, 1);
    }
}

async function syncsDone(page) {
    await page.waitForFunction(() => Module.velmoraSyncIdle(), null, { timeout: 10000 });
}

// First, in a browser just started: the first frame of a first visit as a player's browser gives it.
test('a first visit at 1280 × 720 fetches the wasm and the data package once each, from the page\'s head, and draws', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    try {
        // Who asked first for each file, as the browser tells it: the page's own markup and
        // scripts, or index.js once it has come. By what asked, not by when: on a slow machine
        // the head's requests may start after the script has arrived.
        const initiators = {};
        const { page, responses, problems } = await openPage(context, '', async (opened) => {
            const cdp = await context.newCDPSession(opened);
            cdp.on('Network.requestWillBeSent', (event) => {
                const path = new URL(event.request.url).pathname;
                if (!(path in initiators)) initiators[path] = event.initiator;
            });
            await cdp.send('Network.enable');
        });
        const firstFrameMs = await page.evaluate(() => Module.velmoraFirstFrameMs);
        console.log(`first frame ${firstFrameMs.toFixed(0)} ms after the navigation began, a first visit at 1280 × 720`);
        // A preload that the script's own request does not take is a second download.
        const fetched = (name) => responses.filter((r) => new URL(r.url()).pathname === '/' + name).length;
        assert.deepEqual({ wasm: fetched('index.wasm'), data: fetched('index.data') }, { wasm: 1, data: 1 });
        const askedFrom = (name) => {
            const initiator = initiators['/' + name];
            const url = initiator?.stack?.callFrames?.[0]?.url || initiator?.url;
            return url ? new URL(url).pathname : `(${JSON.stringify(initiator)})`;
        };
        assert.deepEqual({ wasm: askedFrom('index.wasm'), data: askedFrom('index.data') }, { wasm: '/', data: '/' },
                         'the wasm and the data package are asked for by the page itself, not by index.js');
        await settle(page, 3);
        const stats = await screenshot(page, 'web-home-wide.png');
        assert.ok(stats.colours > 20 && stats.litShare > 0.2, `a blank screen: ${JSON.stringify(stats)}`);
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

test('the page draws its first frame, keeps drawing, and loads no stage picture nor the music up front', async () => {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        const { page, responses, problems } = await openPage(context, '');
        const firstFrameMs = await page.evaluate(() => Module.velmoraFirstFrameMs);
        await settle(page, 10);
        const { fps, tries } = await framesPerSecond(page, 2);
        const stats = await screenshot(page, 'web-home.png');
        const bytes = await transferred(responses);
        console.log(`first frame ${firstFrameMs.toFixed(0)} ms after the page started; ` +
                    `${fps.toFixed(1)} frames/s at home (${tries}); ${(bytes / 1e6).toFixed(2)} MB transferred before any stage`);
        assert.ok(stats.colours > 20 && stats.litShare > 0.2, `a blank screen: ${JSON.stringify(stats)}`);
        assert.ok(fps > 20, `only ${fps.toFixed(1)} frames a second`);
        assert.ok(bytes > 0 && bytes < 5e6, `${bytes} bytes before the first stage`);
        const stageFiles = responses.filter((r) => new URL(r.url()).pathname.startsWith('/Pictures/'));
        assert.deepEqual(stageFiles.map((r) => r.url()), [], 'stage pictures fetched before any stage was played');
        const music = responses.filter((r) => new URL(r.url()).pathname.startsWith('/sounds/'));
        assert.deepEqual(music.map((r) => r.url()), [], 'the music fetched before the first input');
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

test('a high-DPI page in landscape draws at the device pixel ratio, all of it the game\'s screen, and follows a resize', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 450 }, deviceScaleFactor: 2 });
    try {
        const { page } = await openPage(context, '');
        await settle(page, 3);
        assert.deepEqual(await screens(page), { screen: [1600, 900], safeArea: [0, 0, 1600, 900], canvas: [1600, 900] });
        assertNoBars(await shotOf(page, 'web-home-landscape-2x.png'), 'the home screen at 800 × 450');
        await page.setViewportSize({ width: 450, height: 800 });
        await page.waitForFunction(() => Module.canvas.width === 900 && Module.canvas.height === 1600,
                                   null, { timeout: 5000 });
        await until(page, async () => (await screens(page)).screen.join() === '900,1600', 'the screen resized');
        const stats = await screenshot(page, 'web-home-portrait-2x.png');
        assert.ok(stats.colours > 20, `a blank screen after the resize: ${JSON.stringify(stats)}`);
    } finally {
        await context.close();
    }
});

test('a stage\'s pictures are fetched when first asked for, and kept for the next visit', async () => {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    const fetchStage = async (page, stage) => {
        await page.evaluate((n) => { Module.velmoraStageFetched = null; Module._velmora_fetch_stage(n); }, stage);
        await page.waitForFunction(() => Module.velmoraStageFetched, null, { timeout: 10000 });
        return page.evaluate(() => Module.velmoraStageFetched);
    };
    const stageRequests = (responses) => responses.map((r) => new URL(r.url()).pathname)
        .filter((path) => path.startsWith('/Pictures/')).sort();
    try {
        let { page, responses, problems } = await openPage(context, '?dev');
        assert.deepEqual(stageRequests(responses), []);
        assert.deepEqual(await fetchStage(page, 1), { stage: 1, error: '' });
        assert.deepEqual(stageRequests(responses), ['/Pictures/diff/1_cover.webp', '/Pictures/origin/1.jpg']);
        const onDisk = await page.evaluate(() => ['/generated-assets/Pictures/origin/1.jpg',
            '/generated-assets/Pictures/diff/1_cover.webp'].map((p) => Module.FS.stat(p).size));
        assert.ok(onDisk.every((size) => size > 1000), `files of ${onDisk} bytes`);
        // Asked again in the same visit: already on disk, no request.
        assert.deepEqual(await fetchStage(page, 1), { stage: 1, error: '' });
        assert.equal(stageRequests(responses).length, 2);
        // A stage the server does not have is an error, not a hang.
        const missing = await fetchStage(page, 100000);
        assert.match(missing.error, /no file on the page's server is named Pictures\/origin\/100000/);
        problems = problems.filter((p) => !/Pictures\/origin\/100000/.test(p));
        assert.deepEqual(problems, []);
        // Copies of files that this build does not ask for: another build's, and one stored
        // under its address of before the hashes. The next visit removes them.
        const stale = ['Pictures/origin/1.jpg?v=0123456789abcdef', 'Pictures/origin/1.jpg'];
        await page.evaluate((keys) => new Promise((done, failed) => {
            indexedDB.open('emscripten_filesystem').onsuccess = (event) => {
                const transaction = event.target.result.transaction(['FILES'], 'readwrite');
                for (const key of keys) transaction.objectStore('FILES').put(new Uint8Array([1, 2, 3]), key);
                transaction.oncomplete = done;
                transaction.onerror = failed;
            };
        }), stale);
        await page.close();

        ({ page, responses } = await openPage(context, '?dev'));
        assert.deepEqual(await fetchStage(page, 1), { stage: 1, error: '' });
        assert.deepEqual(stageRequests(responses), [], 'fetched again on the next visit');
        const kept = await page.evaluate(() => new Promise((done) => {
            indexedDB.open('emscripten_filesystem').onsuccess = (event) => {
                const request = event.target.result.transaction(['FILES']).objectStore('FILES').getAllKeys();
                request.onsuccess = () => done(request.result.sort());
            };
        }));
        assert.equal(kept.length, 2, `kept in IndexedDB: ${kept}`);
        assert.ok(kept.every((key) => /^Pictures\/(origin\/1\.jpg|diff\/1_cover\.webp)\?v=[0-9a-f]{16}$/.test(key)), `kept: ${kept}`);
    } finally {
        await context.close();
    }
});

// A value of a save file, read by the save-file tool of the desktop build (make test-web builds
// it first; VELMORA_SAVE names another); null when the file or the entry is not there.
function savedValue(bytes, key) {
    if (bytes === null) return null;
    const file = join(shotDir, 'prefs-from-the-page.json');
    writeFileSync(file, Buffer.from(bytes));
    const tool = process.env.VELMORA_SAVE || new URL('../../build/dev/app/velmora-save', import.meta.url).pathname;
    try {
        return execFileSync(tool, ['--store', file, 'get', key], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
    } catch {
        return null;
    }
}

function coinsInSave(bytes) {
    return Number(savedValue(bytes, 'key_coins_count') ?? 0);
}

async function savedFile(page) {
    return page.evaluate(() => {
        const path = '/data/prefs.json';
        return Module.FS.analyzePath(path).exists ? Array.from(Module.FS.readFile(path)) : null;
    });
}

test('coins bought in the store survive closing and reopening the page', async () => {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        let { page, problems } = await openPage(context, '?store-demo');
        await settle(page, 5);
        const coinsBefore = coinsInSave(await savedFile(page));
        await clickContent(page, 0.5, 0.299); // "Coin store"
        await settle(page, 30);
        await screenshot(page, 'web-store-open.png');
        await clickContent(page, 0.3, 0.457); // the first pack, bought through the fallbacks
        await settle(page, 30);
        const stats = await screenshot(page, 'web-store-bought.png');
        assert.ok(stats.colours > 20);
        await page.waitForFunction(() => Module.velmoraSyncs > 0 && Module.velmoraSyncIdle(), null, { timeout: 10000 });
        const coinsBought = coinsInSave(await savedFile(page));
        assert.deepEqual(problems, []);
        await page.close();

        ({ page, problems } = await openPage(context, '?store-demo'));
        await settle(page, 5);
        await screenshot(page, 'web-store-demo-reopened.png');
        const coinsReopened = coinsInSave(await savedFile(page));
        assert.equal(coinsBefore, 0);
        assert.equal(coinsBought, 30);
        assert.equal(coinsReopened, coinsBought, 'the coins did not survive closing the page');
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

// ---- a still screen ----------------------------------------------------------------------------

// Frames stepped and drawn, and the game's seconds, over `seconds` of the game's clock.
async function drawnOverGameSeconds(page, seconds) {
    const read = () => page.evaluate(() => [Module.velmoraFrames, Module.velmoraDrawnFrames, Module.velmoraEngineSeconds]);
    const [frames0, drawn0, time0] = await read();
    await gameSeconds(page, seconds);
    const [frames1, drawn1, time1] = await read();
    return { stepped: frames1 - frames0, drawn: drawn1 - drawn0, seconds: time1 - time0 };
}

// Stage 1 under its guide, on a 540 × 960 page: a screen that does not move.
async function openGuide(context) {
    const opened = await openPage(context, '?scene=VGameScene&no-ad-simulator');
    await opened.page.waitForFunction(() => Module.FS.analyzePath('/generated-assets/Pictures/origin/1.jpg').exists,
                                      null, { timeout: 20000 });
    await gameSeconds(opened.page, 1); // the stage opens and the guide comes up
    return opened;
}

const guideShown = (png, at) => isOrange(pixelAt(png, [at.guide[0] - 120, at.guide[1]]));

test('a still screen steps the game without drawing, and what changes it draws again', async () => {
    const at = stageOnePoints();
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        const { page, problems } = await openGuide(context);
        const still = await drawnOverGameSeconds(page, 2);
        console.log(`the guide: ${still.drawn} of ${still.stepped} frames drawn over ${still.seconds.toFixed(1)} s of the game`);
        assert.ok(still.seconds >= 2 && still.stepped >= 20, `the game did not go on: ${JSON.stringify(still)}`);
        assert.ok(still.drawn <= 2, `a still guide drew ${still.drawn} of ${still.stepped} frames`);
        const guide = await shotOf(page, 'web-still-guide.png');
        assert.ok(guideShown(guide, at), 'the screenshot of the still guide does not show it');

        // The guide closed: the countdown moves, and its frames draw.
        await page.mouse.click(...at.guide);
        const counting = await drawnOverGameSeconds(page, 1);
        assert.ok(counting.drawn >= 5, `the countdown drew ${counting.drawn} of ${counting.stepped} frames`);
        await gameSeconds(page, 2.5); // 3, 2, 1, GO: 2.8 s in all
        assert.ok(!guideShown(await shotOf(page, 'web-still-playing.png'), at), 'the guide is still on the screen');

        // Paused, the stage is still again; the panel shows.
        await page.keyboard.press('Escape');
        await gameSeconds(page, 1);
        const paused = await drawnOverGameSeconds(page, 2);
        assert.ok(paused.drawn <= 2, `a paused stage drew ${paused.drawn} of ${paused.stepped} frames`);
        const pausedShot = pictureStats(decodePng(await shotOf(page, 'web-still-paused.png')));
        assert.ok(pausedShot.colours > 20 && pausedShot.litShare > 0.2, `a blank paused stage: ${JSON.stringify(pausedShot)}`);
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

test('after a resize and a lost and restored WebGL context the canvas shows the screen, and takes input', async () => {
    const at = stagePointsAt(540, 960);
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        const { page, problems } = await openGuide(context);
        const before = decodePng(await shotOf(page, 'web-canvas-before.png'));
        const drawn = () => page.evaluate(() => Module.velmoraDrawnFrames);
        const showsTheGuide = async (name, what) => {
            const png = await shotOf(page, name);
            const difference = mismatch(before, decodePng(png), (x, y) => [x, y]);
            assert.ok(difference < 2, `${what}: the screenshot differs from the guide's by ${difference.toFixed(1)}`);
        };

        // A resize of the page that leaves its size as it was still sets the canvas's size,
        // which clears it; another size, and back.
        let count = await drawn();
        await page.evaluate(() => window.dispatchEvent(new Event('resize')));
        await settle(page, 5);
        await showsTheGuide('web-canvas-resize-event.png', 'a resize event');
        assert.ok((await drawn()) > count, 'no frame drawn after the canvas was cleared');
        await page.setViewportSize({ width: 600, height: 960 });
        await until(page, async () => (await screens(page)).screen.join() === '600,960', 'the screen resized');
        await page.setViewportSize({ width: 540, height: 960 });
        await until(page, async () => (await screens(page)).screen.join() === '540,960', 'the screen resized back');
        await settle(page, 5);
        await showsTheGuide('web-canvas-resized-back.png', 'resized and back');

        // The context lost (everything uploaded to it gone) and given back.
        count = await drawn();
        await page.evaluate(() => new Promise((done) => {
            const canvas = Module.canvas;
            const lose = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
            canvas.addEventListener('webglcontextlost', () => setTimeout(() => lose.restoreContext(), 100), { once: true });
            canvas.addEventListener('webglcontextrestored', () => done(), { once: true });
            lose.loseContext();
        }));
        await settle(page, 5);
        await showsTheGuide('web-canvas-restored.png', 'the context lost and restored');
        assert.ok((await drawn()) > count, 'no frame drawn after the context came back');
        // The mouse reaches the game as before: the guide closes.
        await page.mouse.click(...at.guide);
        await until(page, async () => !guideShown(await shotOf(page, 'web-canvas-restored-closed.png'), at),
                    'the guide closed by a click after the context came back');
        // The stage's pictures, never drawn before the loss, come up in the new renderer.
        await gameSeconds(page, 3.2);
        const picture = pictureStats(await regionShot(page, at.window));
        assert.ok(picture.colours > 20, `no picture in the first window after the restore: ${JSON.stringify(picture)}`);
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

// ---- stage 1, played as a player would ----------------------------------------------------------

// Where things are on a 540 × 960 page (0.72 page pixels per canvas unit of the 750 × 1334
// reference screen; game/scenes/HomeScene.cpp, HomeDialogs.cpp, GameScene.cpp), as the desktop
// walk (scripts/e2e-home) clicks them in a window of the same size.
const kHome = { play: [270, 502], dialogClose: [499, 114], playButtonGreen: [410, 502] };

// The points of stage 1 on such a page: the guide's close button, a miss, each difference, and
// the finished panel's "Next stage" button, as scripts/e2e-stage takes them from the game scene
// played headless with the stage's cover as the page serves it.
function stageOnePoints() {
    const script = new URL('../../scripts/e2e-stage', import.meta.url).pathname;
    const out = execFileSync(script, ['--points'], {
        encoding: 'utf8', env: { ...process.env, VELMORA_PICTURES: join(pageDir, 'Pictures') },
    });
    const points = out.trim().split('\n').map((line) => line.split(' ').map(Number));
    assert.ok(points.length >= 4 && points.every((p) => p.length === 2 && p.every(Number.isFinite)), out);
    return { guide: points[0], miss: points[1], differences: points.slice(2, -1), next: points.at(-1) };
}

// The colour of one page pixel in a screenshot.
function pixelAt(png, [x, y]) {
    const picture = decodePng(png);
    const at = (y * picture.width + x) * picture.channels;
    return Array.from(picture.pixels.subarray(at, at + 3));
}
const isOrange = ([r, g, b]) => r > 200 && g > 100 && g < 180 && b < 90; // a primary button
// The finished panel closes up around the buttons it shows (a video to watch or none), so its
// buttons are found where it drew them: the middle of the first run of pixels that pass `test`,
// 20 or more, down the column x from the row fromY. Null when there is none.
function firstRun(png, x, fromY, test) {
    const picture = decodePng(png);
    let first = -1;
    for (let y = fromY; y <= picture.height; ++y) {
        const at = (y * picture.width + x) * picture.channels;
        const hit = y < picture.height && test(Array.from(picture.pixels.subarray(at, at + 3)));
        if (hit && first < 0) first = y;
        if (!hit && first >= 0) {
            if (y - first >= 20) return [x, Math.round((first + y - 1) / 2)];
            first = -1;
        }
    }
    return null;
}
// A way out: a cool grey (the cream of a panel is warm, its blue b below its red r).
const isGrey = ([r, g, b]) => r > 130 && r < 240 && b >= r - 4 && Math.max(r, g, b) - Math.min(r, g, b) < 24;
// "Next stage", down the column of the point given for it.
const nextStageButton = (png, [x]) => firstRun(png, x, 0, isOrange);
// The way home: the first grey button below "Next stage", in the same column (clear of the
// buttons' labels).
const finishedHomeButton = (png, next) => firstRun(png, next[0], next[1] + 20, isGrey);
const isGreen = ([r, g, b]) => g > r + 40 && g > b + 40;

async function shotOf(page, name) {
    const png = await page.screenshot();
    writeFileSync(join(shotDir, name), png);
    return png;
}

// Waits until the game's clock (the engine's time, which every countdown and animation of the
// game runs on) has moved on by `seconds`. A frame counts at most 0.1 s of it, so on a slow machine
// it runs behind the page's clock: a wait for the page's seconds would end before the game's.
async function gameSeconds(page, seconds) {
    const start = await page.evaluate(() => Module.velmoraEngineSeconds);
    await page.waitForFunction((end) => Module.velmoraEngineSeconds >= end, start + seconds, { timeout: 60000 });
}

// Frames drawn a second over `seconds` of the page's own time. A shared machine's moment of
// contention is not the page's frame rate: below `enough`, it is measured again, up to three
// times in all, and the best is the answer (each measurement in `tries`).
async function framesPerSecond(page, seconds, enough = 20) {
    const tries = [];
    while (tries.length < 3 && !(Math.max(...tries) > enough)) {
        const frames0 = await page.evaluate(() => Module.velmoraFrames);
        const t0 = Date.now();
        await page.waitForTimeout(seconds * 1000); // a measurement over the page's own time
        tries.push(((await page.evaluate(() => Module.velmoraFrames)) - frames0) / ((Date.now() - t0) / 1000));
    }
    return { fps: Math.max(...tries), tries: tries.map((f) => f.toFixed(1)).join(', ') };
}

async function savedNow(page) {
    await page.waitForFunction(() => Module.velmoraSyncs > 0 && Module.velmoraSyncIdle(), null, { timeout: 10000 });
    return savedFile(page);
}

// From the home screen into the game scene, once the stage's pictures have come.
async function playFromHome(page, stage) {
    const pictures = page.waitForResponse((r) => new URL(r.url()).pathname === `/Pictures/origin/${stage}.jpg`,
                                          { timeout: 20000 }).catch(() => null);
    await page.mouse.click(...kHome.play);
    return pictures;
}

test('stage 1 is played by clicking its differences, and its progress and the coins survive a reload', async () => {
    const at = stageOnePoints();
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        let { page, responses, problems } = await openPage(context, '');
        await settle(page, 30);
        await shotOf(page, 'web-stage-home-roulette.png');
        assert.ok(!responses.some((r) => new URL(r.url()).pathname === '/sounds/music.wav'),
                  'the music came before any input');
        const music = page.waitForResponse((r) => new URL(r.url()).pathname === '/sounds/music.wav',
                                           { timeout: 20000 }).catch(() => null);
        await page.mouse.click(...kHome.dialogClose); // the daily roulette, left unspun
        const track = await music;
        assert.ok(track && track.ok(), 'the music was not fetched after the first press');
        await settle(page, 30);
        assert.ok(isGreen(pixelAt(await shotOf(page, 'web-stage-home.png'), kHome.playButtonGreen)),
                  'the home screen\'s play button');
        const coins = coinsInSave(await savedNow(page));

        const fetched = await playFromHome(page, 1);
        assert.ok(fetched && fetched.ok(), 'stage 1\'s picture was not fetched when the stage opened');
        await settle(page, 30);
        await shotOf(page, 'web-stage-guide.png');
        await page.mouse.click(...at.guide);
        await gameSeconds(page, 3); // 3, 2, 1, GO: 2.8 s
        const { fps, tries } = await framesPerSecond(page, 2);
        const playing = await screenshot(page, 'web-stage-1.png');
        console.log(`${fps.toFixed(1)} frames/s on stage 1 (${tries})`);
        assert.ok(playing.colours > 20 && playing.litShare > 0.2, `no stage on the screen: ${JSON.stringify(playing)}`);
        assert.ok(fps > 20, `only ${fps.toFixed(1)} frames a second on a stage`);

        for (const point of [at.miss, ...at.differences]) {
            await page.mouse.click(...point);
            await settle(page, 10);
        }
        await gameSeconds(page, 3.6); // the finished panel comes 3.25 s after the last find
        const finished = await shotOf(page, 'web-stage-finished.png');
        const next = nextStageButton(finished, at.next);
        assert.ok(next, 'the finished panel\'s "Next stage" button is not there');
        const home = finishedHomeButton(finished, next);
        assert.ok(home, 'the finished panel has no way home under "Next stage"');
        await page.mouse.click(...home);
        await settle(page, 30);
        const saved = await savedNow(page);
        const progress = {
            index: savedValue(saved, 'current_stage_index'),
            state: savedValue(saved, 'current_stage_state'),
            finished: savedValue(saved, 'total_finished_count'),
        };
        assert.deepEqual(progress, { index: '0', state: '3', finished: '1' }, 'stage 1 is not saved as finished');
        assert.deepEqual(problems, []);
        await page.close();

        // The page opened again: the same coins, and stage 1 reopens finished, with the next one
        // a press away.
        ({ page, responses, problems } = await openPage(context, ''));
        await settle(page, 30);
        const reopened = await savedFile(page);
        assert.equal(coinsInSave(reopened), coins, 'the coins did not survive closing the page');
        assert.equal(savedValue(reopened, 'total_finished_count'), '1');
        assert.ok(isGreen(pixelAt(await shotOf(page, 'web-stage-home-reopened.png'), kHome.playButtonGreen)),
                  'no roulette again on the same day, the home screen at once');
        await page.mouse.click(...kHome.play); // stage 1's pictures come from IndexedDB now
        let reopenedNext = null;
        await until(page, async () => {
            reopenedNext = nextStageButton(await shotOf(page, 'web-stage-reopened.png'), at.next);
            return reopenedNext !== null;
        }, 'stage 1 reopened finished');
        const stageTwo = page.waitForResponse((r) => new URL(r.url()).pathname === '/Pictures/origin/2.jpg',
                                              { timeout: 20000 });
        await page.mouse.click(...reopenedNext);
        assert.ok((await stageTwo).ok(), 'stage 2 did not open');
        await gameSeconds(page, 3.2);
        const second = await screenshot(page, 'web-stage-2.png');
        assert.ok(second.colours > 20, `no stage 2 on the screen: ${JSON.stringify(second)}`);
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

// The found counter, "[0/5]", in the top bar of a 540 × 960 page, in CSS pixels.
const kCounter = [245, 25, 100, 45];

test('a page left saves the stage at once, and finds survive a reload half a second later, with the coins and no second guide or roulette', async () => {
    const at = stageOnePoints();
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        const { page, problems } = await openPage(context, '');
        await settle(page, 30);
        assert.ok(!isGreen(pixelAt(await shotOf(page, 'web-reload-roulette.png'), kHome.playButtonGreen)),
                  'no roulette at the first start of the day');
        await page.mouse.click(...kHome.dialogClose);
        await settle(page, 30);
        const coins = coinsInSave(await savedNow(page));
        assert.ok(coins > 0, 'no welcome gift');
        assert.ok(await playFromHome(page, 1), 'stage 1\'s pictures were not fetched');
        await settle(page, 30);
        await page.mouse.click(...at.guide);
        await gameSeconds(page, 3); // 3, 2, 1, GO: 2.8 s

        // Leaving the page is the app going to the background: the stage under way is saved and
        // flushed in the browser's event itself, before another frame (an unloading page draws
        // none). Nothing had saved its clock before.
        const atPagehide = await page.evaluate(() => {
            window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
            const bytes = Module.FS.analyzePath('/data/prefs.json').exists
                ? Array.from(Module.FS.readFile('/data/prefs.json')) : null;
            window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true }));
            return bytes;
        });
        const clockAtPagehide = Number(savedValue(atPagehide, 'current_time'));
        assert.equal(savedValue(atPagehide, 'current_stage_state'), '1', 'the stage was not saved at pagehide');
        assert.ok(clockAtPagehide > 50 && clockAtPagehide < 60, `the clock saved at pagehide: ${clockAtPagehide}`);

        // Two finds, each seen counted on the screen; then the page is reloaded half a second
        // later, with no flush of the game's own in between (it saves a find without one).
        let counter = await regionShot(page, kCounter);
        for (const [i, point] of at.differences.slice(0, 2).entries()) {
            const before = counter;
            await page.mouse.click(...point);
            await until(page, async () => mismatch(before, counter = await regionShot(page, kCounter), (x, y) => [x, y]) > 1,
                        `find ${i + 1} counted`);
        }
        writeFileSync(join(shotDir, 'web-reload-two-found.png'), await page.screenshot());
        await page.waitForTimeout(500); // the gap under test: a player reloading right after a find
        await page.reload();
        await page.waitForFunction(() => window.Module && Module.velmoraFrames > 0, null, { timeout: 20000 });
        await settle(page, 30);

        const saved = await savedFile(page);
        assert.equal(coinsInSave(saved), coins, 'the coins did not survive the reload');
        const progress = {
            index: savedValue(saved, 'current_stage_index'),
            state: savedValue(saved, 'current_stage_state'),
            found: (savedValue(saved, 'finished_diffs_tip_pos_') ?? '').split(';').filter(Boolean).length,
        };
        assert.deepEqual(progress, { index: '0', state: '1', found: 2 }, 'the finds were not saved');
        assert.ok(isGreen(pixelAt(await shotOf(page, 'web-reload-home.png'), kHome.playButtonGreen)),
                  'the roulette came again on the same day');
        await page.mouse.click(...kHome.play);
        await until(page, async () => mismatch(counter, await regionShot(page, kCounter), (x, y) => [x, y]) < 1,
                    'stage 1 with the found counter as it was before the reload');
        assert.ok(!isOrange(pixelAt(await shotOf(page, 'web-reload-stage.png'), [at.guide[0] - 120, at.guide[1]])),
                  'the guide came again');
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

test('a stage whose pictures cannot be fetched says so, and opens when tried again', async () => {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    const retry = [270, 523]; // the panel's "Try again", 50 canvas units below its middle
    const at = stageOnePoints();
    try {
        await context.route('**/Pictures/**', (route) => route.abort('internetdisconnected'));
        const { page, problems } = await openPage(context, '?scene=VGameScene');
        await until(page, async () => isOrange(pixelAt(await shotOf(page, 'web-stage-unavailable.png'), [150, retry[1]])),
                    '"Try again" on the screen');
        // The browser's own line for each refused request, and the game's for the fetch and the stage.
        assert.ok(problems.some((p) => /opening stage 1: cannot fetch Pictures\/origin\/1\.jpg/.test(p)), problems.join('\n'));
        assert.ok(problems.every((p) => /Pictures\/|ERR_INTERNET_DISCONNECTED/.test(p)), problems.join('\n'));

        await context.unroute('**/Pictures/**');
        const pictures = page.waitForResponse((r) => new URL(r.url()).pathname === '/Pictures/origin/1.jpg',
                                              { timeout: 20000 });
        await page.mouse.click(...retry);
        assert.ok((await pictures).ok());
        // A first stage ever opens with the guide, whose orange close button shows the stage opened.
        await until(page, async () => isOrange(pixelAt(await shotOf(page, 'web-stage-after-retry.png'),
                                                       [at.guide[0] - 120, at.guide[1]])),
                    'the stage opened after trying again');
        assert.ok(!isOrange(pixelAt(await shotOf(page, 'web-stage-after-retry.png'), [150, retry[1]])), 'the panel stayed');
    } finally {
        await context.close();
    }
});

// ---- touch -------------------------------------------------------------------------------------

// A touch screen through Chromium's own input pipeline (CDP Input.dispatchTouchEvent): the page
// gets touchstart, touchmove and touchend as from a phone's glass, several fingers at once.
// The events of a pinch or a drag are each followed by a drawn frame, so each reaches the game in
// a frame of its own. A tap's go to the browser together, one after the other, as a quick finger's
// would: the game judges a tap by how long the finger stayed (at most half a second of its
// clock), and a round trip to the page for each event takes a few frames on a slow machine (on
// two cores, 8 frames a second at a pixel ratio of 2, three events waited for one by one held
// the finger for 1.6 s).
async function touchScreen(page) {
    const cdp = await page.context().newCDPSession(page);
    const event = (type, points) => cdp.send('Input.dispatchTouchEvent',
                                             { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    const send = async (type, points) => {
        await event(type, points);
        await settle(page, 1);
    };
    const path = (from, to, steps) => Array.from({ length: steps }, (_, i) => {
        const t = (i + 1) / steps;
        return [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t];
    });
    return {
        // A finger is never quite still: it lands, wanders `wobble` CSS pixels, and lifts.
        async tap([x, y], wobble = 0) {
            await Promise.all([event('touchStart', [[x, y]]),
                               ...(wobble ? [event('touchMove', [[x + wobble, y]])] : []),
                               event('touchEnd', [])]);
            await settle(page, 1);
        },
        // Two fingers on a horizontal line through `centre`, from `from` to `to` pixels either side.
        async pinch([cx, cy], from, to, steps = 10) {
            await send('touchStart', [[cx - from, cy], [cx + from, cy]]);
            for (const [spread] of path([from, 0], [to, 0], steps)) {
                await send('touchMove', [[cx - spread, cy], [cx + spread, cy]]);
            }
            await send('touchEnd', []);
        },
        async drag(from, [dx, dy], steps = 10) {
            await send('touchStart', [from]);
            for (const point of path(from, [from[0] + dx, from[1] + dy], steps)) {
                await send('touchMove', [point]);
            }
            await send('touchEnd', []);
        },
    };
}

// A part of the page at one pixel a CSS pixel, whatever the device's pixel ratio.
async function regionShot(page, [x, y, width, height]) {
    return decodePng(await page.screenshot({ clip: { x, y, width, height }, scale: 'css' }));
}

function colourAt(picture, x, y) {
    const at = (y * picture.width + x) * picture.channels;
    return picture.pixels.subarray(at, at + 3);
}

// The mean colour difference between `after` at map(x, y) and `before` at (x, y), over a grid of
// points of `before` whose image lies inside `after` and outside `skip`: small when `after` shows
// `before` moved and scaled as `map` says.
function mismatch(before, after, map, skip = () => false) {
    let sum = 0, count = 0;
    for (let y = 0; y < before.height; y += 3) {
        for (let x = 0; x < before.width; x += 3) {
            const [ax, ay] = map(x, y).map(Math.round);
            if (ax < 0 || ay < 0 || ax >= after.width || ay >= after.height || skip(ax, ay)) continue;
            const a = colourAt(after, ax, ay), b = colourAt(before, x, y);
            sum += Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
            ++count;
        }
    }
    assert.ok(count > 500, `only ${count} points to compare`);
    return sum / count / 3;
}

// The candidate with the smallest mismatch, and every candidate's, for the message.
function bestOf(candidates, score) {
    const scores = candidates.map((c) => [c, score(c)]);
    scores.sort((a, b) => a[1] - b[1]);
    return { best: scores[0][0], scores: scores.map(([c, s]) => `${JSON.stringify(c)}: ${s.toFixed(1)}`).join(', ') };
}

test('stage 1 by touch at a pixel ratio of 2: taps find differences, a pinch zooms the pictures and a drag moves them', async () => {
    const at = stageOnePoints();
    const script = new URL('../../scripts/e2e-stage', import.meta.url).pathname;
    const [cx, cy, ww, wh] = execFileSync(script, ['--window'], {
        encoding: 'utf8', env: { ...process.env, VELMORA_PICTURES: join(pageDir, 'Pictures') },
    }).trim().split(' ').map(Number);
    const window = [Math.round(cx - ww / 2) + 2, Math.round(cy - wh / 2) + 2, Math.floor(ww) - 4, Math.floor(wh) - 4];
    const centre = [cx - window[0], cy - window[1]]; // in the window's shots
    const label = [10, 10, 135, 48]; // inside the magnification label, the window's top-left corner
    const inLabel = (x, y) => x < 156 && y < 68;
    const counter = [245, 25, 100, 45]; // the found counter, "[0/5]", in the top bar
    // The differences the touches find, by where they lie on the stage: the first at rest; one
    // that the pinch's zoom (2 about the window's centre) moves, yet keeps in the window; and
    // one that it pushes out, which the drag brings back.
    const move = [150, 120];
    const scaled = (p) => [cx + 2 * (p[0] - cx), cy + 2 * (p[1] - cy)];
    const inWindow = ([x, y]) => x > window[0] + 16 && x < window[0] + window[2] - 16 &&
        y > window[1] + 16 && y < window[1] + window[3] - 16;
    const [car, ...others] = at.differences;
    const tree = others.find((p) => inWindow(scaled(p)) && Math.hypot(p[0] - cx, p[1] - cy) > 30);
    const top = others.find((p) => p !== tree && !inWindow(scaled(p)) &&
        inWindow(scaled(p).map((v, i) => v + move[i])));
    assert.ok(tree && top, `stage 1's differences ${JSON.stringify(at.differences)} give no two to zoom to and drag to`);
    const pause = [46, 47];
    const leave = [270, 602]; // the pause panel's "Leave", 170 canvas units below its middle

    const context = await browser.newContext({
        viewport: { width: 540, height: 960 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    });
    try {
        // No advertisement imitation: the pause would bring one up over its panel.
        const { page, problems } = await openPage(context, '?scene=VGameScene&no-ad-simulator');
        await page.evaluate(() => {
            window.velmoraMouseEvents = [];
            for (const type of ['mousedown', 'mouseup', 'click']) {
                window.addEventListener(type, () => window.velmoraMouseEvents.push(type), true);
            }
        });
        await page.waitForFunction(() => Module.FS.analyzePath('/generated-assets/Pictures/origin/1.jpg').exists,
                                   null, { timeout: 20000 });
        await settle(page, 30);
        const touch = await touchScreen(page);
        await touch.tap(at.guide);
        await gameSeconds(page, 3); // 3, 2, 1, GO: 2.8 s

        // A miss leaves the counter as it was; a hit whose finger wandered 6 CSS pixels (12 of
        // the screen's) counts.
        const counterBefore = await regionShot(page, counter);
        await touch.tap(at.miss);
        await settle(page, 10);
        const afterMiss = mismatch(counterBefore, await regionShot(page, counter), (x, y) => [x, y]);
        await touch.tap(car, 6);
        await settle(page, 10);
        const afterHit = mismatch(counterBefore, await regionShot(page, counter), (x, y) => [x, y]);
        console.log(`found counter: ${afterMiss.toFixed(2)} after the miss, ${afterHit.toFixed(2)} after the hit`);
        assert.equal(afterMiss, 0, 'the counter changed on a miss');
        assert.ok(afterHit > 1, 'a touch on a difference did not count it');

        // Two fingers spreading from 40 to 100 pixels either side of the window's centre: 2.5
        // times apart, held to the largest zoom, twice the resting size, about that centre.
        await gameSeconds(page, 1.2); // the miss's cross fades out
        const rest = await regionShot(page, window);
        writeFileSync(join(shotDir, 'web-touch-rest.png'), await page.screenshot());
        await touch.pinch([cx, cy], 40, 100);
        await settle(page, 5);
        const zoomed = await regionShot(page, window);
        writeFileSync(join(shotDir, 'web-touch-zoomed.png'), await page.screenshot());
        const zoom = bestOf([1, 1.5, 1.75, 2, 2.25, 2.5], (s) => mismatch(rest, zoomed,
            (x, y) => [centre[0] + s * (x - centre[0]), centre[1] + s * (y - centre[1])], inLabel));
        console.log(`zoom by the pinch: ${zoom.scores}`);
        assert.equal(zoom.best, 2, `the pinch zoomed by ${zoom.best}, not 2 (${zoom.scores})`);
        // In the label's place the zoomed shot is not the picture scaled about the centre, be the
        // picture bright or dark there: the label's dark box dims it, its text is white.
        let off = 0, points = 0;
        for (let y = label[1]; y < label[1] + label[3]; y += 2) {
            for (let x = label[0]; x < label[0] + label[2]; x += 2) {
                const a = colourAt(zoomed, x, y);
                const b = colourAt(rest, Math.round(centre[0] + (x - centre[0]) / 2),
                                   Math.round(centre[1] + (y - centre[1]) / 2));
                off += (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2])) / 3;
                ++points;
            }
        }
        console.log(`the label's place: ${(off / points).toFixed(1)} off the zoomed picture`);
        assert.ok(off / points > 10, 'no magnification label');

        // A tap on a difference where the zoom put it, outside its place at rest.
        await touch.tap(scaled(tree));
        await settle(page, 10);

        // One finger drags the zoomed pictures 150 pixels right and 120 down.
        await gameSeconds(page, 1); // the hit's sparks are gone
        const beforeDrag = await regionShot(page, window);
        await touch.drag([cx + 60, cy + 60], move);
        await settle(page, 5);
        const dragged = await regionShot(page, window);
        writeFileSync(join(shotDir, 'web-touch-dragged.png'), await page.screenshot());
        const shift = bestOf([[0, 0], move, [move[0] / 2, move[1] / 2], [move[0], 0], [0, move[1]], [146, 120], [150, 116]],
            ([dx, dy]) => mismatch(beforeDrag, dragged, (x, y) => [x + dx, y + dy], inLabel));
        console.log(`move by the drag: ${shift.scores}`);
        assert.deepEqual(shift.best, move, `the drag moved the pictures by ${shift.best} (${shift.scores})`);

        // A difference the zoom had pushed out of the window, brought back by the drag.
        const moved = scaled(top).map((v, i) => v + move[i]);
        await touch.tap(moved);
        await settle(page, 10);

        // Leaving the stage saves it: the three found places, in the order found, at the
        // differences' places at rest (world units of 96 page pixels, from the page's centre).
        await touch.tap(pause);
        await settle(page, 20);
        writeFileSync(join(shotDir, 'web-touch-paused.png'), await page.screenshot());
        await touch.tap(leave);
        await settle(page, 30);
        const found = (savedValue(await savedNow(page), 'finished_diffs_tip_pos_') ?? '')
            .split(';').filter(Boolean).map((pair) => pair.split(',').map(Number));
        const expected = [car, tree, top].map(([x, y]) => [(x - 270) / 96, (480 - y) / 96]);
        assert.equal(found.length, 3, `found ${JSON.stringify(found)}`);
        found.forEach(([x, y], i) => assert.ok(Math.hypot(x - expected[i][0], y - expected[i][1]) < 0.05,
            `found place ${i} at ${x}, ${y}; the difference is at ${expected[i]}`));
        assert.deepEqual(await page.evaluate(() => window.velmoraMouseEvents), [],
                         'the browser made mouse events of the touches');
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

// ---- the page's shape -------------------------------------------------------------------------

// Stage 1's points on a page of another size than 540 × 960, from the game scene played headless
// at that size (velmora-gallery, as scripts/e2e-stage asks it): the guide's close button, a miss,
// each difference and the finished panel's "Next stage"; and the first picture's window (centre,
// width, height).
function stagePointsAt(width, height) {
    const build = process.env.VELMORA_BUILD || new URL('../../build/dev', import.meta.url).pathname;
    const tool = join(build, 'app', 'velmora-gallery');
    const cover = join(pageDir, 'Pictures', 'diff', '1_cover.webp');
    const run = (what) => execFileSync(tool, [what, '--window', `${width}x${height}`, '--stage', '1', '--cover', cover],
                                       { encoding: 'utf8' }).trim().split('\n').map((line) => line.split(' ').map(Number));
    const points = run('--points');
    const [[cx, cy, ww, wh]] = run('--picture-window');
    return { guide: points[0], miss: points[1], differences: points.slice(2, -1), next: points.at(-1),
             window: [Math.round(cx - ww / 2) + 2, Math.round(cy - wh / 2) + 2, Math.floor(ww) - 4, Math.floor(wh) - 4] };
}

// Where the second picture is on a screenshot: the first picture's window matched against the
// screenshot at each place beside it (to its right) and below it. For each direction, the best
// shift with its mean colour difference, and the median difference of all the shifts tried
// (null and Infinity when there is no room for a second picture that way).
function secondPicture(png, [x0, y0, width, height]) {
    const shot = decodePng(png);
    const first = { width, height, channels: shot.channels, pixels: new Uint8Array(width * height * shot.channels) };
    for (let y = 0; y < height; ++y) {
        const from = ((y0 + y) * shot.width + x0) * shot.channels;
        first.pixels.set(shot.pixels.subarray(from, from + width * shot.channels), y * width * shot.channels);
    }
    const search = (from, to, map) => {
        const scores = [];
        for (let shift = from; shift <= to; ++shift) scores.push([shift, mismatch(first, shot, (x, y) => map(x, y, shift))]);
        if (scores.length === 0) return { shift: null, score: Infinity, median: Infinity };
        const best = scores.reduce((a, b) => (b[1] < a[1] ? b : a));
        const sorted = scores.map(([, score]) => score).sort((a, b) => a - b);
        return { shift: best[0], score: best[1], median: sorted[Math.floor(sorted.length / 2)] };
    };
    return {
        beside: search(width, shot.width - x0 - width, (x, y, dx) => [x0 + x + dx, y0 + y]),
        below: search(height, shot.height - y0 - height, (x, y, dy) => [x0 + x, y0 + y + dy]),
    };
}

// Whether the second picture is where `side` says ("beside" or "below"), and no other: a match
// far better than the other places that way, and no room for one the other way.
function assertSecondPicture(found, side, what) {
    const other = side === 'beside' ? 'below' : 'beside';
    const text = (f) => `${f[side].shift} px (${f[side].score.toFixed(1)}, median ${f[side].median.toFixed(1)})`;
    console.log(`${what}: the second picture ${side} the first by ${text(found)}`);
    assert.ok(found[side].score < found[side].median / 3 && found[other].shift === null,
              `${what}: the second picture is not ${side} the first: ${JSON.stringify(found)}`);
}

// The share of pure black pixels (the bars a letterboxed screen draws) in the outermost 4 pixels
// of each side of a screenshot; the game's own backdrop is a dark blue.
function blackAtEdges(png) {
    const shot = decodePng(png);
    const shares = {};
    const sides = { top: [0, 0, shot.width, 4], bottom: [0, shot.height - 4, shot.width, 4],
                    left: [0, 0, 4, shot.height], right: [shot.width - 4, 0, 4, shot.height] };
    for (const [side, [x0, y0, w, h]] of Object.entries(sides)) {
        let black = 0;
        for (let y = y0; y < y0 + h; ++y) {
            for (let x = x0; x < x0 + w; ++x) {
                const [r, g, b] = colourAt(shot, x, y);
                if (r + g + b === 0) ++black;
            }
        }
        shares[side] = black / (w * h);
    }
    return shares;
}

function assertNoBars(png, what) {
    const black = blackAtEdges(png);
    assert.ok(Object.values(black).every((share) => share < 0.01), `${what}: black at the edges ${JSON.stringify(black)}`);
}

// The engine's screen as the page's last frame was drawn for it, and the canvas's pixels.
async function screens(page) {
    return page.evaluate(() => ({ screen: [Module.velmoraScreen.width, Module.velmoraScreen.height],
                                  safeArea: Module.velmoraScreen.safeArea,
                                  canvas: [Module.canvas.width, Module.canvas.height] }));
}

test('a phone-shaped page is all screen, the pictures one above the other, and follows the phone turned and its safe area', async () => {
    const at = stagePointsAt(390, 844);
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
    try {
        const { page, problems } = await openPage(context, '?scene=VGameScene&no-ad-simulator');
        await page.waitForFunction(() => Module.FS.analyzePath('/generated-assets/Pictures/origin/1.jpg').exists,
                                   null, { timeout: 20000 });
        await settle(page, 10);
        await page.mouse.click(...at.guide);
        await gameSeconds(page, 3); // 3, 2, 1, GO: the pictures show
        const shot = await shotOf(page, 'web-stage-390x844.png');
        assert.deepEqual(await screens(page), { screen: [390, 844], safeArea: [0, 0, 390, 844], canvas: [390, 844] });
        assertNoBars(shot, '390 × 844');
        assertSecondPicture(secondPicture(shot, at.window), 'below', '390 × 844');

        // The phone turned: the canvas and the engine's screen follow, still without bars.
        await page.setViewportSize({ width: 844, height: 390 });
        await until(page, async () => (await screens(page)).screen.join() === '844,390', 'the screen turned');
        assert.deepEqual((await screens(page)).canvas, [844, 390]);
        assertNoBars(await shotOf(page, 'web-stage-turned.png'), 'turned to 844 × 390');

        // A notch and a home indicator (the browser's safe-area insets): the engine's safe area
        // leaves them out, from the bottom-left corner, and follows when they change.
        const cdp = await context.newCDPSession(page);
        await page.setViewportSize({ width: 390, height: 844 });
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
        await until(page, async () => (await screens(page)).safeArea.join() === '0,34,390,763', 'the safe area in portrait');
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 21, left: 47, right: 47 } });
        await until(page, async () => (await screens(page)).safeArea.join() === '47,21,296,823', 'the safe area moved');
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
    }
});

// ---- installed and offline --------------------------------------------------------------------

// A server of its own for a test that stops it or deploys to it, on its own port: another origin,
// so no other test shares its service worker or its storage.
async function ownServer(folder) {
    const own = await startServer(folder, 0);
    return { server: own, base: `http://127.0.0.1:${own.address().port}/`,
             stop: () => new Promise((done) => { own.close(done); own.closeAllConnections(); }) };
}

// Like openPage, at any address; each line of the console's errors ends with where it came from
// (a failed load names nothing else).
async function openAt(context, url) {
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`${message.text()} (${message.location().url})`);
    });
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.velmoraFrames > 0, null, { timeout: 20000 });
    return { page, problems };
}

// The state of the page's service workers: the active one's, and whether one waits.
async function workers(page) {
    return page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return { active: registration?.active?.state ?? null, waiting: !!registration?.waiting };
    });
}

// Waits until the page's service worker has installed and taken charge of the next start.
async function installed(page) {
    await until(page, async () => (await workers(page)).active === 'activated', 'the service worker installed');
}

test('once visited, the page installs, starts offline and plays a stage it fetched; a stage never fetched offers "Try again"', async () => {
    const at = stagePointsAt(1280, 720);
    const own = await ownServer(pageDir);
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    try {
        // The first visit: stage 1's pictures come, and the page installs itself.
        let { page } = await openAt(context, own.base + '?scene=VGameScene&no-ad-simulator');
        await page.waitForFunction(() => Module.FS.analyzePath('/generated-assets/Pictures/origin/1.jpg').exists,
                                   null, { timeout: 20000 });
        await installed(page);
        // The worker from the page's root, whose scope is the page's folder.
        assert.deepEqual(await page.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            return [registration.scope, registration.active.scriptURL];
        }), [own.base, own.base + 'sw.js']);
        const cdp = await context.newCDPSession(page);
        // Installable but for the test's browser context, which is a private one.
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito'), [],
                         'the browser would not install the page');
        const { url: manifestUrl, errors: manifestErrors } = await cdp.send('Page.getAppManifest');
        assert.equal(manifestUrl, own.base + 'manifest.webmanifest');
        assert.deepEqual(manifestErrors, []);

        // No network at all: the browser offline and the server gone.
        await own.stop();
        await context.setOffline(true);
        await page.close();
        let problems;
        ({ page, problems } = await openAt(context, own.base + '?scene=VGameScene&no-ad-simulator'));
        console.log(`first frame ${(await page.evaluate(() => Module.velmoraFirstFrameMs)).toFixed(0)} ms after the ` +
                    'page started offline, from the service worker\'s cache');
        await settle(page, 10);
        await page.mouse.click(...at.guide);
        await gameSeconds(page, 3); // 3, 2, 1, GO
        const playing = await shotOf(page, 'web-offline-1280x720.png');
        assert.deepEqual((await screens(page)).screen, [1280, 720]);
        assertNoBars(playing, '1280 × 720');
        assertSecondPicture(secondPicture(playing, at.window), 'beside', '1280 × 720');

        // A find counts (and is saved), offline; then the rest, and the next stage, whose
        // pictures never came, offers "Try again".
        await page.mouse.click(...at.differences[0]);
        const found = (savedValue(await savedNow(page), 'finished_diffs_tip_pos_') ?? '').split(';').filter(Boolean);
        assert.equal(found.length, 1, 'the find offline was not counted');
        for (const point of at.differences.slice(1)) {
            await page.mouse.click(...point);
            await settle(page, 5);
        }
        await gameSeconds(page, 3.6); // the finished panel comes 3.25 s after the last find
        const next = nextStageButton(await shotOf(page, 'web-offline-finished.png'), at.next);
        assert.ok(next, 'no "Next stage" offline');
        await page.mouse.click(...next);
        // "Try again" (orange, under the middle of the panel) and the reason in the log.
        await until(page, async () => {
            const png = await shotOf(page, 'web-offline-stage-2.png');
            return problems.some((p) => /opening stage 2: cannot fetch Pictures\/origin\/2\.jpg/.test(p)) &&
                   [0.55, 0.6, 0.65, 0.7].some((f) => isOrange(pixelAt(png, [640, Math.round(720 * f)])));
        }, '"Try again" for stage 2');
        // Only what could not be had without a network: the music and stage 2.
        const unexpected = problems.filter((p) => !/sounds\/music\.wav|Pictures\/(origin\/2|diff\/2_cover)|stage 2/.test(p));
        assert.deepEqual(unexpected, []);
    } finally {
        await context.close();
        await own.stop();
    }
});

// A copy of the page to deploy new builds to: its own files, the stage pictures and the music
// shared with the build's by links.
function deployableCopy() {
    const folder = mkdtempSync(join(tmpdir(), 'velmora-page-'));
    for (const name of readdirSync(pageDir)) {
        if (name === 'Pictures' || name === 'sounds') symlinkSync(join(pageDir, name), join(folder, name));
        else cpSync(join(pageDir, name), join(folder, name), { recursive: true });
    }
    return folder;
}

// Deploys build `n` to `folder`: the page says its number in a meta element, and build.json is
// made for the changed files as the build makes it. Returns the build's name.
function deploy(folder, n) {
    const html = join(folder, 'index.html');
    const page = readFileSync(html, 'utf8').replace(/<meta name="velmora-test-build"[^>]*>\n|(?<=<head>\n)/,
                                                    `<meta name="velmora-test-build" content="${n}">\n`);
    writeFileSync(html, page);
    listBuild(folder);
    return JSON.parse(readFileSync(join(folder, 'build.json'), 'utf8')).id;
}

function listBuild(folder) {
    const script = new URL('../../app/velmora-web/page_files.py', import.meta.url).pathname;
    execFileSync(process.env.VELMORA_PYTHON || 'python3', [script, 'build-list', folder]);
}

async function buildOf(page) {
    return page.evaluate(() => document.querySelector('meta[name="velmora-test-build"]')?.content ?? null);
}

// The builds the page's origin has cached: each cache's build name, and whether it is whole.
async function cachedBuilds(page) {
    return page.evaluate(async () => {
        const found = {};
        for (const name of await caches.keys()) {
            if (!name.startsWith('velmora-build-')) continue;
            found[name.slice('velmora-build-'.length)] = !!(await (await caches.open(name)).match('build.json'));
        }
        return found;
    });
}

async function restart(page) {
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.velmoraFrames > 0, null, { timeout: 20000 });
}

test('a new build is taken up whole at the next start, never while a page runs the one before, and never half', async () => {
    const folder = deployableCopy();
    const one = deploy(folder, 1);
    const own = await ownServer(folder);
    const asked = [];
    own.server.on('request', (request) => asked.push(request.url));
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        let { page } = await openAt(context, own.base);
        await installed(page);
        assert.deepEqual(await cachedBuilds(page), { [one]: true });
        await page.close();

        // Build 2 deployed. The next start still runs build 1, and finds build 2, which is
        // cached beside it.
        const two = deploy(folder, 2);
        const { page: first } = await openAt(context, own.base);
        assert.equal(await buildOf(first), '1');
        await until(first, async () => (await cachedBuilds(first))[two] === true, 'build 2 cached');
        // The start after runs build 2, while the page of build 1 goes on with build 1: what it
        // asks for comes from its own build.
        let problems;
        ({ page, problems } = await openAt(context, own.base));
        assert.equal(await buildOf(page), '2');
        assert.match(await first.evaluate(() => fetch('index.html').then((r) => r.text())), /content="1"/);
        assert.deepEqual(await cachedBuilds(page), { [one]: true, [two]: true });
        // Once no page runs build 1, a start removes it.
        await first.close();
        await restart(page);
        await until(page, async () => JSON.stringify(await cachedBuilds(page)) === JSON.stringify({ [two]: true }),
                    'build 1 removed');

        // A deployment caught half way (a file changed after build.json was made): never taken
        // up, and nothing of it kept.
        const three = deploy(folder, 3);
        writeFileSync(join(folder, 'index.js'), readFileSync(join(folder, 'index.js'), 'utf8') + '\n// changed\n');
        asked.length = 0;
        await restart(page);
        await until(page, async () => asked.includes('/index.js') && !((three) in (await cachedBuilds(page))),
                    'the half-deployed build tried and dropped');
        await restart(page);
        assert.equal(await buildOf(page), '2', 'a half-deployed build was taken up');
        // The deployment completed: found at the next start, taken up at the one after.
        listBuild(folder);
        const whole = JSON.parse(readFileSync(join(folder, 'build.json'), 'utf8')).id;
        await restart(page);
        assert.equal(await buildOf(page), '2');
        await until(page, async () => (await cachedBuilds(page))[whole] === true, 'build 3 cached');
        await restart(page);
        assert.equal(await buildOf(page), '3');
        await settle(page, 5);
        assert.deepEqual(problems, []);
    } finally {
        await context.close();
        await own.stop();
        rmSync(folder, { recursive: true, force: true });
    }
});
