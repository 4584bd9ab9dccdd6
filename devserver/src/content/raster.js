'use strict';
// A small anti-aliased rasteriser for the sample pictures. Shapes are signed distance
// functions (negative inside, in pixels) with a bounding box; coverage comes from the
// distance, so every edge is smooth without supersampling.

const clamp01 = (v) => (v < 0 ? 0 : v > 1 ? 1 : v);

function hex(s, a = 1) {
  const n = parseInt(s.replace('#', ''), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255, a];
}

function mix(a, b, t) {
  return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t];
}

function lighten(c, t) {
  return mix(c, [255, 255, 255, c[3]], t);
}

function darken(c, t) {
  return mix(c, [0, 0, 0, c[3]], t);
}

// stops: [[t, colour], ...] with t rising from 0 to 1
function sample(stops, t) {
  if (t <= stops[0][0]) return stops[0][1];
  for (let i = 1; i < stops.length; i++) {
    const [t1, c1] = stops[i];
    if (t <= t1) {
      const [t0, c0] = stops[i - 1];
      return mix(c0, c1, t1 === t0 ? 1 : (t - t0) / (t1 - t0));
    }
  }
  return stops[stops.length - 1][1];
}

// Paints: (x, y) -> [r, g, b, a] with r, g, b in 0..255 and a in 0..1. Gradients read a
// table of 1024 steps, finer than the 8-bit output can show.
function table(stops) {
  const lut = [];
  for (let i = 0; i < 1024; i++) lut.push(sample(stops, i / 1023));
  return (t) => lut[t <= 0 ? 0 : t >= 1 ? 1023 : Math.round(t * 1023)];
}

function linear(x0, y0, x1, y1, stops) {
  const dx = x1 - x0;
  const dy = y1 - y0;
  const len2 = dx * dx + dy * dy || 1;
  const at = table(stops);
  return (x, y) => at(((x - x0) * dx + (y - y0) * dy) / len2);
}

function radial(cx, cy, r, stops) {
  const at = table(stops);
  return (x, y) => at(Math.hypot(x - cx, y - cy) / r);
}

// ---- shapes ----

const box = (x0, y0, x1, y1) => [x0, y0, x1, y1];

function circle(cx, cy, r) {
  return { sdf: (x, y) => Math.hypot(x - cx, y - cy) - r, box: box(cx - r, cy - r, cx + r, cy + r) };
}

// Not an exact distance, but close enough near the edge for coverage.
function ellipse(cx, cy, rx, ry) {
  const m = Math.min(rx, ry);
  return {
    sdf: (x, y) => {
      const u = (x - cx) / rx;
      const v = (y - cy) / ry;
      const k = Math.hypot(u, v);
      if (k === 0) return -m;
      const g = Math.hypot(u / rx, v / ry);
      return (k * (k - 1)) / (g || 1e-9);
    },
    box: box(cx - rx, cy - ry, cx + rx, cy + ry),
  };
}

function roundRect(x, y, w, h, r) {
  const hx = w / 2;
  const hy = h / 2;
  const cx = x + hx;
  const cy = y + hy;
  r = Math.min(r, hx, hy);
  return {
    sdf: (px, py) => {
      const qx = Math.abs(px - cx) - hx + r;
      const qy = Math.abs(py - cy) - hy + r;
      return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
    },
    box: box(x, y, x + w, y + h),
  };
}

function segmentDistance(px, py, ax, ay, bx, by) {
  const dx = bx - ax;
  const dy = by - ay;
  const len2 = dx * dx + dy * dy;
  const t = len2 === 0 ? 0 : clamp01(((px - ax) * dx + (py - ay) * dy) / len2);
  return Math.hypot(px - ax - dx * t, py - ay - dy * t);
}

function capsule(ax, ay, bx, by, r) {
  return {
    sdf: (x, y) => segmentDistance(x, y, ax, ay, bx, by) - r,
    box: box(Math.min(ax, bx) - r, Math.min(ay, by) - r, Math.max(ax, bx) + r, Math.max(ay, by) + r),
  };
}

