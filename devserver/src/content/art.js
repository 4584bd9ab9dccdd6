'use strict';
// The sample pictures the server offers: promotional pictures, avatars and leaderboard
// banners, drawn in the app's palette (violet to navy, gold accents).
const R = require('./raster');
const { centredText, textShape, measure } = require('./font');
const { encodeRgba } = require('./png');

const { hex, mix, lighten, darken, linear, radial } = R;

const GOLD_LIGHT = hex('#FFD966');
const GOLD = hex('#FFC83D');
const GOLD_DARK = hex('#F59E0B');
const INK = hex('#1F2937');
const WHITE = [255, 255, 255, 1];
const PAWN = { yellow: hex('#F8C21C'), blue: hex('#1E88E5'), red: hex('#E53935'), green: hex('#2E9E44') };

// A deterministic sequence in 0..1, for scattered sparkles.
function sequence(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13;
    s ^= s >>> 17;
    s ^= s << 5;
    return (s >>> 0) / 4294967296;
  };
}

const goldPaint = (y0, y1) =>
  linear(0, y0, 0, y1, [
    [0, lighten(GOLD_LIGHT, 0.35)],
    [0.45, GOLD],
    [1, GOLD_DARK],
  ]);

// ---- pieces ----

// The gradient, a glow behind the art and a vignette, in one pass; then faint diamonds.
function background(c, top, bottom, glow, seed) {
  const { width: w, height: h } = c;
  const base = linear(0, 0, w * 0.25, h, [[0, top], [1, bottom]]);
  const gr = Math.max(w, h) * 0.55;
  const halo = radial(w * 0.5, h * 0.36, gr, [[0, [0, 0, 0, glow[3]]], [1, [0, 0, 0, 0]]]);
  const vignette = radial(w / 2, h / 2, Math.hypot(w, h) / 2, [[0, [0, 0, 0, 0]], [0.6, [0, 0, 0, 0]], [1, [0, 0, 0, 0.45]]]);
  const shade = [5, 5, 20];
  c.flood((x, y) => {
    const b = base(x, y);
    const g = halo(x, y)[3];
    const v = vignette(x, y)[3];
    const out = [0, 0, 0, 1];
    for (let k = 0; k < 3; k++) out[k] = (b[k] * (1 - g) + glow[k] * g) * (1 - v) + shade[k] * v;
    return out;
  });
  const rnd = sequence(seed);
  for (let i = 0; i < 14; i++) {
    const x = rnd() * w;
    const y = rnd() * h;
    const r = 18 + rnd() * 46;
    c.fill(R.rotate(R.roundRect(x - r, y - r, 2 * r, 2 * r, r * 0.25), x, y, Math.PI / 4), [255, 255, 255, 0.03 + rnd() * 0.03]);
  }
}

function sunburst(c, cx, cy, r, count, colour, clip = null) {
  c.fill(R.rays(cx, cy, r, count), radial(cx, cy, r, [[0, colour], [1, [colour[0], colour[1], colour[2], 0]]]), { clip });
}

function sparkle(c, x, y, r, colour = GOLD_LIGHT) {
  c.fill(R.circle(x, y, r * 1.6), radial(x, y, r * 1.6, [[0, [colour[0], colour[1], colour[2], 0.55]], [1, [colour[0], colour[1], colour[2], 0]]]));
  c.fill(R.star(x, y, r, r * 0.22, 4), lighten(colour, 0.5));
}

function sparkles(c, seed, count, area, rMin, rMax) {
  const rnd = sequence(seed);
  const [x0, y0, x1, y1] = area;
  for (let i = 0; i < count; i++) sparkle(c, x0 + rnd() * (x1 - x0), y0 + rnd() * (y1 - y0), rMin + rnd() * (rMax - rMin));
}

function softShadow(c, shape, dy, blur, alpha) {
  c.fill(R.offset(shape, 0, dy), [8, 6, 24, 1], { soft: blur, alpha });
}

