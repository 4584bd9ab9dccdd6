'use strict';
// Seeded pseudo-random numbers (mulberry32): the same seed gives the same dice and ids.

function mulberry32(seed) {
  let a = seed >>> 0;
  return function next() {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Mixes a base seed with a label so every match gets its own reproducible stream.
function deriveSeed(base, label) {
  let h = (base >>> 0) ^ 0x9e3779b9;
  const s = String(label);
  for (let i = 0; i < s.length; i++) {
    h = Math.imul(h ^ s.charCodeAt(i), 0x01000193) >>> 0;
  }
  return h >>> 0;
}

class Rng {
  constructor(seed) {
    this.seed = seed >>> 0;
    this.next = mulberry32(this.seed);
  }
  int(min, max) {
    return min + Math.floor(this.next() * (max - min + 1));
  }
  die() {
    return this.int(1, 6);
  }
  pick(list) {
    return list[Math.floor(this.next() * list.length)];
  }
  child(label) {
    return new Rng(deriveSeed(this.seed, label));
  }
}

module.exports = { Rng, deriveSeed };
