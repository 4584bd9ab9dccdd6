'use strict';
// A small RGBA PNG encoder and the pictures the server draws at start.
const zlib = require('node:zlib');

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (let i = 0; i < buf.length; i++) c = CRC_TABLE[(c ^ buf[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}

// pixel(x, y) -> [r, g, b, a]
function encodePng(width, height, pixel) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  let o = 0;
  for (let y = 0; y < height; y++) {
    raw[o++] = 0;
    for (let x = 0; x < width; x++) {
      const [r, g, b, a] = pixel(x, y);
      raw[o++] = r;
      raw[o++] = g;
      raw[o++] = b;
      raw[o++] = a;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function hsl(h, s, l) {
  const a = s * Math.min(l, 1 - l);
  const f = (n) => {
    const k = (n + h / 30) % 12;
    return Math.round(255 * (l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  return [f(0), f(8), f(4)];
}

// An avatar: a coloured disc with a simple face, one hue per index.
function avatarPng(index, size = 128) {
  const [r, g, b] = hsl((index * 37) % 360, 0.65, 0.55);
  const c = size / 2;
  return encodePng(size, size, (x, y) => {
    const dx = x - c + 0.5;
    const dy = y - c + 0.5;
    const d = Math.hypot(dx, dy);
    if (d > c - 1) return [0, 0, 0, 0];
    const eye = Math.hypot(Math.abs(dx) - size * 0.16, dy + size * 0.1) < size * 0.07;
    const smile = Math.abs(Math.hypot(dx, dy + size * 0.02) - size * 0.24) < size * 0.03 && dy > size * 0.08;
    if (eye || smile) return [30, 30, 40, 255];
    return [r, g, b, 255];
  });
}

// A wide banner: diagonal stripes in two hues.
function bannerPng(hue, width = 720, height = 280) {
  const a = hsl(hue, 0.7, 0.45);
  const b = hsl((hue + 40) % 360, 0.7, 0.6);
  return encodePng(width, height, (x, y) => {
    const stripe = Math.floor((x + y) / 40) % 2 === 0;
    const edge = y < 6 || y >= height - 6 || x < 6 || x >= width - 6;
    const [r, g, bl] = edge ? [255, 215, 0] : stripe ? a : b;
    return [r, g, bl, 255];
  });
}

module.exports = { encodePng, crc32, avatarPng, bannerPng };