// A rounded white die with dark pips, turned by angle.
function die(c, cx, cy, size, angle, value) {
  const half = size / 2;
  const body = R.rotate(R.roundRect(cx - half, cy - half, size, size, size * 0.2), cx, cy, angle);
  softShadow(c, body, size * 0.12, size * 0.18, 0.55);
  c.fill(R.offset(body, 0, size * 0.07), hex('#B9B4D6'));
  c.fill(body, linear(cx - half, cy - half, cx + half, cy + half, [[0, WHITE], [1, hex('#E4E1F2')]]));
  c.fill(R.ring(R.rotate(R.roundRect(cx - half * 0.9, cy - half * 0.9, size * 0.9, size * 0.9, size * 0.16), cx, cy, angle), size * 0.01), [255, 255, 255, 0.7]);
  const spots = {
    1: [[0, 0]],
    2: [[-1, -1], [1, 1]],
    3: [[-1, -1], [0, 0], [1, 1]],
    4: [[-1, -1], [1, -1], [-1, 1], [1, 1]],
    5: [[-1, -1], [1, -1], [0, 0], [-1, 1], [1, 1]],
    6: [[-1, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [1, 1]],
  }[value];
  const step = size * 0.26;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  for (const [u, v] of spots) {
    const px = cx + (u * cos - v * sin) * step;
    const py = cy + (u * sin + v * cos) * step;
    const r = size * (value === 1 ? 0.12 : 0.085);
    const pip = value === 1 ? hex('#E53935') : INK;
    c.fill(R.circle(px, py, r), radial(px - r * 0.3, py - r * 0.3, r * 1.3, [[0, lighten(pip, 0.25)], [1, darken(pip, 0.2)]]));
  }
}

// A glossy pawn: a ball on a flared body, with a white rim.
function pawn(c, cx, base, height, colour) {
  const w = height * 0.62;
  const head = R.circle(cx, base - height * 0.76, height * 0.22);
  const body = R.polygon([[cx - w * 0.16, base - height * 0.62], [cx + w * 0.16, base - height * 0.62], [cx + w * 0.5, base - height * 0.1], [cx - w * 0.5, base - height * 0.1]]);
  const foot = R.ellipse(cx, base - height * 0.1, w * 0.52, height * 0.1);
  const shape = R.blend(R.blend(head, body, height * 0.06), foot, height * 0.04);
  c.fill(R.ellipse(cx, base, w * 0.6, height * 0.07), [8, 6, 24, 1], { soft: height * 0.08, alpha: 0.5 });
  c.fill(R.grow(shape, height * 0.035), WHITE);
  c.fill(shape, radial(cx - w * 0.2, base - height * 0.8, height * 1.0, [[0, lighten(colour, 0.35)], [0.45, colour], [1, darken(colour, 0.45)]]));
  c.fill(R.ellipse(cx - height * 0.07, base - height * 0.83, height * 0.08, height * 0.05), [255, 255, 255, 0.75]);
  c.fill(R.ellipse(cx - w * 0.22, base - height * 0.3, height * 0.04, height * 0.13), [255, 255, 255, 0.3]);
}

function coin(c, cx, cy, r) {
  const disc = R.circle(cx, cy, r);
  softShadow(c, disc, r * 0.15, r * 0.3, 0.45);
  c.fill(R.offset(disc, 0, r * 0.14), GOLD_DARK);
  c.fill(disc, radial(cx - r * 0.4, cy - r * 0.4, r * 1.8, [[0, lighten(GOLD_LIGHT, 0.4)], [0.5, GOLD], [1, GOLD_DARK]]));
  c.fill(R.ring(R.circle(cx, cy, r * 0.78), r * 0.05), darken(GOLD_DARK, 0.1));
  const sign = centredText('₹', cx, cy - r * 0.42, r * 0.85, 0.7);
  c.fill(sign.shape, darken(GOLD_DARK, 0.25));
}

function trophy(c, cx, top, h) {
  const w = h * 0.62;
  const gold = goldPaint(top, top + h);
  const cupTop = top;
  const cup = R.union(R.roundRect(cx - w / 2, cupTop, w, h * 0.2, h * 0.03), R.intersect(R.ellipse(cx, cupTop + h * 0.12, w / 2, h * 0.45), R.roundRect(cx - w / 2, cupTop + h * 0.1, w, h * 0.48, 0)));
  const handles = R.union(
    R.ring(R.ellipse(cx - w * 0.5, cupTop + h * 0.2, w * 0.2, h * 0.14), h * 0.025),
    R.ring(R.ellipse(cx + w * 0.5, cupTop + h * 0.2, w * 0.2, h * 0.14), h * 0.025),
  );
  const stem = R.polygon([[cx - w * 0.07, top + h * 0.55], [cx + w * 0.07, top + h * 0.55], [cx + w * 0.13, top + h * 0.76], [cx - w * 0.13, top + h * 0.76]]);
  const plinth = R.union(R.roundRect(cx - w * 0.3, top + h * 0.74, w * 0.6, h * 0.08, h * 0.02), R.roundRect(cx - w * 0.4, top + h * 0.82, w * 0.8, h * 0.18, h * 0.03));
  const all = R.union(cup, handles, stem, plinth);
  softShadow(c, all, h * 0.04, h * 0.06, 0.5);
  c.fill(handles, darken(GOLD, 0.12));
  c.fill(R.union(stem, R.roundRect(cx - w * 0.3, top + h * 0.74, w * 0.6, h * 0.08, h * 0.02)), gold);
  c.fill(R.roundRect(cx - w * 0.4, top + h * 0.82, w * 0.8, h * 0.18, h * 0.03), linear(0, top + h * 0.82, 0, top + h, [[0, hex('#5B3A1A')], [1, hex('#3A2410')]]));
  c.fill(R.roundRect(cx - w * 0.25, top + h * 0.87, w * 0.5, h * 0.07, h * 0.015), gold);
  c.fill(cup, linear(cx - w / 2, 0, cx + w / 2, 0, [[0, GOLD_DARK], [0.3, lighten(GOLD_LIGHT, 0.4)], [0.55, GOLD], [1, darken(GOLD_DARK, 0.15)]]));
  c.fill(R.ellipse(cx, cupTop + h * 0.02, w * 0.48, h * 0.03), darken(GOLD_DARK, 0.2));
  c.fill(R.star(cx, top + h * 0.28, h * 0.11, h * 0.045), lighten(GOLD_LIGHT, 0.6));
  c.fill(R.ellipse(cx - w * 0.3, top + h * 0.22, w * 0.04, h * 0.1), [255, 255, 255, 0.45]);
}

function crown(c, cx, cy, w) {
  const h = w * 0.62;
  const x0 = cx - w / 2;
  const y0 = cy - h / 2;
  const pts = [[x0, y0 + h * 0.25], [x0 + w * 0.27, y0 + h * 0.55], [cx, y0], [x0 + w * 0.73, y0 + h * 0.55], [x0 + w, y0 + h * 0.25], [x0 + w * 0.88, y0 + h * 0.85], [x0 + w * 0.12, y0 + h * 0.85]];
  const body = R.grow(R.polygon(pts), w * 0.02);
  softShadow(c, body, h * 0.06, h * 0.1, 0.5);
  c.fill(body, goldPaint(y0, y0 + h));
  c.fill(R.roundRect(x0 + w * 0.1, y0 + h * 0.8, w * 0.8, h * 0.2, h * 0.06), linear(0, y0 + h * 0.8, 0, y0 + h, [[0, GOLD], [1, darken(GOLD_DARK, 0.15)]]));
  for (const [x, y] of [pts[0], pts[2], pts[4]]) c.fill(R.circle(x, y, w * 0.06), radial(x - w * 0.02, y - w * 0.02, w * 0.08, [[0, lighten(GOLD_LIGHT, 0.5)], [1, GOLD_DARK]]));
  const gems = [[cx, y0 + h * 0.9, PAWN.red], [cx - w * 0.24, y0 + h * 0.9, PAWN.blue], [cx + w * 0.24, y0 + h * 0.9, PAWN.green]];
  for (const [x, y, g] of gems) c.fill(R.rotate(R.roundRect(x - w * 0.04, y - w * 0.04, w * 0.08, w * 0.08, w * 0.015), x, y, Math.PI / 4), radial(x - w * 0.02, y - w * 0.02, w * 0.08, [[0, lighten(g, 0.5)], [1, darken(g, 0.2)]]));
}

function giftBox(c, cx, base, size) {
  const x = cx - size / 2;
  const y = base - size * 0.8;
  const box = R.roundRect(x, y + size * 0.22, size, size * 0.58, size * 0.06);
  const lid = R.roundRect(x - size * 0.05, y + size * 0.08, size * 1.1, size * 0.2, size * 0.05);
  softShadow(c, R.union(box, lid), size * 0.06, size * 0.1, 0.5);
  const red = PAWN.red;
  c.fill(box, linear(x, 0, x + size, 0, [[0, lighten(red, 0.1)], [1, darken(red, 0.3)]]));
  c.fill(lid, linear(0, y + size * 0.08, 0, y + size * 0.28, [[0, lighten(red, 0.25)], [1, darken(red, 0.1)]]));
  const gold = goldPaint(y, base);
  c.fill(R.roundRect(cx - size * 0.08, y + size * 0.08, size * 0.16, size * 0.72, size * 0.02), gold);
  const bow = R.union(R.rotate(R.ellipse(cx - size * 0.15, y + size * 0.02, size * 0.16, size * 0.08), cx - size * 0.15, y + size * 0.02, -0.5), R.rotate(R.ellipse(cx + size * 0.15, y + size * 0.02, size * 0.16, size * 0.08), cx + size * 0.15, y + size * 0.02, 0.5));
  c.fill(R.ring(bow, size * 0.025), gold);
  c.fill(R.circle(cx, y + size * 0.08, size * 0.06), GOLD_DARK);
}

// A corner of a board: a yard with its slots and the track beside it.
function boardCorner(c, x, y, size, colour) {
  const card = R.roundRect(x, y, size, size, size * 0.06);
  softShadow(c, card, size * 0.03, size * 0.06, 0.55);
  c.fill(card, linear(x, y, x + size, y + size, [[0, WHITE], [1, hex('#E8E6F4')]]));
  const cell = size / 8.4;
  const yard = R.roundRect(x + cell * 0.4, y + cell * 0.4, cell * 6, cell * 6, cell * 0.6);
  c.fill(yard, linear(0, y, 0, y + cell * 6.4, [[0, lighten(colour, 0.15)], [1, darken(colour, 0.15)]]));
  c.fill(R.roundRect(x + cell * 1.4, y + cell * 1.4, cell * 4, cell * 4, cell * 0.5), WHITE);
  const grid = [];
  for (let i = 0; i < 7; i++) {
    for (let j = 0; j < 2; j++) {
      const gx = x + cell * (6.6 + j * 0.9);
      const gy = y + cell * (0.4 + i * 0.9);
      if (gy + cell * 0.84 < y + size - cell * 0.3) grid.push([gx, gy, j === 0 && i >= 1]);
    }
  }
  for (const [gx, gy, home] of grid) c.fill(R.roundRect(gx, gy, cell * 0.82, cell * 0.82, cell * 0.12), home ? lighten(colour, 0.2) : hex('#D9D6EA'));
  for (let i = 0; i < 8; i++) {
    const gx = x + cell * (0.4 + i * 0.9);
    if (gx + cell * 0.84 < x + size - cell * 0.3) c.fill(R.roundRect(gx, y + cell * 6.6, cell * 0.82, cell * 0.82, cell * 0.12), i === 1 ? colour : hex('#D9D6EA'));
  }
  c.fill(R.star(x + cell * 7.01, y + cell * 7.01, cell * 0.34, cell * 0.15), hex('#7C6BD6'));
  for (const [u, v] of [[2.4, 2.4], [4.4, 2.4], [2.4, 4.4], [4.4, 4.4]]) {
    const sx = x + cell * u;
    const sy = y + cell * v;
    c.fill(R.circle(sx, sy, cell * 0.75), radial(sx, sy - cell * 0.3, cell, [[0, lighten(colour, 0.4)], [1, darken(colour, 0.1)]]));
  }
  return cell;
}

function pill(c, cx, cy, w, h, text) {
  const body = R.roundRect(cx - w / 2, cy - h / 2, w, h, h / 2);
  softShadow(c, body, h * 0.18, h * 0.25, 0.55);
  c.fill(R.offset(body, 0, 5), darken(GOLD_DARK, 0.25));
  c.fill(body, goldPaint(cy - h / 2, cy + h / 2));
  c.fill(R.roundRect(cx - w / 2 + h * 0.3, cy - h / 2 + 4, w - h * 0.6, h * 0.3, h * 0.15), [255, 255, 255, 0.28]);
  const t = centredText(text, cx, 0, h * 0.38, 0.75, w - h);
  c.fill(R.offset(t.shape, 0, cy - t.size / 2), INK);
}

// A headline in gold with a dark edge and a drop shadow.
function headline(c, text, cx, y, size, maxWidth) {
  const t = centredText(text, cx, y, size, 0.85, maxWidth);
  softShadow(c, R.grow(t.shape, size * 0.07), size * 0.08, size * 0.12, 0.7);
  c.fill(R.grow(t.shape, size * 0.06), hex('#1A1140'));
  c.fill(t.shape, goldPaint(y, y + t.size));
  return t.size;
}

function caption(c, text, cx, y, size, maxWidth, colour = WHITE) {
  const t = centredText(text, cx, y, size, 0.55, maxWidth);
  c.fill(R.offset(t.shape, 0, 2), [10, 8, 30, 1], { soft: 3, alpha: 0.6 });
  c.fill(t.shape, colour);
}

// ---- promotional pictures, 600 x 800 ----

const PROMO_W = 600;
const PROMO_H = 800;

function promoFrame(c, { title, line, action }) {
  headline(c, title, PROMO_W / 2, 500, 70, PROMO_W - 70);
  caption(c, line, PROMO_W / 2, 600, 26, PROMO_W - 80, [255, 255, 255, 0.92]);
  pill(c, PROMO_W / 2, 705, 300, 84, action);
}

const PROMOS = [
  {
    top: hex('#3A2375'),
    bottom: hex('#121A3A'),
    glow: [150, 110, 255, 0.45],
    seed: 11,
    title: 'Welcome bonus',
    line: '100% extra on your first deposit',
    action: 'Add cash',
    art(c) {
      sunburst(c, 300, 260, 420, 18, [255, 210, 110, 0.16]);
      coin(c, 120, 390, 44);
      coin(c, 470, 140, 34);
      coin(c, 495, 380, 52);
      die(c, 250, 255, 200, -0.22, 6);
      die(c, 430, 300, 110, 0.35, 5);
      sparkles(c, 101, 9, [40, 40, 560, 440], 7, 16);
    },
  },
  {
    top: hex('#4A1D6E'),
    bottom: hex('#151A3C'),
    glow: [240, 110, 200, 0.35],
    seed: 22,
    title: 'Refer & earn',
    line: '₹50 for every friend who plays',
    action: 'Invite now',
    art(c) {
      c.fill(R.circle(300, 270, 190), radial(300, 270, 190, [[0, [255, 255, 255, 0.16]], [1, [255, 255, 255, 0]]]));
      c.fill(R.ring(R.circle(300, 270, 170), 3), [255, 217, 102, 0.35]);
      pawn(c, 140, 420, 190, PAWN.blue);
      pawn(c, 460, 420, 190, PAWN.red);
      giftBox(c, 300, 400, 190);
      coin(c, 300, 120, 40);
      sparkles(c, 202, 10, [40, 50, 560, 430], 7, 15);
    },
  },
  {
    top: hex('#1F2B78'),
    bottom: hex('#0F1633'),
    glow: [90, 140, 255, 0.4],
    seed: 33,
    title: 'Mega tournament',
    line: 'New tables every few minutes',
    action: 'Join now',
    art(c) {
      sunburst(c, 300, 250, 430, 22, [255, 200, 80, 0.2]);
      c.fill(R.circle(300, 250, 170), radial(300, 250, 170, [[0, [255, 220, 120, 0.4]], [1, [255, 220, 120, 0]]]));
      trophy(c, 300, 80, 340);
      pawn(c, 110, 440, 130, PAWN.green);
      pawn(c, 490, 440, 130, PAWN.yellow);
      sparkles(c, 303, 12, [30, 40, 570, 450], 6, 16);
    },
  },
  {
    top: hex('#2A1B5C'),
    bottom: hex('#101B36'),
    glow: [100, 220, 170, 0.3],
    seed: 44,
    title: 'Weekend cash',
    line: 'Double prizes on Sat & Sun',
    action: 'Play now',
    art(c) {
      const x = 110;
      const y = 70;
      const cell = boardCorner(c, x, y, 380, PAWN.green);
      pawn(c, x + cell * 2.4, y + cell * 2.75, 78, PAWN.green);
      pawn(c, x + cell * 4.4, y + cell * 4.75, 78, PAWN.green);
      pawn(c, x + cell * 7.0, y + cell * 4.2, 70, PAWN.red);
      die(c, 470, 400, 120, 0.3, 4);
      coin(c, 80, 110, 40);
      coin(c, 70, 400, 44);
      sparkles(c, 404, 9, [30, 40, 570, 460], 6, 15);
    },
  },
];

function drawPromo(index) {
  const p = PROMOS[index];
  const c = new R.Canvas(PROMO_W, PROMO_H);
  background(c, p.top, p.bottom, p.glow, p.seed);
  p.art(c);
  promoFrame(c, p);
  return c;
}

// ---- leaderboard banners, 720 x 280, with rounded corners ----

const BANNER_W = 720;
const BANNER_H = 280;
const CARD = R.roundRect(0, 0, BANNER_W, BANNER_H, 28);

const BANNERS = {
  current: {
    top: hex('#3B2480'),
    bottom: hex('#131B40'),
    title: 'Referral league',
    line: "This month's top 10 win cash",
    emblem: (c) => {
      sunburst(c, 150, 140, 260, 16, [255, 210, 100, 0.2], CARD);
      trophy(c, 150, 40, 205);
    },
  },
  last: {
    top: hex('#5A2A6E'),
    bottom: hex('#171A42'),
    title: "Last month's champions",
    line: 'Congratulations to the winners',
    emblem: (c) => {
      sunburst(c, 150, 140, 260, 16, [255, 210, 100, 0.2], CARD);
      crown(c, 150, 130, 190);
    },
  },
};

function drawBanner(which) {
  const b = BANNERS[which];
  const c = new R.Canvas(BANNER_W, BANNER_H);
  const card = CARD;
  c.fill(card, linear(0, 0, BANNER_W, BANNER_H, [[0, b.top], [1, b.bottom]]));
  c.fill(R.circle(150, 140, 240), radial(150, 140, 240, [[0, [170, 120, 255, 0.35]], [1, [170, 120, 255, 0]]]), { clip: card });
  b.emblem(c);
  const tx = 285;
  const maxW = BANNER_W - tx - 36;
  const size = Math.min(52, (52 * maxW) / measure(b.title, 52, 0.85));
  const t = textShape(b.title, tx, 78, size, 0.85);
  softShadow(c, R.grow(t, size * 0.07), size * 0.08, size * 0.12, 0.7);
  c.fill(R.grow(t, size * 0.06), hex('#1A1140'));
  c.fill(t, goldPaint(78, 78 + size));
  c.fill(R.roundRect(tx, 100 + size, 120, 6, 3), GOLD);
  const lineSize = Math.min(26, (26 * maxW) / measure(b.line, 26, 0.55));
  c.fill(textShape(b.line, tx, 130 + size, lineSize, 0.55), [255, 255, 255, 0.92]);
  sparkles(c, which === 'current' ? 7 : 8, 6, [250, 20, 700, 260], 4, 9);
  c.fill(R.ring(R.roundRect(2, 2, BANNER_W - 4, BANNER_H - 4, 26), 2), [255, 217, 102, 0.8]);
  return c;
}

// ---- avatars, 128 x 128: round faces on coloured discs ----

const SKIN = ['#F5D0B0', '#E8B48C', '#C98E62', '#A36A43', '#7A4B2C', '#F1C6A0'].map((s) => hex(s));
const HAIR = ['#2B1B12', '#5A3520', '#151515', '#B8742E', '#7A4A2A', '#E0B050'].map((s) => hex(s));
const DISC = ['#7C5CFF', '#1E88E5', '#E53935', '#2E9E44', '#F59E0B', '#EC4899', '#14B8A6', '#6366F1', '#F97316', '#8B5CF6', '#0EA5E9', '#84CC16'].map((s) => hex(s));

function drawAvatar(index, size = 128) {
  const c = new R.Canvas(size, size);
  const k = size / 128;
  const m = size / 2;
  const disc = R.circle(m, m, m - 1);
  const base = DISC[index % DISC.length];
  c.fill(disc, radial(m - 22 * k, m - 26 * k, 110 * k, [[0, lighten(base, 0.35)], [0.6, base], [1, darken(base, 0.35)]]));
  const round = Math.floor(index / 6); // the second six differ from the first in skin and hair
  const skin = SKIN[(index + 2 * round) % SKIN.length];
  const hair = HAIR[(index * 5 + 1 + 3 * round) % HAIR.length];
  const style = index % 6;
  const shirt = mix(DISC[(index + 6) % DISC.length], [255, 255, 255, 1], 0.15);
  const clip = { clip: disc };
  // shoulders
  c.fill(R.ellipse(m, 126 * k, 44 * k, 30 * k), linear(0, 96 * k, 0, 128 * k, [[0, shirt], [1, darken(shirt, 0.3)]]), clip);
  c.fill(R.roundRect(m - 9 * k, 76 * k, 18 * k, 22 * k, 6 * k), darken(skin, 0.15), clip);
  const faceY = 58 * k;
  const face = R.ellipse(m, faceY, 27 * k, 30 * k);
  // hair behind the face
  if (style === 1) c.fill(R.roundRect(m - 33 * k, 34 * k, 66 * k, 66 * k, 28 * k), hair, clip);
  if (style === 4) c.fill(R.circle(m, 24 * k, 13 * k), hair);
  if (style === 5) for (let i = 0; i < 7; i++) c.fill(R.circle(m + Math.cos(Math.PI + (i * Math.PI) / 6) * 28 * k, faceY - 6 * k + Math.sin(Math.PI + (i * Math.PI) / 6) * 28 * k, 11 * k), hair);
  // ears and face
  c.fill(R.circle(m - 27 * k, faceY + 2 * k, 6 * k), darken(skin, 0.08));
  c.fill(R.circle(m + 27 * k, faceY + 2 * k, 6 * k), darken(skin, 0.08));
  c.fill(face, radial(m - 8 * k, faceY - 12 * k, 44 * k, [[0, lighten(skin, 0.18)], [1, darken(skin, 0.12)]]));
  // hair on top
  const fringe = R.intersect(R.ellipse(m, faceY - 8 * k, 30 * k, 26 * k), R.roundRect(m - 40 * k, 0, 80 * k, faceY - 14 * k, 0));
  if (style === 0) c.fill(fringe, hair);
  if (style === 1 || style === 4) c.fill(R.intersect(R.ellipse(m, faceY - 6 * k, 29 * k, 26 * k), R.roundRect(m - 40 * k, 0, 80 * k, faceY - 16 * k, 0)), hair);
  if (style === 2) {
    c.fill(fringe, hair);
    for (let i = 0; i < 5; i++) c.fill(R.polygon([[m - 26 * k + i * 13 * k, 40 * k], [m - 20 * k + i * 13 * k, 22 * k], [m - 12 * k + i * 13 * k, 40 * k]]), hair);
  }
  if (style === 3) {
    c.fill(R.rotate(R.ellipse(m - 6 * k, faceY - 22 * k, 26 * k, 11 * k), m - 6 * k, faceY - 22 * k, -0.25), hair);
    c.fill(R.roundRect(m - 28 * k, faceY - 6 * k, 56 * k, 16 * k, 8 * k), hair, { clip: R.subtract(R.grow(face, 1), R.ellipse(m, faceY + 6 * k, 24 * k, 20 * k)) });
  }
  if (style === 5) c.fill(R.intersect(R.ellipse(m, faceY - 10 * k, 28 * k, 22 * k), R.roundRect(m - 40 * k, 0, 80 * k, faceY - 18 * k, 0)), hair);
  // eyes, cheeks, smile
  const eye = darken(hair, 0.3);
  for (const s of [-1, 1]) {
    const ex = m + s * 10 * k;
    const ey = faceY + 2 * k;
    if (index % 4 === 3) c.fill(R.polyline([[ex - 4 * k, ey + 1 * k], [ex, ey - 2 * k], [ex + 4 * k, ey + 1 * k]], 1.6 * k), eye);
    else {
      c.fill(R.ellipse(ex, ey, 3.6 * k, 4.4 * k), eye);
      c.fill(R.circle(ex + 1.2 * k, ey - 1.6 * k, 1.3 * k), [255, 255, 255, 0.9]);
    }
    c.fill(R.circle(m + s * 17 * k, faceY + 11 * k, 5 * k), [240, 110, 110, 0.35], { soft: 3 * k });
  }
  if (index % 3 === 0) {
    const mouth = R.intersect(R.circle(m, faceY + 10 * k, 10 * k), R.roundRect(m - 12 * k, faceY + 10 * k, 24 * k, 12 * k, 0));
    c.fill(mouth, hex('#8B2E3C'));
    c.fill(R.intersect(mouth, R.ellipse(m, faceY + 19 * k, 6 * k, 3 * k)), hex('#F08A8A'));
  } else c.fill(R.polyline(R_arc(m, faceY + 9 * k, 9 * k, 7 * k, 25, 155), 1.8 * k), hex('#8B2E3C'));
  if (index % 5 === 2) {
    for (const s of [-1, 1]) c.fill(R.ring(R.roundRect(m + s * 10 * k - 7 * k, faceY - 4 * k, 14 * k, 12 * k, 4 * k), 1.3 * k), hex('#1F2937'));
    c.fill(R.capsule(m - 3 * k, faceY + 1 * k, m + 3 * k, faceY + 1 * k, 1.2 * k), hex('#1F2937'));
  }
  // a soft light rim and gloss on the disc
  c.fill(R.ring(R.circle(m, m, m - 2.5 * k), 1.5 * k), [255, 255, 255, 0.35]);
  return c;
}

function R_arc(cx, cy, rx, ry, from, to) {
  const pts = [];
  for (let i = 0; i <= 12; i++) {
    const a = ((from + ((to - from) * i) / 12) * Math.PI) / 180;
    pts.push([cx + Math.cos(a) * rx, cy + Math.sin(a) * ry]);
  }
  return pts;
}

const png = (c) => encodeRgba(c.width, c.height, c.bytes());

const PROMO_COUNT = PROMOS.length;
const promoPng = (index) => png(drawPromo(index));
const bannerPng = (which) => png(drawBanner(which));
const avatarPng = (index) => png(drawAvatar(index));

module.exports = { PROMO_COUNT, PROMO_W, PROMO_H, BANNER_W, BANNER_H, promoPng, bannerPng, avatarPng };
