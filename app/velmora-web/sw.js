// The page's service worker: the game installed on a phone's home screen starts and plays without
// a connection, and a new deployment comes in whole at the next start, never mixed with the one
// before.
//
// - A build is the page's shell: the page, its script, the wasm, the data package, the web app
//   manifest and the icons. build.json beside the page (app/velmora-web/page_files.py) names the
//   build by a hash of its files and gives each file's SHA-256. Each build has a cache of its own,
//   "velmora-build-<name>", filled with every file checked against its hash, and build.json put
//   last: a cache without it is not a build (a deployment under way, a connection lost), and the
//   next look starts it again.
// - A start of the game (a navigation to the page) runs the newest whole build: the page and
//   every shell file it asks for come from that build's cache, whatever is found meanwhile. Then
//   the worker asks the server for build.json; a new build is cached beside the running one and
//   runs from the next start on. Caches of builds that no open page runs are deleted at a start.
// - The stage pictures and the music are fetched as FILE?v=HASH (the data package's manifest
//   holds the hashes) and kept by the page itself in IndexedDB under that address, so a file a
//   new build changed is a new address and one it kept is read again. Through here they come from
//   the network, checked against their hash: a page of one build never takes another build's
//   file for its own (it is answered 409, and the page offers "Try again").
// - The worker itself is the same file for every build; a change of it is installed by the
//   browser as usual, and runs once no page of the game is open.
'use strict';

const scope = new URL(self.registration.scope);
const kBuildPrefix = 'velmora-build-';
const kStateCache = 'velmora-state';
const kStateUrl = new URL('velmora-state', scope).href;
const kBuildList = new URL('build.json', scope).href;
const kPage = new URL('index.html', scope).href;

// The build that starts run, and the newest whole one found ({current, next}: build names).
let state = null;
// The build each page runs, by its client id, as long as this worker lives; a page whose build
// is not known (the worker was stopped since) asks for shell files only while it loads, so the
// current build is its own.
const pageBuilds = new Map();
// Builds being cached, by name.
const filling = new Map();

async function loadState() {
    if (!state) {
        const stored = await caches.match(kStateUrl, { cacheName: kStateCache });
        const read = stored ? await stored.json().catch(() => null) : null;
        state = read && typeof read === 'object' ? read : {};
    }
    return state;
}

async function saveState(changes) {
    state = { ...(await loadState()), ...changes };
    const cache = await caches.open(kStateCache);
    await cache.put(kStateUrl, new Response(JSON.stringify(state), { headers: { 'Content-Type': 'application/json' } }));
}

async function hashOf(body) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
    return Array.from(digest.subarray(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function isWhole(name) {
    return !!name && !!(await caches.match(kBuildList, { cacheName: kBuildPrefix + name }));
}

// Every file of `build` into its cache, each checked against its hash, build.json last.
async function fill(build, listing) {
    const cache = await caches.open(kBuildPrefix + build.id);
    try {
        await Promise.all(Object.entries(build.files).map(async ([path, hash]) => {
            const url = new URL(path, scope);
            // Past the browser's HTTP cache to the server, which answers "not modified" for a
            // copy the browser still has (the files the page has just loaded, at a first visit).
            const response = await fetch(url, { cache: 'no-cache' });
            if (!response.ok) throw new Error(`${path}: HTTP status ${response.status}`);
            const body = await response.arrayBuffer();
            if ((await hashOf(body)) !== hash) {
                throw new Error(`${path} is not the file of build ${build.id} (a deployment under way?)`);
            }
            const type = response.headers.get('Content-Type') || 'application/octet-stream';
            await cache.put(url, new Response(body, { headers: { 'Content-Type': type } }));
        }));
        await cache.put(kBuildList, new Response(listing, { headers: { 'Content-Type': 'application/json' } }));
    } catch (error) {
        await caches.delete(kBuildPrefix + build.id); // never half a build
        throw error;
    }
}

// Asks the server for its build and caches it when it is a new one; it runs from the next start.
async function lookForBuild() {
    const response = await fetch(kBuildList, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`build.json: HTTP status ${response.status}`);
    const listing = await response.text();
    const build = JSON.parse(listing);
    if (typeof build.id !== 'string' || !/^[0-9a-f]+$/.test(build.id) || typeof build.files !== 'object' ||
        Object.values(build.files).some((hash) => typeof hash !== 'string')) {
        throw new Error('build.json is not a build');
    }
    if (!(await isWhole(build.id))) {
        if (!filling.has(build.id)) {
            filling.set(build.id, fill(build, listing).finally(() => filling.delete(build.id)));
        }
        await filling.get(build.id);
    }
    const { current } = await loadState();
    await saveState(current ? { next: build.id } : { current: build.id, next: build.id });
}

// Deletes the caches of builds that neither the current one is nor an open page runs.
async function removeOldBuilds() {
    const open = new Set((await self.clients.matchAll({ type: 'window', includeUncontrolled: true })).map((c) => c.id));
    for (const id of pageBuilds.keys()) {
        if (!open.has(id)) pageBuilds.delete(id);
    }
    const { current, next } = await loadState();
    const kept = new Set([current, next, ...pageBuilds.values(), ...filling.keys()]);
    for (const name of await caches.keys()) {
        if (name.startsWith(kBuildPrefix) && !kept.has(name.slice(kBuildPrefix.length))) await caches.delete(name);
    }
}

function logged(what) {
    return (error) => console.warn(`velmora: ${what}: ${error}`);
}

self.addEventListener('install', (event) => event.waitUntil(lookForBuild()));

// A start of the game: the newest whole build from now on, for this page and every later one.
// Whatever goes wrong here, the page comes from the network.
async function start(event) {
    try {
        return await startFromCache(event);
    } catch (error) {
        logged('the page cannot start from its cache')(error);
        return fetch(event.request);
    }
}

async function startFromCache(event) {
    let { current, next } = await loadState();
    if (next && next !== current && (await isWhole(next))) {
        current = next;
        await saveState({ current });
    }
    const whole = await isWhole(current);
    if (whole && event.resultingClientId) pageBuilds.set(event.resultingClientId, current);
    event.waitUntil(lookForBuild().catch(logged('no new build could be looked for'))
        .then(() => removeOldBuilds()).catch(logged('old builds could not be removed')));
    const page = whole ? await caches.match(kPage, { cacheName: kBuildPrefix + current }) : null;
    return page || fetch(event.request);
}

async function fromBuild(event) {
    const url = new URL(event.request.url);
    url.search = '';
    const cached = await (async () => {
        const build = pageBuilds.get(event.clientId) ?? (await loadState()).current;
        return build ? caches.match(url.href, { cacheName: kBuildPrefix + build }) : null;
    })().catch(() => null);
    return cached || fetch(event.request);
}

async function checkedFile(request, hash) {
    const response = await fetch(request);
    if (!response.ok) return response;
    const body = await response.arrayBuffer();
    if ((await hashOf(body)) !== hash) {
        return new Response(`${request.url}: the server has another build's file`,
                            { status: 409, headers: { 'Content-Type': 'text/plain' } });
    }
    const type = response.headers.get('Content-Type') || 'application/octet-stream';
    return new Response(body, { headers: { 'Content-Type': type } });
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
        return;
    }
    const address = url.origin + url.pathname;
    if (request.mode === 'navigate') {
        if (address === scope.href || address === kPage) event.respondWith(start(event));
        return;
    }
    const hash = url.searchParams.get('v');
    if (hash) {
        event.respondWith(checkedFile(request, hash));
    } else if (address !== kBuildList) {
        event.respondWith(fromBuild(event));
    }
});
