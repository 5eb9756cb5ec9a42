// The browser page (build/web/page) in headless Chromium: it starts at the home screen and
// draws, loads no stage picture before a stage is played, plays stage 1 by clicking its
// differences, and keeps the stage progress and the coins across a reload; by touch, taps find
// differences, a pinch zooms the pictures and a drag moves them. Figures (time to the
// first frame, frame rate on a stage, bytes before the first stage) are printed for
// docs/web.md. Screenshots go to VELMORA_WEB_SCREENSHOTS.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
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
async function openPage(context, query) {
    const page = await context.newPage();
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

// A click at a point given as a share of the game's portrait content (9:16, centred in the page).
async function clickContent(page, fx, fy) {
    const { width, height } = page.viewportSize();
    const contentWidth = Math.min(width, (height * 9) / 16);
    const contentHeight = (contentWidth * 16) / 9;
    await page.mouse.click((width - contentWidth) / 2 + fx * contentWidth,
                           (height - contentHeight) / 2 + fy * contentHeight);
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

test('a high-DPI page in landscape draws at the device pixel ratio and follows a resize', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 450 }, deviceScaleFactor: 2 });
    try {
        const { page } = await openPage(context, '');
        const size = async () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
        await settle(page, 3);
        assert.deepEqual(await size(), [1600, 900]);
        await page.setViewportSize({ width: 450, height: 800 });
        await page.waitForFunction(() => Module.canvas.width === 900 && Module.canvas.height === 1600,
                                   null, { timeout: 5000 });
        await settle(page, 3);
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
        await page.close();

        ({ page, responses } = await openPage(context, '?dev'));
        assert.deepEqual(await fetchStage(page, 1), { stage: 1, error: '' });
        assert.deepEqual(stageRequests(responses), [], 'fetched again on the next visit');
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

// ---- stage 1, played as a player would ----------------------------------------------------------

// Where things are on a 540 × 960 page (0.72 page pixels per canvas unit of the 750 × 1334
// reference screen; game/scenes/HomeScene.cpp, HomeDialogs.cpp, GameScene.cpp), as the desktop
// walk (scripts/e2e-home) clicks them in a window of the same size.
const kHome = { play: [270, 502], dialogClose: [499, 114], playButtonGreen: [410, 502] };
const kFinishedHome = [270, 498];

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
        assert.ok(isOrange(pixelAt(await shotOf(page, 'web-stage-finished.png'), at.next)),
                  'the finished panel\'s "Next stage" button is not there');
        await page.mouse.click(...kFinishedHome);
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
        await until(page, async () => isOrange(pixelAt(await shotOf(page, 'web-stage-reopened.png'), at.next)),
                    'stage 1 reopened finished');
        const stageTwo = page.waitForResponse((r) => new URL(r.url()).pathname === '/Pictures/origin/2.jpg',
                                              { timeout: 20000 });
        await page.mouse.click(...at.next);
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
