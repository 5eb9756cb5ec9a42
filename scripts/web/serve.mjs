// Serves the browser page (build/web/page) on 127.0.0.1, compressed with gzip for clients that
// accept it, as a web host would serve it; the figures in docs/web.md are measured through it.
//
//   node scripts/web/serve.mjs [FOLDER] [--port N]    (port 0 picks a free one; default 8080)
//
// Prints "serving FOLDER at http://127.0.0.1:PORT/" once it listens. Only files inside FOLDER
// are served; anything else is 404. The query is not part of a file's name (the page fetches its
// stage pictures as FILE?v=HASH). Every answer must be checked again before it is used
// (Cache-Control: no-cache) and carries an ETag, the hash of the file as sent, so that a check of
// a file that has not changed is answered "304 Not Modified" without the file: the service
// worker's install asks again for the files that the page has just loaded. The service worker,
// sw.js, is served from the folder's root like the page, whose scope it then has.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';
import { fileURLToPath } from 'node:url';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.jpg': 'image/jpeg',
    '.png': 'image/png',
    '.webp': 'image/webp',
};
// Pictures are compressed already; gzip would only cost time. The music is plain PCM (0.85 MB,
// 0.74 MB gzipped).
const kCompressed = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.wav']);

function etagOf(body, encoding) {
    return `"${createHash('sha256').update(body).digest('hex').slice(0, 20)}${encoding ? '-' + encoding : ''}"`;
}

// Files a web host keeps compressed ahead of time: the page's own (HTML, JavaScript, wasm, the
// data package), so that no visitor waits for them to be compressed.
async function precompress(root, gzipped) {
    for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
        const path = join(root, name);
        const info = await stat(path).catch(() => null);
        if (info) {
            const body = gzipSync(await readFile(path), { level: 9 });
            gzipped.set(path, { mtimeMs: info.mtimeMs, body, etag: etagOf(body, 'gzip') });
        }
    }
}

export async function startServer(folder, port = 0) {
    const root = resolve(folder);
    const gzipped = new Map(); // path -> { mtimeMs, body, etag }
    const plain = new Map(); // path -> { mtimeMs, etag }
    await precompress(root, gzipped);
    const server = createServer(async (request, response) => {
        try {
            const url = new URL(request.url, 'http://127.0.0.1');
            let path = normalize(join(root, decodeURIComponent(url.pathname)));
            if (path !== root && !path.startsWith(root + sep)) {
                throw new Error('outside');
            }
            let info = await stat(path);
            if (info.isDirectory()) {
                path = join(path, 'index.html');
                info = await stat(path);
            }
            const type = extname(path);
            const headers = {
                'Content-Type': kTypes[type] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
            };
            let body;
            if (kCompressed.has(type)) headers['Vary'] = 'Accept-Encoding';
            if (kCompressed.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
                let cached = gzipped.get(path);
                if (!cached || cached.mtimeMs !== info.mtimeMs) {
                    const packed = gzipSync(await readFile(path), { level: 9 });
                    cached = { mtimeMs: info.mtimeMs, body: packed, etag: etagOf(packed, 'gzip') };
                    gzipped.set(path, cached);
                }
                body = cached.body;
                headers['Content-Encoding'] = 'gzip';
                headers['ETag'] = cached.etag;
            } else {
                body = await readFile(path);
                let known = plain.get(path);
                if (!known || known.mtimeMs !== info.mtimeMs) {
                    known = { mtimeMs: info.mtimeMs, etag: etagOf(body) };
                    plain.set(path, known);
                }
                headers['ETag'] = known.etag;
            }
            const asked = request.headers['if-none-match'];
            if (asked && asked.split(',').some((tag) => tag.trim().replace(/^W\//, '') === headers['ETag'])) {
                delete headers['Content-Encoding'];
                response.writeHead(304, headers);
                response.end();
                return;
            }
            headers['Content-Length'] = body.length;
            response.writeHead(200, headers);
            response.end(request.method === 'HEAD' ? undefined : body);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found\n');
        }
    });
    return new Promise((resolveServer, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolveServer(server));
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    let folder = 'build/web/page';
    let port = 8080;
    for (let i = 0; i < args.length; ++i) {
        if (args[i] === '--port') {
            port = Number(args[++i]);
        } else {
            folder = args[i];
        }
    }
    const server = await startServer(folder, port);
    console.log(`serving ${folder} at http://127.0.0.1:${server.address().port}/`);
}
