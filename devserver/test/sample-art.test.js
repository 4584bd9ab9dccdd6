'use strict';
// The sample pictures: valid PNGs of the sizes the app lays out, drawn like real artwork
// (many colours, smooth edges, no repeating stripes), each its own, the same bytes every time.
const test = require('node:test');
const assert = require('node:assert/strict');
const zlib = require('node:zlib');
const { monitorEventLoopDelay } = require('node:perf_hooks');
const { promoPng, bannerPng, avatarPng, PROMO_COUNT } = require('../src/content/art');
const { encodePng, crc32 } = require('../src/content/png');
const { AVATAR_COUNT } = require('../src/accounts/accounts');
const { startTestServer } = require('./helpers');

// A PNG reader for 8-bit RGBA, every row filter, IDAT split or not; checks the CRCs.
function decodePng(buf) {
  assert.deepEqual([...buf.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'signature');
  let o = 8;
  let ihdr = null;
  const idat = [];
  let ended = false;
  while (o < buf.length) {
    const len = buf.readUInt32BE(o);
    const type = buf.toString('ascii', o + 4, o + 8);
    const data = buf.subarray(o + 8, o + 8 + len);
    assert.equal(buf.readUInt32BE(o + 8 + len), crc32(buf.subarray(o + 4, o + 8 + len)), `${type} CRC`);
    if (type === 'IHDR') ihdr = data;
    else if (type === 'IDAT') idat.push(data);
    else if (type === 'IEND') ended = true;
    o += 12 + len;
  }
  assert.ok(ihdr && ended && idat.length, 'IHDR, IDAT and IEND present');
  const width = ihdr.readUInt32BE(0);
  const height = ihdr.readUInt32BE(4);
  assert.deepEqual([ihdr[8], ihdr[9], ihdr[10], ihdr[11], ihdr[12]], [8, 6, 0, 0, 0], '8-bit RGBA, no interlace');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 4;
  assert.equal(raw.length, (stride + 1) * height, 'one filter byte and one row per line');
  const px = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const a = i >= 4 ? px[y * stride + i - 4] : 0;
      const b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= 4 && y > 0 ? px[(y - 1) * stride + i - 4] : 0;
      let pred;
      if (f === 0) pred = 0;
      else if (f === 1) pred = a;
      else if (f === 2) pred = b;
      else if (f === 3) pred = (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else assert.fail(`unknown row filter ${f}`);
      px[y * stride + i] = (raw[y * (stride + 1) + 1 + i] + pred) & 255;
    }
  }
  return { width, height, px };
}

