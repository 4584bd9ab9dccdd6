'use strict';
// A rounded stroke font for the sample pictures: capitals, digits and a little punctuation,
// drawn on a grid 6 units tall. Each glyph is a list of polylines; strokes have round ends,
// so text renders smooth at any size.
const { strokes } = require('./raster');

// Points along an ellipse arc; angles in degrees, 0 at the right, 90 at the bottom.
function arc(cx, cy, rx, ry, from, to, steps = 0) {
  const n = steps || Math.max(4, Math.ceil(Math.abs(to - from) / 15));
  const pts = [];
  for (let i = 0; i <= n; i++) {
    const a = ((from + ((to - from) * i) / n) * Math.PI) / 180;
    pts.push([cx + Math.cos(a) * rx, cy + Math.sin(a) * ry]);
  }
  return pts;
}

const dot = (x, y) => [[x, y]];

// name -> { w: advance width in units, s: strokes }
const GLYPHS = {
  A: { w: 4.4, s: [[[0, 6], [2.2, 0], [4.4, 6]], [[0.8, 4], [3.6, 4]]] },
  B: { w: 4, s: [[[0, 3], [0, 0], [2.3, 0], ...arc(2.3, 1.5, 1.5, 1.5, -90, 90), [0, 3]], [[0, 3], [0, 6], [2.5, 6], ...arc(2.5, 4.5, 1.5, 1.5, 90, -90), [0, 3]]] },
  C: { w: 4, s: [arc(2.1, 3, 2.1, 3, -40, -320)] },
  D: { w: 4.2, s: [[[0, 6], [0, 0], [1.4, 0], ...arc(1.4, 3, 2.8, 3, -90, 90), [0, 6]]] },
  E: { w: 3.6, s: [[[3.6, 0], [0, 0], [0, 6], [3.6, 6]], [[0, 3], [3, 3]]] },
  F: { w: 3.6, s: [[[3.6, 0], [0, 0], [0, 6]], [[0, 3], [3, 3]]] },
  G: { w: 4.2, s: [[...arc(2.1, 3, 2.1, 3, -40, -360), [2.4, 3]]] },
  H: { w: 4, s: [[[0, 0], [0, 6]], [[4, 0], [4, 6]], [[0, 3], [4, 3]]] },
  I: { w: 0, s: [[[0, 0], [0, 6]]] },
  J: { w: 3.4, s: [[[3.4, 0], ...arc(1.7, 4.3, 1.7, 1.7, 0, 180)]] },
  K: { w: 4, s: [[[0, 0], [0, 6]], [[4, 0], [0, 3.8]], [[1.5, 2.4], [4, 6]]] },
  L: { w: 3.5, s: [[[0, 0], [0, 6], [3.5, 6]]] },
  M: { w: 5, s: [[[0, 6], [0, 0], [2.5, 4], [5, 0], [5, 6]]] },
  N: { w: 4, s: [[[0, 6], [0, 0], [4, 6], [4, 0]]] },
  O: { w: 4.6, s: [arc(2.3, 3, 2.3, 3, 0, 360, 28)] },
  P: { w: 3.9, s: [[[0, 6], [0, 0], [2.3, 0], ...arc(2.3, 1.65, 1.6, 1.65, -90, 90), [0, 3.3]]] },
  Q: { w: 4.6, s: [arc(2.3, 3, 2.3, 3, 0, 360, 28), [[2.9, 4.3], [4.6, 6.2]]] },
  R: { w: 4, s: [[[0, 6], [0, 0], [2.3, 0], ...arc(2.3, 1.65, 1.6, 1.65, -90, 90), [0, 3.3]], [[2, 3.3], [4, 6]]] },
  S: { w: 3.8, s: [[...arc(1.9, 1.5, 1.8, 1.5, -20, -270), ...arc(1.9, 4.5, 1.9, 1.5, -90, 160)]] },
  T: { w: 4, s: [[[0, 0], [4, 0]], [[2, 0], [2, 6]]] },
  U: { w: 4, s: [[[0, 0], ...arc(2, 4, 2, 2, 180, 0), [4, 0]]] },
  V: { w: 4.2, s: [[[0, 0], [2.1, 6], [4.2, 0]]] },
  W: { w: 5.6, s: [[[0, 0], [1.3, 6], [2.8, 1.6], [4.3, 6], [5.6, 0]]] },
  X: { w: 4, s: [[[0, 0], [4, 6]], [[4, 0], [0, 6]]] },
  Y: { w: 4.2, s: [[[0, 0], [2.1, 3.2], [4.2, 0]], [[2.1, 3.2], [2.1, 6]]] },
  Z: { w: 3.8, s: [[[0, 0], [3.8, 0], [0, 6], [3.8, 6]]] },
  0: { w: 3.8, s: [arc(1.9, 3, 1.9, 3, 0, 360, 28)] },
  1: { w: 2.2, s: [[[0, 1.3], [1.6, 0], [1.6, 6]]] },
  2: { w: 3.8, s: [[...arc(1.9, 1.9, 1.9, 1.9, 195, 380), [0, 6], [3.8, 6]]] },
  3: { w: 3.8, s: [[...arc(1.9, 1.6, 1.7, 1.6, 200, 450), ...arc(1.9, 4.4, 1.9, 1.6, -90, 160)]] },
  4: { w: 4, s: [[[3, 6], [3, 0], [0, 4.3], [4, 4.3]]] },
  5: { w: 3.8, s: [[[3.6, 0], [0.5, 0], [0.2, 2.8], ...arc(1.9, 4.1, 1.9, 1.9, -140, 155)]] },
  6: { w: 3.8, s: [arc(1.9, 4.1, 1.9, 1.9, 0, 360, 30), [[0.1, 3.6], [2.6, 0]]] },
  7: { w: 3.8, s: [[[0, 0], [3.8, 0], [1.4, 6]]] },
  8: { w: 3.8, s: [arc(1.9, 1.5, 1.6, 1.5, 0, 360, 28), arc(1.9, 4.5, 1.9, 1.5, 0, 360, 28)] },
  9: { w: 3.8, s: [arc(1.9, 1.9, 1.9, 1.9, 0, 360, 30), [[3.7, 2.4], [1.2, 6]]] },
  ' ': { w: 1.6, s: [] },
  '!': { w: 0, s: [[[0, 0], [0, 4]], dot(0, 6)] },
  '.': { w: 0, s: [dot(0, 6)] },
  ',': { w: 0.4, s: [[[0.4, 5.8], [0, 7]]] },
  ':': { w: 0, s: [dot(0, 2), dot(0, 6)] },
  "'": { w: 0, s: [[[0, 0], [0, 1.6]]] },
  '-': { w: 2.4, s: [[[0, 3.3], [2.4, 3.3]]] },
  '+': { w: 3.2, s: [[[0, 3], [3.2, 3]], [[1.6, 1.4], [1.6, 4.6]]] },
  '/': { w: 3, s: [[[0, 6.4], [3, -0.4]]] },
  '%': { w: 4.4, s: [[[0.2, 6], [4.2, 0]], arc(0.9, 1.1, 0.9, 1.1, 0, 360, 16), arc(3.5, 4.9, 0.9, 1.1, 0, 360, 16)] },
  '&': { w: 4.4, s: [[[4.4, 6], [1, 2.3], ...arc(1.8, 1.2, 1.1, 1.2, 150, -30), [0.2, 4.2], ...arc(1.7, 4.6, 1.5, 1.4, 200, 90), [3, 6], [4.4, 3.6]]] },
  '₹': { w: 3.8, s: [[[0, 0], [3.8, 0]], [[0, 1.7], [3.8, 1.7]], [[0, 0], [1.4, 0], ...arc(1.4, 1.7, 1.7, 1.7, -90, 90), [0, 3.4], [3.2, 6]]] },
};