// Stroked open polylines [[x, y], ...] of half-width r, as one shape. Segments are bucketed
// in a grid so a point only measures the segments near it.
function strokes(lines, r) {
  const seg = [];
  for (const pts of lines) {
    if (pts.length === 1) seg.push(pts[0][0], pts[0][1], pts[0][0], pts[0][1]);
    for (let i = 1; i < pts.length; i++) seg.push(pts[i - 1][0], pts[i - 1][1], pts[i][0], pts[i][1]);
  }
  const n = seg.length / 4;
  const s = Float64Array.from(seg);
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (let i = 0; i < s.length; i += 2) {
    x0 = Math.min(x0, s[i]);
    x1 = Math.max(x1, s[i]);
    y0 = Math.min(y0, s[i + 1]);
    y1 = Math.max(y1, s[i + 1]);
  }
  const G = 8;
  const cols = Math.max(1, Math.ceil((x1 - x0) / G) + 1);
  const rows = Math.max(1, Math.ceil((y1 - y0) / G) + 1);
  const cells = Array.from({ length: cols * rows }, () => []);
  for (let k = 0; k < n; k++) {
    const o = k * 4;
    const c0 = Math.floor((Math.min(s[o], s[o + 2]) - x0) / G);
    const c1 = Math.floor((Math.max(s[o], s[o + 2]) - x0) / G);
    const r0 = Math.floor((Math.min(s[o + 1], s[o + 3]) - y0) / G);
    const r1 = Math.floor((Math.max(s[o + 1], s[o + 3]) - y0) / G);
    for (let rr = r0; rr <= r1; rr++) for (let cc = c0; cc <= c1; cc++) cells[rr * cols + cc].push(o);
  }
  const near = (x, y, cc, rr, k) => {
    let d = Infinity;
    for (let j = Math.max(0, rr - k); j <= Math.min(rows - 1, rr + k); j++)
      for (let i = Math.max(0, cc - k); i <= Math.min(cols - 1, cc + k); i++)
        for (const o of cells[j * cols + i]) {
          const e = segmentDistance(x, y, s[o], s[o + 1], s[o + 2], s[o + 3]);
          if (e < d) d = e;
        }
    return d;
  };
  return {
    sdf: (x, y) => {
      const cc = Math.floor((x - x0) / G);
      const rr = Math.floor((y - y0) / G);
      // a segment outside k cells around the point's cell is at least k cells away
      for (const k of [1, 3, 8]) {
        if (cc < -k || cc > cols + k - 1 || rr < -k || rr > rows + k - 1) continue;
        const d = near(x, y, cc, rr, k);
        if (d <= k * G) return d - r;
      }
      let d = Infinity;
      for (let o = 0; o < s.length; o += 4) d = Math.min(d, segmentDistance(x, y, s[o], s[o + 1], s[o + 2], s[o + 3]));
      return d - r;
    },
    box: box(x0 - r, y0 - r, x1 + r, y1 + r),
  };
}

function polyline(points, r) {
  return strokes([points], r);
}

// A filled closed polygon.
function polygon(points) {
  const n = points.length;
  const outline = polyline([...points, points[0]], 0);
  return {
    sdf: (x, y) => {
      let inside = false;
      for (let i = 0, j = n - 1; i < n; j = i++) {
        const [xi, yi] = points[i];
        const [xj, yj] = points[j];
        if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
      }
      const d = outline.sdf(x, y);
      return inside ? -d : d;
    },
    box: outline.box,
  };
}

// A regular star with `spikes` points, the first pointing up.
function star(cx, cy, outer, inner, spikes = 5, turn = 0) {
  const pts = [];
  for (let i = 0; i < spikes * 2; i++) {
    const a = -Math.PI / 2 + turn + (i * Math.PI) / spikes;
    const r = i % 2 === 0 ? outer : inner;
    pts.push([cx + Math.cos(a) * r, cy + Math.sin(a) * r]);
  }
  return polygon(pts);
}

