'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const rules = require('../src/engine/rules');
const { chooseMove } = require('../src/engine/bot');

// seats given as { seatIndex: [distances] }; every listed seat is active unless marked.
function board(layout, inactive = []) {
  return Object.entries(layout).map(([i, tokens]) => ({ seatIndex: Number(i), tokens: tokens.slice(), active: !inactive.includes(Number(i)) }));
}

test('legal moves for a roll', () => {
  const cases = [
    { tokens: [0, 0, 0, 0], roll: 6, moves: [0, 1, 2, 3], why: 'a six leaves the yard' },
    { tokens: [0, 0, 0, 0], roll: 5, moves: [], why: 'only a six leaves the yard' },
    { tokens: [55, 0, 0, 0], roll: 2, moves: [0], why: 'exact fit into home' },
    { tokens: [55, 0, 0, 0], roll: 3, moves: [], why: 'overshooting home is not allowed' },
    { tokens: [57, 12, 0, 0], roll: 4, moves: [1], why: 'a pawn at home never moves' },
    { tokens: [51, 52, 56, 1], roll: 1, moves: [0, 1, 2, 3], why: 'ring to home column and home column to home' },
    { tokens: [57, 57, 57, 57], roll: 6, moves: [], why: 'all home' },
  ];
  for (const c of cases) assert.deepEqual(rules.legalMoves(c.tokens, c.roll), c.moves, c.why);
  assert.equal(rules.targetDistance(0, 6), 1, 'leaving the yard lands on the first square');
});

test('ring squares, starts 13 apart, safe starts and stars', () => {
  const cases = [
    { seat: 0, d: 1, square: 0, safe: true },
    { seat: 1, d: 1, square: 13, safe: true },
    { seat: 2, d: 1, square: 26, safe: true },
    { seat: 3, d: 1, square: 39, safe: true },
    { seat: 0, d: 9, square: 8, safe: true },
    { seat: 3, d: 9, square: 47, safe: true },
    { seat: 3, d: 14, square: 0, safe: true },
    { seat: 0, d: 5, square: 4, safe: false },
    { seat: 1, d: 51, square: 11, safe: false },
    { seat: 0, d: 52, square: -1 },
    { seat: 2, d: 0, square: -1 },
  ];
  for (const c of cases) {
    const sq = rules.ringSquare(c.seat, c.d);
    assert.equal(sq, c.square, `seat ${c.seat} distance ${c.d}`);
    if (sq >= 0) assert.equal(rules.isSafeSquare(sq), c.safe, `square ${sq} safety`);
  }
});

test('moves: captures, blocks, safe squares and extra turns', () => {
  // Seat 1 starts at square 13: its distance d stands on square (12 + d) % 52.
  const cases = [
    { why: 'lone pawn on a plain square is captured', seats: { 0: [3, 0, 0, 0], 1: [44, 0, 0, 0] }, mover: [0, 0, 2],
      to: 5, captures: [[1, 0, 44]], extra: true },
    { why: 'two pawns of one seat form a block', seats: { 0: [3, 0, 0, 0], 1: [44, 44, 0, 0] }, mover: [0, 0, 2],
      to: 5, captures: [], extra: false },
    { why: 'nothing is captured on a star', seats: { 0: [5, 0, 0, 0], 1: [48, 0, 0, 0] }, mover: [0, 0, 4],
      to: 9, captures: [], extra: false },
    { why: "nothing is captured on another seat's start", seats: { 0: [10, 0, 0, 0], 2: [40, 0, 0, 0] }, mover: [0, 0, 4],
      to: 14, captures: [], extra: false },
    { why: 'lone pawns of two seats are both captured', seats: { 0: [3, 0, 0, 0], 1: [44, 0, 0, 0], 2: [31, 0, 0, 0] }, mover: [0, 0, 2],
      to: 5, captures: [[1, 0, 44], [2, 0, 31]], extra: true },
    { why: 'own pawns are never captured', seats: { 0: [3, 5, 0, 0] }, mover: [0, 0, 2], to: 5, captures: [], extra: false },
    { why: 'the home column is private', seats: { 0: [50, 0, 0, 0], 1: [40, 0, 0, 0] }, mover: [0, 0, 3], to: 53, captures: [], extra: false },
    { why: 'a six gives another roll', seats: { 0: [10, 0, 0, 0] }, mover: [0, 0, 6], to: 16, captures: [], extra: true },
    { why: 'leaving the yard with a six', seats: { 0: [0, 0, 0, 0], 3: [14, 0, 0, 0] }, mover: [0, 0, 6], to: 1, captures: [], extra: true },
    { why: 'reaching home gives another roll', seats: { 0: [54, 0, 0, 0] }, mover: [0, 0, 3], to: 57, captures: [], extra: true, home: true },
    { why: 'a finished seat is off the board', seats: { 0: [3, 0, 0, 0], 1: [44, 0, 0, 0] }, inactive: [1], mover: [0, 0, 2],
      to: 5, captures: [], extra: false },
  ];
  for (const c of cases) {
    const seats = board(c.seats, c.inactive);
    const [seat, token, roll] = c.mover;
    const plan = rules.planMove(seats, seat, token, roll);
    assert.ok(plan, c.why);
    assert.equal(plan.to, c.to, c.why);
    assert.deepEqual(plan.captures.map((x) => [x.seatIndex, x.tokenId, x.distance]), c.captures, c.why);
    assert.equal(plan.extraTurn, c.extra, c.why);
    assert.equal(plan.reachedHome, !!c.home, c.why);
    rules.applyMove(seats, plan);
    for (const [s, t] of c.captures) assert.equal(seats.find((x) => x.seatIndex === s).tokens[t], 0, `${c.why}: victim back in the yard`);
  }
  assert.equal(rules.planMove(board({ 0: [55, 0, 0, 0] }), 0, 0, 3), null, 'an overshooting move has no plan');
});

test('computer players prefer capture, then home, then leaving the yard, then the leader', () => {
  const cases = [
    { why: 'capture first', seats: { 0: [3, 54, 0, 20], 1: [44, 0, 0, 0] }, roll: 2, pick: 0 },
    { why: 'then reaching home', seats: { 0: [54, 10, 0, 0] }, roll: 3, pick: 0 },
    { why: 'then leaving the yard', seats: { 0: [30, 0, 0, 0] }, roll: 6, pick: 1 },
    { why: 'then the pawn furthest ahead', seats: { 0: [12, 30, 5, 0] }, roll: 4, pick: 1 },
    { why: 'the leader may be blocked by the exact-home rule', seats: { 0: [55, 20, 0, 0] }, roll: 4, pick: 1 },
    { why: 'no legal move', seats: { 0: [0, 0, 0, 0] }, roll: 3, pick: null },
  ];
  for (const c of cases) assert.equal(chooseMove(board(c.seats), 0, c.roll), c.pick, c.why);
});
