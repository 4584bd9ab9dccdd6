'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { Match } = require('../src/engine/match');
const { Scheduler } = require('../src/util/scheduler');
const { Rng } = require('../src/util/rng');

const COLORS = ['yellow', 'blue', 'red', 'green'];

// A match whose broadcasts are recorded per player; timers run 1000 times faster.
function makeMatch({ seats, gotiCount = 1, seed = 7, prizes = [], kind = 'normal', scale = 1000 }) {
  const events = [];
  const scheduler = new Scheduler(scale);
  const m = new Match({
    boardId: 'B1', kind, nameSpace: kind === 'computer' ? 'computer' : 'normal', playerCount: seats.length, gotiCount, prizes,
    seats: seats.map((s, i) => ({ seatIndex: s.seatIndex ?? i, playerId: s.id, name: s.id, color: COLORS[i], isBot: !!s.bot, autopilot: !!s.auto })),
    scheduler, rng: new Rng(seed),
    hooks: { send: (pid, event, payload) => events.push({ pid, event, payload }), onFinish: () => {}, onDispose: () => {} },
  });
  m.events = events;
  m.scheduler = scheduler;
  return m;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(pred, ms = 5000) {
  const end = Date.now() + ms;
  while (!pred()) {
    if (Date.now() > end) throw new Error('condition not met in time');
    await sleep(2);
  }
}

test('a third six in a row passes the turn without a move', async () => {
  const m = makeMatch({ seats: [{ id: 'A' }, { id: 'B' }], scale: 100 });
  m.seats.forEach((s) => (s.joined = true));
  m.begin();
  await until(() => m.phase === 'playing');
  const first = m.currentSeat().playerId;
  const other = first === 'A' ? 'B' : 'A';
  m.forcedDice.push(6, 6, 6);
  for (let k = 0; k < 2; k++) {
    const r = m.roll(first);
    assert.equal(r.dice, 6);
    assert.ok(m.move(first, r.movable[0]).ok);
    await until(() => m.events.filter((e) => e.event === 'KeepCurrentPlayer' && e.pid === first).length === k + 1);
    assert.equal(m.currentSeat().playerId, first, 'a six keeps the turn');
  }
  const third = m.roll(first);
  assert.equal(third.dice, 6);
  assert.deepEqual(third.movable, [], 'no move is offered on the third six');
  const details = m.events.filter((e) => e.event === 'rollDiceDetails' && e.pid === first).pop().payload;
  assert.deepEqual(details.readyToMove, []);
  await until(() => m.currentSeat().playerId === other);
  assert.equal(m.move(first, 0).ok, false, 'the passed player cannot move any more');
  m.dispose();
});

test('turn actions are refused out of turn and out of order', async () => {
  const m = makeMatch({ seats: [{ id: 'A' }, { id: 'B' }], scale: 100 });
  m.seats.forEach((s) => (s.joined = true));
  assert.equal(m.roll('A').ok, false, 'no roll before the game starts');
  m.begin();
  await until(() => m.phase === 'playing');
  const first = m.currentSeat().playerId;
  const other = first === 'A' ? 'B' : 'A';
  assert.equal(m.roll(other).message, 'It is not your turn');
  assert.equal(m.move(first, 0).message, 'Roll the dice first');
  m.forcedDice.push(3);
  assert.ok(m.roll(first).ok);
  assert.equal(m.roll(first).message, 'Dice already rolled');
  m.dispose();
});

test('a player who never acts is auto-played, gets skipMove, and is removed after three skips', async () => {
  const m = makeMatch({ seats: [{ id: 'A' }, { id: 'bot', bot: true }], gotiCount: 4, scale: 1000 });
  m.seats[0].joined = true;
  m.begin();
  await until(() => m.isOver(), 20000);
  const skips = m.events.filter((e) => e.event === 'skipMove' && e.payload.playerId === 'A');
  assert.equal(skips.length, 3, 'three skips');
  const left = m.events.find((e) => e.event === 'PlayerLeft');
  assert.equal(left.payload.playerId, 'A');
  assert.ok(m.events.indexOf(left) > m.events.indexOf(skips[2]), 'removed after the third skip');
  assert.equal(m.seatOf('A').left, true);
  assert.equal(m.seatOf('A').skips, 3);
  assert.deepEqual(m.results.map((r) => [r.playerId, r.rank, r.left]), [['bot', 1, false], ['A', 2, true]]);
  // Auto-play makes real moves for the absent player: a roll broadcast follows each skip that had a roll left.
  assert.ok(m.events.some((e) => e.event === 'rollDiceDetails' && e.payload.playerId === 'A'));
});

test('the turn timer tells whose turn it is and, after the roll, the dice and pawns', async () => {
  const m = makeMatch({ seats: [{ id: 'A' }, { id: 'B' }], scale: 100 });
  m.seats.forEach((s) => (s.joined = true));
  m.begin();
  await until(() => m.phase === 'playing');
  const first = m.currentSeat().playerId;
  const before = m.events.filter((e) => e.event === 'OnTurnTimer').pop().payload;
  assert.equal(before.playerId, first);
  assert.equal(before.diceRolled, false);
  assert.ok(before.timer > 0 && before.timer <= before.maxTimer);
  m.forcedDice.push(6);
  m.roll(first);
  const after = m.events.filter((e) => e.event === 'OnTurnTimer').pop().payload;
  assert.equal(after.diceRolled, true);
  assert.equal(after.turnPlayerData.diceValue, 6);
  assert.equal(after.turnPlayerData.tokens.length, 4);
  assert.deepEqual(after.turnPlayerData.tokens.map((t) => t.distance), [0, 0, 0, 0]);
  m.dispose();
});

async function playOut(seed) {
  const m = makeMatch({ seats: ['A', 'B', 'C', 'D'].map((id) => ({ id, auto: true })), gotiCount: 2, seed, scale: 2000,
    prizes: [{ Rank: 1, amount: 60 }, { Rank: 2, amount: 30 }] });
  m.begin();
  await until(() => m.isOver(), 30000);
  return m;
}

test('a four-seat match between computer-driven seats ends with consistent ranks, and a seed repeats it', async () => {
  const a = await playOut(99);
  const b = await playOut(99);
  const ranks = a.results.map((r) => r.rank);
  assert.deepEqual(ranks, [1, 2, 3, 4]);
  assert.deepEqual(a.results.map((r) => r.playerId), b.results.map((r) => r.playerId), 'same seed, same finishing order');
  const winners = a.events.filter((e) => e.event === 'PlayerGameWin' && e.pid === 'A').map((e) => e.payload.winners.rank);
  assert.deepEqual(winners, [1, 2], 'the two prize ranks are announced as they happen');
  const finished = a.events.filter((e) => e.event === 'GameFinished' && e.pid === 'A');
  assert.equal(finished.length, 1);
  assert.equal(finished[0].payload.winners.rank, 1);
  assert.equal(finished[0].payload.winners.amount, 60);
  const homeOfWinner = a.seatOf(a.results[0].playerId).tokens.filter((d) => d === 57).length;
  assert.ok(homeOfWinner >= 2, 'the winner brought its pawns home');
  for (const s of a.seats) for (const d of s.tokens) assert.ok(d >= 0 && d <= 57);
  const rolls = a.events.filter((e) => e.pid === 'A' && e.event === 'rollDiceDetails').map((e) => e.payload.diceValue);
  const rollsB = b.events.filter((e) => e.pid === 'A' && e.event === 'rollDiceDetails').map((e) => e.payload.diceValue);
  assert.deepEqual(rolls, rollsB, 'same seed, same dice');
});