// Rays from a centre out to radius r: `rays` wedges, each half of its turn.
function rays(cx, cy, r, count, turn = 0) {
  const period = (2 * Math.PI) / count;
  return {
    sdf: (x, y) => {
      const dx = x - cx;
      const dy = y - cy;
      const rho = Math.hypot(dx, dy);
      let u = (Math.atan2(dy, dx) - turn) % period;
      if (u < 0) u += period;
      const a = Math.abs(u - period / 2) - period / 4; // angular distance to the nearest ray's sides
      return Math.max(rho * Math.sin(Math.max(-Math.PI / 2, Math.min(Math.PI / 2, a))), rho - r);
    },
    box: box(cx - r, cy - r, cx + r, cy + r),
  };
}

// The union of shapes. A child whose box lies farther than the best distance so far cannot be
// nearer, so most children are skipped for most points.
function union(...shapes) {
  const list = shapes.flat();
  const b = box(Infinity, Infinity, -Infinity, -Infinity);
  for (const s of list) {
    b[0] = Math.min(b[0], s.box[0]);
    b[1] = Math.min(b[1], s.box[1]);
    b[2] = Math.max(b[2], s.box[2]);
    b[3] = Math.max(b[3], s.box[3]);
  }
  return {
    sdf: (x, y) => {
      let d = Infinity;
      for (const s of list) {
        const [x0, y0, x1, y1] = s.box;
        const ox = x < x0 ? x0 - x : x > x1 ? x - x1 : 0;
        const oy = y < y0 ? y0 - y : y > y1 ? y - y1 : 0;
        if ((ox > 0 || oy > 0) && ox * ox + oy * oy >= d * d) continue;
        const e = s.sdf(x, y);
        if (e < d) d = e;
      }
      return d;
    },
    box: b,
  };
}

// A smooth union, for organic joins (a pawn's head on its body).
function blend(a, b, k) {
  return {
    sdf: (x, y) => {
      const da = a.sdf(x, y);
      const db = b.sdf(x, y);
      const h = clamp01(0.5 + (0.5 * (db - da)) / k);
      return db + (da - db) * h - k * h * (1 - h);
    },
    box: box(Math.min(a.box[0], b.box[0]), Math.min(a.box[1], b.box[1]), Math.max(a.box[2], b.box[2]), Math.max(a.box[3], b.box[3])),
  };
}

function subtract(a, b) {
  return { sdf: (x, y) => Math.max(a.sdf(x, y), -b.sdf(x, y)), box: a.box };
}

function intersect(a, b) {
  return {
    sdf: (x, y) => Math.max(a.sdf(x, y), b.sdf(x, y)),
    box: box(Math.max(a.box[0], b.box[0]), Math.max(a.box[1], b.box[1]), Math.min(a.box[2], b.box[2]), Math.min(a.box[3], b.box[3])),
  };
}

function grow(s, r) {
  return { sdf: (x, y) => s.sdf(x, y) - r, box: box(s.box[0] - r, s.box[1] - r, s.box[2] + r, s.box[3] + r) };
}

// The outline band of a shape, half-width r around its edge.
function ring(s, r) {
  return { sdf: (x, y) => Math.abs(s.sdf(x, y)) - r, box: grow(s, r).box };
}

function offset(s, dx, dy) {
  return { sdf: (x, y) => s.sdf(x - dx, y - dy), box: box(s.box[0] + dx, s.box[1] + dy, s.box[2] + dx, s.box[3] + dy) };
}

function rotate(s, cx, cy, angle) {
  const c = Math.cos(angle);
  const n = Math.sin(angle);
  const [x0, y0, x1, y1] = s.box;
  const corners = [
    [x0, y0],
    [x1, y0],
    [x0, y1],
    [x1, y1],
  ].map(([x, y]) => [cx + (x - cx) * c - (y - cy) * n, cy + (x - cx) * n + (y - cy) * c]);
  const xs = corners.map((p) => p[0]);
  const ys = corners.map((p) => p[1]);
  return {
    sdf: (x, y) => s.sdf(cx + (x - cx) * c + (y - cy) * n, cy - (x - cx) * n + (y - cy) * c),
    box: box(Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)),
  };
}

const TILE = 8;

