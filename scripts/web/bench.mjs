// The browser page's figures for `make bench` (docs/performance.md): what a still screen costs
// against the same screen drawn every frame, and the time to the first frame of a first visit.
// The page of build/web/page (make web-build) in headless Chromium, served by scripts/web/serve.mjs
// on 127.0.0.1 as the browser test serves it.
//
//   node scripts/web/bench.mjs [--seconds S] [--visits N] [--only still|first-frame] [--page DIR]
//
// - A still screen: the page's main thread's busy time (CDP Performance.getMetrics,
//   TaskDuration) over S seconds (default 5, VELMORA_WEB_BENCH_SECONDS) of each screen as the
//   page runs it, against the same screen with every frame drawn (Module._velmora_draw_still_frames),
//   on a 540 × 960 page: stage 1 paused, under its how-to-play guide, in play without input, and
//   the home screen; and the processor time of all the browser's processes (its GPU process
//   draws) from /proc, the same way.
// - The first frame: Module.velmoraFirstFrameMs (milliseconds from the navigation's start) of N
//   first visits (default 7), each in a browser just started (nothing cached, no service
//   worker) at 1280 × 720, their median against 0.5 s; with where the time went (the resource
//   timings of the page's files).
// - An empty animation-frame loop's cost, for scale: what any page stepping each frame pays.
//
// Ends with one line per comparison, `NAME ratio R target T`, as velmora_bench does.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { startServer } from './serve.mjs';

const require = createRequire(new URL('../../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : fallback;
};
const seconds = Number(option('--seconds', process.env.VELMORA_WEB_BENCH_SECONDS || 5));
const visits = Number(option('--visits', 7));
const only = option('--only', '');
const pageDir = option('--page', new URL('../../build/web/page', import.meta.url).pathname);

function chromiumPath() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// Processor seconds (user and system) of the descendants of the process `root`: the browser
// and its helpers, which this program started.
function treeCpuSeconds(root) {
    const parents = new Map();
    const times = new Map();
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        let stat;
        try {
            stat = readFileSync(`/proc/${name}/stat`, 'utf8');
        } catch {
            continue;
        }
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parents.set(Number(name), Number(fields[1]));
        times.set(Number(name), Number(fields[11]) + Number(fields[12]));
    }
    const inTree = (pid) => {
        for (let p = parents.get(pid); p > 1; p = parents.get(p)) if (p === root) return true;
        return false;
    };
    let ticks = 0;
    for (const [pid, t] of times) if (inTree(pid)) ticks += t;
    return ticks / 100; // USER_HZ
}

const server = await startServer(pageDir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const launchArgs = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
if (process.getuid?.() === 0) launchArgs.push('--no-sandbox');
const launch = () => chromium.launch({ executablePath: chromiumPath(), headless: true, args: launchArgs });
const lines = [];

async function gameSeconds(page, s) {
    const start = await page.evaluate(() => Module.velmoraEngineSeconds);
    await page.waitForFunction((end) => Module.velmoraEngineSeconds >= end, start + s, { timeout: 60000, polling: 100 });
}

// The page's main-thread busy time, frames stepped and drawn, and the browser's processor time
// over `s` seconds of the page's own time.
async function measure(page, cdp, s) {
    const metric = async () => {
        const { metrics } = await cdp.send('Performance.getMetrics');
        const get = (name) => metrics.find((m) => m.name === name)?.value ?? 0;
        return { task: get('TaskDuration'), script: get('ScriptDuration') };
    };
    const counts = () => page.evaluate(() => [Module.velmoraFrames, Module.velmoraDrawnFrames]);
    const [frames0, drawn0] = await counts();
    const m0 = await metric();
    const cpu0 = treeCpuSeconds(process.pid);
    const t0 = performance.now();
    await new Promise((done) => setTimeout(done, s * 1000)); // a measurement over the page's own time
    const elapsed = (performance.now() - t0) / 1000;
    const cpu1 = treeCpuSeconds(process.pid);
    const m1 = await metric();
    const [frames1, drawn1] = await counts();
    return {
        task: (m1.task - m0.task) / elapsed, script: (m1.script - m0.script) / elapsed,
        cpu: (cpu1 - cpu0) / elapsed, stepped: (frames1 - frames0) / elapsed, drawn: (drawn1 - drawn0) / elapsed,
    };
}

// One screen as the page runs it, then drawn every frame.
async function compare(name, page, cdp, target) {
    await page.evaluate(() => Module._velmora_draw_still_frames(0));
    const still = await measure(page, cdp, seconds);
    await page.evaluate(() => Module._velmora_draw_still_frames(1));
    const every = await measure(page, cdp, seconds);
    await page.evaluate(() => Module._velmora_draw_still_frames(0));
    const f = (v, d = 3) => v.toFixed(d);
    console.log(`${name}: main thread ${f(still.task)} s/s (script ${f(still.script)}), ${f(still.drawn, 1)} of ` +
                `${f(still.stepped, 1)} frames/s drawn, browser ${f(still.cpu)} cores; every frame drawn: ` +
                `${f(every.task)} s/s (script ${f(every.script)}), ${f(every.drawn, 1)} frames/s, browser ${f(every.cpu)} cores ` +
                `(browser ratio ${f(still.cpu / every.cpu, 2)})`);
    lines.push(`web/still/${name} browser cpu vs drawn every frame ratio ${f(still.cpu / every.cpu, 2)} target ${target.toFixed(2)}`);
    // For information, not against the target: the main thread does not pay for drawing (the GPU
    // process does), so its share has the cost of an empty animation-frame loop under it.
    lines.push(`web/still/${name} main thread: ${f(still.task / every.task, 2)} of the same screen drawn every frame (information)`);
    return every;
}

// The floor of any page that steps once an animation frame: a loop that does nothing else.
async function emptyLoop(context) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.setContent(`<script>
        window.Module = { velmoraFrames: 0, velmoraDrawnFrames: 0 };
        (function step() { ++Module.velmoraFrames; requestAnimationFrame(step); })();
        </script>`);
    const idle = await measure(page, cdp, seconds);
    await page.close();
    return idle;
}