const at = (img, x, y) => {
  const i = (y * img.width + x) * 4;
  return [img.px[i], img.px[i + 1], img.px[i + 2], img.px[i + 3]];
};
const key = (p) => (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
const luma = (p) => ((0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) * p[3]) / 255;

function distinctColours(img) {
  const seen = new Set();
  for (let i = 0; i < img.px.length; i += 4) seen.add((img.px[i] << 24) | (img.px[i + 1] << 16) | (img.px[i + 2] << 8) | img.px[i + 3]);
  return seen.size;
}

// The shortest p for which a line of pixels repeats itself with period p, or 0.
function period(line) {
  for (let p = 1; p <= line.length / 2; p++) {
    let same = true;
    for (let i = p; i < line.length && same; i++) same = line[i] === line[i - p];
    if (same) return p;
  }
  return 0;
}

// Of the 3-pixel windows across a clear edge, the share whose middle pixel takes neither side's
// colour in between. A hard-edged pattern has no such middle pixel anywhere (share 1); a
// smoothed edge lacks one only where it falls near a pixel border (about half).
function hardEdgeShare(img) {
  let edges = 0;
  let hard = 0;
  for (let y = 0; y < img.height; y++) {
    for (let x = 1; x < img.width - 1; x++) {
      const a = luma(at(img, x - 1, y));
      const b = luma(at(img, x, y));
      const c = luma(at(img, x + 1, y));
      if (Math.abs(c - a) < 60) continue;
      edges++;
      // a smooth edge has the middle pixel between its neighbours
      if (Math.min(Math.abs(b - a), Math.abs(c - b)) < 8) hard++;
    }
  }
  return { edges, share: edges ? hard / edges : 0 };
}

const PICTURES = [
  ...Array.from({ length: PROMO_COUNT }, (_, i) => ({ name: `promo-${i + 1}.png`, draw: () => promoPng(i), size: [600, 800], colours: 5000 })),
  { name: 'leaderboard-current.png', draw: () => bannerPng('current'), size: [720, 280], colours: 3000 },
  { name: 'leaderboard-last.png', draw: () => bannerPng('last'), size: [720, 280], colours: 3000 },
  ...Array.from({ length: AVATAR_COUNT }, (_, i) => ({ name: `avatar-${i}.png`, draw: () => avatarPng(i), size: [128, 128], colours: 400 })),
];

const drawn = new Map(PICTURES.map((p) => [p.name, p.draw()]));
const decoded = new Map([...drawn].map(([name, bytes]) => [name, decodePng(bytes)]));

test('the reader follows the encoder on a known picture', () => {
  const img = decodePng(encodePng(3, 2, (x, y) => [x * 100, y * 200, 7, 255 - x]));
  assert.deepEqual([img.width, img.height], [3, 2]);
  assert.deepEqual([at(img, 0, 0), at(img, 2, 1)], [[0, 0, 7, 255], [200, 200, 7, 253]]);
});

test('the test-pattern checks catch stripes and hard edges', () => {
  // the kind of picture these must refuse: two-colour diagonal stripes
  const stripes = decodePng(encodePng(200, 100, (x, y) => (Math.floor((x + y) / 20) % 2 ? [40, 40, 160, 255] : [250, 210, 0, 255])));
  assert.ok(distinctColours(stripes) < 10);
  assert.equal(period(Array.from({ length: 200 }, (_, x) => key(at(stripes, x, 50)))), 40);
  assert.ok(hardEdgeShare(stripes).share > 0.9);
});

for (const p of PICTURES) {
  test(`${p.name}: a valid PNG of its size, drawn like artwork`, () => {
    const img = decoded.get(p.name);
    assert.deepEqual([img.width, img.height], p.size);
    assert.ok(distinctColours(img) > p.colours, `${distinctColours(img)} colours`);
    for (const y of [0.25, 0.5, 0.75].map((f) => Math.floor(f * img.height))) {
      const row = Array.from({ length: img.width }, (_, x) => key(at(img, x, y)));
      assert.equal(period(row), 0, `row ${y} repeats`);
    }
    const col = Array.from({ length: img.height }, (_, y) => key(at(img, img.width >> 1, y)));
    assert.equal(period(col), 0, 'the middle column repeats');
    const { edges, share } = hardEdgeShare(img);
    assert.ok(edges > 100, 'it has shapes with edges');
    assert.ok(share < 0.7, `${Math.round(share * 100)} % of the edges are hard`);
  });
}

test('the promotional pictures and banners fill their frame; the avatars are discs with soft rims', () => {
  for (const p of PICTURES) {
    const img = decoded.get(p.name);
    const [w, h] = p.size;
    const centre = at(img, w >> 1, h >> 1)[3];
    assert.equal(centre, 255, `${p.name} is opaque in the middle`);
    if (p.name.startsWith('avatar')) {
      assert.deepEqual([at(img, 0, 0)[3], at(img, w - 1, h - 1)[3]], [0, 0], `${p.name} corners are clear`);
      // the disc's rim shades off through partial alpha all the way round
      let partial = 0;
      for (let i = 3; i < img.px.length; i += 4) if (img.px[i] > 0 && img.px[i] < 255) partial++;
      assert.ok(partial > 2 * Math.PI * (w / 2) * 0.8, `${p.name} has a smooth rim (${partial} partial pixels)`);
    } else if (p.name.startsWith('promo')) {
      assert.equal(at(img, 0, 0)[3], 255, `${p.name} corner`);
    }
  }
});

test('every picture is its own and the same bytes are drawn every time', () => {
  const names = [...decoded.keys()];
  for (let i = 0; i < names.length; i++) {
    for (let j = i + 1; j < names.length; j++) {
      const a = decoded.get(names[i]);
      const b = decoded.get(names[j]);
      if (a.width !== b.width || a.height !== b.height) continue;
      let differ = 0;
      for (let k = 0; k < a.px.length; k += 4) {
        if (Math.abs(a.px[k] - b.px[k]) + Math.abs(a.px[k + 1] - b.px[k + 1]) + Math.abs(a.px[k + 2] - b.px[k + 2]) > 30) differ++;
      }
      assert.ok(differ > (a.width * a.height) / 10, `${names[i]} and ${names[j]} differ in ${differ} pixels`);
    }
  }
  for (const p of PICTURES) assert.ok(p.draw().equals(drawn.get(p.name)), `${p.name} is drawn the same again`);
});

test('drawing the samples does not hold up the server', async () => {
  const server = await startTestServer();
  // A promotional picture takes a few hundred milliseconds to draw; drawn on the event loop it
  // would stall every socket answer for that long.
  const delay = monitorEventLoopDelay({ resolution: 10 });
  try {
    delay.enable();
    await Promise.all(
      ['promo-2.png', 'promo-3.png', 'promo-4.png'].map(async (name) => {
        const res = await fetch(`${server.url}/admin/images/icon/${name}`);
        assert.equal(res.status, 200, name);
        await res.arrayBuffer();
      }),
    );
    delay.disable();
    const worstMs = delay.max / 1e6;
    assert.ok(worstMs < 200, `the event loop stalled for ${Math.round(worstMs)} ms while pictures were drawn`);
  } finally {
    await server.close();
  }
});

test('the server draws a picture on first use, keeps it and serves every sample by name', async (t) => {
  const server = await startTestServer();
  try {
    const started = process.hrtime.bigint();
    for (const p of PICTURES) {
      const res = await fetch(`${server.url}/admin/images/icon/${p.name}`);
      assert.equal(res.status, 200, p.name);
      assert.ok(Buffer.from(await res.arrayBuffer()).equals(drawn.get(p.name)), `${p.name} served as drawn`);
    }
    const firstMs = Number(process.hrtime.bigint() - started) / 1e6;
    assert.equal(server.lines.filter((l) => / drew promo-1\.png in \d+ ms/.test(l)).length, 1);
    const again = await fetch(`${server.url}/admin/images/icon/promo-1.png`);
    assert.equal(again.status, 200);
    await again.arrayBuffer();
    assert.equal(server.lines.filter((l) => / drew promo-1\.png /.test(l)).length, 1, 'drawn once, then kept');
    assert.equal((await fetch(`${server.url}/admin/images/icon/promo-99.png`)).status, 404);
    t.diagnostic(`all ${PICTURES.length} pictures drawn and fetched in ${Math.round(firstMs)} ms`);
  } finally {
    await server.close();
  }
});