const SPACING = 1.5; // units between glyphs, beside the strokes' width

// weight: the stroke's half-width in units (0.5 regular, 0.7 bold)
function measure(text, size, weight = 0.6) {
  const s = size / 6;
  let w = 0;
  for (const ch of text.toUpperCase()) {
    const g = GLYPHS[ch] || GLYPHS[' '];
    w += (g.w + 2 * weight + SPACING) * s;
  }
  return text.length ? w - SPACING * s : 0;
}

// The text as one shape; (x, y) is the top left of the capitals.
function textShape(text, x, y, size, weight = 0.6) {
  const s = size / 6;
  const r = weight * s;
  const lines = [];
  let pen = x + r;
  for (const ch of text.toUpperCase()) {
    const g = GLYPHS[ch] || GLYPHS[' '];
    for (const pts of g.s) lines.push(pts.map(([u, v]) => [pen + u * s, y + v * s]));
    pen += (g.w + 2 * weight + SPACING) * s;
  }
  return strokes(lines, r);
}

// Centred on cx, shrunk to fit maxWidth.
function centredText(text, cx, y, size, weight = 0.6, maxWidth = Infinity) {
  let w = measure(text, size, weight);
  if (w > maxWidth) {
    size *= maxWidth / w;
    w = maxWidth;
  }
  return { shape: textShape(text, cx - w / 2, y, size, weight), size, width: w };
}

module.exports = { GLYPHS, measure, textShape, centredText };