// ---- the canvas: premultiplied RGBA floats, source-over compositing ----

class Canvas {
  constructor(width, height) {
    this.width = width;
    this.height = height;
    this.px = new Float32Array(width * height * 4);
  }

  // paint: a colour [r, g, b, a] or a function (x, y) -> colour. soft widens the edge
  // (shadows and glows); alpha scales the whole fill.
  fill(shape, paint, { soft = 1, alpha = 1, clip = null } = {}) {
    const x0 = Math.max(0, Math.floor(shape.box[0] - soft));
    const y0 = Math.max(0, Math.floor(shape.box[1] - soft));
    const x1 = Math.min(this.width, Math.ceil(shape.box[2] + soft));
    const y1 = Math.min(this.height, Math.ceil(shape.box[3] + soft));
    // Tiles first: the distance at a tile's centre bounds every pixel in it, so whole tiles
    // are skipped or filled without a distance per pixel. The margin covers the ellipse's
    // approximate distance.
    const reach = (TILE * Math.SQRT1_2 + soft) * 1.25 + 1;
    for (let ty = y0; ty < y1; ty += TILE) {
      const ty1 = Math.min(ty + TILE, y1);
      for (let tx = x0; tx < x1; tx += TILE) {
        const tx1 = Math.min(tx + TILE, x1);
        const mx = (tx + tx1) / 2;
        const my = (ty + ty1) / 2;
        const d = shape.sdf(mx, my);
        if (d > reach) continue;
        let cd = -Infinity;
        if (clip) {
          cd = clip.sdf(mx, my);
          if (cd > reach) continue;
        }
        this.fillTile(shape, paint, soft, alpha, clip, tx, ty, tx1, ty1, d < -reach, cd < -reach);
      }
    }
  }

  fillTile(shape, paint, soft, alpha, clip, x0, y0, x1, y1, solid, unclipped) {
    const fixed = typeof paint === 'function' ? null : paint;
    const px = this.px;
    for (let y = y0; y < y1; y++) {
      const cy = y + 0.5;
      for (let x = x0; x < x1; x++) {
        const cx = x + 0.5;
        let cov = solid ? 1 : clamp01(0.5 - shape.sdf(cx, cy) / soft);
        if (cov === 0) continue;
        if (clip && !unclipped) cov *= clamp01(0.5 - clip.sdf(cx, cy));
        if (cov === 0) continue;
        const c = fixed || paint(cx, cy);
        const a = cov * alpha * c[3];
        if (a <= 0) continue;
        const i = (y * this.width + x) * 4;
        const k = 1 - a;
        px[i] = (c[0] / 255) * a + px[i] * k;
        px[i + 1] = (c[1] / 255) * a + px[i + 1] * k;
        px[i + 2] = (c[2] / 255) * a + px[i + 2] * k;
        px[i + 3] = a + px[i + 3] * k;
      }
    }
  }

  // Whole-canvas paint, e.g. a background gradient.
  flood(paint) {
    this.fill({ sdf: () => -1e9, box: [0, 0, this.width, this.height] }, paint);
  }

  // Straight-alpha 8-bit RGBA.
  bytes() {
    const out = new Uint8Array(this.width * this.height * 4);
    const px = this.px;
    for (let i = 0; i < out.length; i += 4) {
      const a = px[i + 3];
      if (a <= 0) continue;
      const u = a >= 1 ? 1 : 1 / a;
      out[i] = Math.round(clamp01(px[i] * u) * 255);
      out[i + 1] = Math.round(clamp01(px[i + 1] * u) * 255);
      out[i + 2] = Math.round(clamp01(px[i + 2] * u) * 255);
      out[i + 3] = Math.round(clamp01(a) * 255);
    }
    return out;
  }
}

module.exports = {
  Canvas,
  hex,
  mix,
  lighten,
  darken,
  linear,
  radial,
  circle,
  ellipse,
  roundRect,
  capsule,
  strokes,
  polyline,
  polygon,
  star,
  rays,
  union,
  blend,
  subtract,
  intersect,
  grow,
  ring,
  offset,
  rotate,
};
