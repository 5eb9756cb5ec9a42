// Reads the PNG screenshots Chromium takes (8-bit RGB or RGBA, not interlaced) into pixels, so
// the test can tell a drawn frame from a blank one without a picture library.
import { inflateSync } from 'node:zlib';

export function decodePng(buffer) {
    const signature = '89504e470d0a1a0a';
    if (buffer.subarray(0, 8).toString('hex') !== signature) {
        throw new Error('not a PNG');
    }
    let offset = 8;
    let width = 0, height = 0, channels = 0;
    const data = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString('latin1', offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const depth = body[8], color = body[9], interlace = body[12];
            if (depth !== 8 || (color !== 2 && color !== 6) || interlace !== 0) {
                throw new Error(`unsupported PNG (depth ${depth}, colour type ${color}, interlace ${interlace})`);
            }
            channels = color === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            data.push(body);
        } else if (type === 'IEND') {
            break;
        }
        offset += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(width * height * channels);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = pixels.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : null;
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? out[x - channels] : 0;
            const b = up ? up[x] : 0;
            const c = up && x >= channels ? up[x - channels] : 0;
            let value = line[x];
            if (filter === 1) value += a;
            else if (filter === 2) value += b;
            else if (filter === 3) value += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out[x] = value & 0xff;
        }
    }
    return { width, height, channels, pixels };
}

// How many distinct colours (in steps of 16 per channel) the picture has, and the share of its
// pixels that are not black.
export function pictureStats({ width, height, channels, pixels }) {
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < width * height; ++i) {
        const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
        colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        if (r > 16 || g > 16 || b > 16) ++lit;
    }
    return { colours: colours.size, litShare: lit / (width * height) };
}