async function stillScreens() {
    const browser = await launch();
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    try {
        const floor = await emptyLoop(context);
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await cdp.send('Performance.enable');
        await page.goto(base + '?scene=VGameScene&no-ad-simulator');
        await page.waitForFunction(() => window.Module && Module.velmoraFrames > 0
            && Module.FS.analyzePath('/generated-assets/Pictures/origin/1.jpg').exists, null, { timeout: 30000 });
        await gameSeconds(page, 1.5);
        const guide = await compare('guide', page, cdp, 0.05);
        console.log(`an empty animation-frame loop: main thread ${floor.task.toFixed(3)} s/s, browser ` +
                    `${floor.cpu.toFixed(3)} cores (${(floor.task / guide.task).toFixed(2)} and ` +
                    `${(floor.cpu / guide.cpu).toFixed(2)} of the guide drawn every frame)`);
        await page.keyboard.press('Escape'); // closes the guide as its button would
        await gameSeconds(page, 3.5); // 3, 2, 1, GO
        await compare('stage-in-play', page, cdp, 0.3);
        await page.keyboard.press('Escape'); // pauses
        await gameSeconds(page, 1);
        await compare('paused-stage', page, cdp, 0.05);
        await page.close();

        const home = await context.newPage();
        const homeCdp = await context.newCDPSession(home);
        await homeCdp.send('Performance.enable');
        await home.goto(base + '?no-ad-simulator');
        await home.waitForFunction(() => window.Module && Module.velmoraFrames > 0, null, { timeout: 30000 });
        await gameSeconds(home, 1);
        await home.keyboard.press('Escape'); // the daily roulette, unspun
        await gameSeconds(home, 2);
        await compare('home', home, homeCdp, 0.6);
    } finally {
        await browser.close();
    }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function firstFrames() {
    const runs = [];
    for (let i = 0; i < visits; ++i) {
        // A browser of its own each time, as a player's first visit finds it: nothing cached, no
        // service worker, its processes just started.
        const browser = await launch();
        const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
        try {
            const page = await context.newPage();
            await page.goto(base);
            await page.waitForFunction(() => window.Module && Module.velmoraFrames > 0, null, { timeout: 30000 });
            runs.push(await page.evaluate(() => {
                const files = {};
                for (const entry of performance.getEntriesByType('resource')) {
                    const name = new URL(entry.name).pathname.slice(1);
                    files[name] = [entry.startTime, entry.responseEnd];
                }
                const nav = performance.getEntriesByType('navigation')[0];
                files['index.html'] = [nav.startTime, nav.responseEnd];
                return { first: Module.velmoraFirstFrameMs, main: Module.velmoraMainMs, files };
            }));
        } finally {
            await browser.close();
        }
    }
    for (const run of runs) {
        const files = Object.entries(run.files).filter(([name]) => /^index\.|^generated-assets|^fonts/.test(name))
            .map(([name, [start, end]]) => `${name} ${start.toFixed(0)}–${end.toFixed(0)}`).join(', ');
        console.log(`first frame ${run.first.toFixed(0)} ms` + (run.main ? ` (main ${run.main.toFixed(0)} ms)` : '') + `: ${files}`);
    }
    const middle = median(runs.map((r) => r.first));
    console.log(`first frame of ${visits} first visits at 1280 × 720: median ${middle.toFixed(0)} ms ` +
                `(${Math.min(...runs.map((r) => r.first)).toFixed(0)}–${Math.max(...runs.map((r) => r.first)).toFixed(0)})`);
    lines.push(`web/first-frame 1280x720 first visit vs 0.5 s ratio ${(middle / 500).toFixed(2)} target 1.00`);
}

try {
    if (only !== 'first-frame') await stillScreens();
    if (only !== 'still') await firstFrames();
} finally {
    await new Promise((done) => server.close(done));
}
for (const line of lines) console.log(line);
