'use strict';
// With a timer scale other than 1 every countdown the server announces is in real seconds left
// (rounded up), said once per real second, so a client shows what a player would wait.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Scheduler } = require('../src/util/scheduler');
const { startTestServer, token, call, waitFor, signUp } = require('./helpers');

// Records every announcement of an event with the moment it came.
function record(socket, event) {
  const seen = [];
  socket.on(event, (d) => seen.push({ at: Date.now(), d }));
  return seen;
}

// Each announced n must be the whole real seconds left until `end`, rounded up.
function assertRealSeconds(seen, value, end, what) {
  const slack = 120; // ms of timer and delivery jitter
  for (const { at, d } of seen) {
    const n = value(d);
    const leftMs = end - at;
    assert.ok(leftMs <= n * 1000 + slack && leftMs > (n - 1) * 1000 - slack, `${what}: ${n} announced with ${leftMs} ms left`);
  }
}

test('a countdown says each whole real second left once, and ends with 0', async () => {
  const cases = [
    { scale: 2, seconds: 5, want: [3, 2, 1, 0], realMs: 2500 },
    { scale: 10, seconds: 10, want: [1, 0], realMs: 1000 },
    { scale: 1, seconds: 1.5, want: [2, 1, 0], realMs: 1500 },
    { scale: 100, seconds: 0, want: [0], realMs: 0 },
  ];
  await Promise.all(
    cases.map(
      (c) =>
        new Promise((resolve) => {
          const s = new Scheduler(c.scale);
          const start = Date.now();
          const ticks = [];
          const handle = s.countdown(c.seconds, (n) => {
            ticks.push({ at: Date.now(), d: n });
            if (n === 0) {
              const what = `${c.seconds} s at scale ${c.scale}`;
              assert.deepEqual(ticks.map((t) => t.d), c.want, what);
              assert.ok(Math.abs(Date.now() - start - c.realMs) < 120, `${what} took ${Date.now() - start} ms`);
              assertRealSeconds(ticks, (n2) => n2, start + c.realMs, what);
              assert.equal(handle.secondsLeft(), 0);
              assert.equal(s.timers.size, 0, 'a finished countdown is forgotten');
              resolve();
            }
          });
          assert.equal(handle.secondsLeft(), c.want[0], 'the first number is known at once');
        }),
    ),
  );
});

test('a cancelled countdown says nothing more', async () => {
  const s = new Scheduler(1);
  const ticks = [];
  const handle = s.countdown(3, (n) => ticks.push(n));
  await new Promise((r) => setTimeout(r, 50));
  s.cancel(handle);
  await new Promise((r) => setTimeout(r, 1100));
  assert.deepEqual(ticks, [3]);
  assert.equal(handle.secondsLeft(), 0);
  assert.equal(s.timers.size, 0);
});

test('search, start and turn timers announce real seconds at timer scale 4', async () => {
  const server = await startTestServer({ dev: { timerScale: 4 } });
  try {
    const me = await signUp(server, '9800000001');
    const ids = { playerId: me.playerId, deviceId: 'dev-1', productName: 'Qirova', authToken: token(me.playerId) };
    const game = await server.join(me.socket, '/normal');
    const search = record(me.socket, 'startTimer');
    const gameStart = waitFor(me.socket, 'gameStart', () => true, 6000);
    const joined = Date.now();
    assert.equal((await call(game, 'JoinRoom', { ...ids, tableId: 'T2G1F0', uniqueId: '', userSelectGoti: 'red' })).status, 'success');
    const room = await gameStart;
    const searchEnd = Date.now();
    // a 10-second search lasts 2.5 real seconds: 3, 2, 1, 0 rather than 10 … 0 in quick steps
    assert.deepEqual(search.map((s) => s.d.timer), [3, 2, 1, 0]);
    assert.ok(Math.abs(searchEnd - joined - 2500) < 200, `the search took ${searchEnd - joined} ms`);
    assertRealSeconds(search, (d) => d.timer, searchEnd, 'startTimer');

    const start = record(game, 'gameStartTimer');
    const started = waitFor(game, 'GameStarted', () => true, 4000);
    const turns = record(game, 'OnTurnTimer');
    await call(game, 'JoinGame', { ...ids, tableId: room.tableId, boardId: room.boardId, TournamentId: '', uniqueId: room.uniqueId });
    await started;
    // the 5-second start countdown lasts 1.25 real seconds
    assert.deepEqual(start.map((s) => s.d.timer), [2, 1, 0]);
    assert.deepEqual(start.map((s) => s.d.message), ['Game will start in 2 seconds', 'Game will start in 1 seconds', 'Game is starting']);
    assertRealSeconds(start, (d) => d.timer, start[start.length - 1].at, 'gameStartTimer');

    // my turn, left to run: its ticks come a real second apart and lose a second each
    const mine = () => turns.filter((t) => t.d.playerId === me.playerId && !t.d.diceRolled);
    const deadline = Date.now() + 6000;
    while (mine().length < 3 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    const ticks = mine().slice(0, 3);
    assert.equal(ticks.length, 3, 'three announcements of my turn');
    for (const t of ticks) assert.equal(t.d.maxTimer, 7.5, 'a 30-second turn lasts 7.5 real seconds');
    assert.ok(ticks[0].d.timer > 7.3 && ticks[0].d.timer <= 7.5, `the turn starts with ${ticks[0].d.timer} s`);
    for (let i = 1; i < ticks.length; i++) {
      const gap = ticks[i].at - ticks[i - 1].at;
      assert.ok(Math.abs(gap - 1000) < 150, `ticks ${gap} ms apart`);
      const fell = ticks[i - 1].d.timer - ticks[i].d.timer;
      assert.ok(Math.abs(fell - gap / 1000) < 0.15, `the timer fell ${fell} s in ${gap} ms`);
    }
  } finally {
    await server.close();
  }
});

test('tourStartTimer announces the real seconds until the tournament match', async () => {
  const server = await startTestServer({ dev: { timerScale: 3 } });
  try {
    const me = await signUp(server, '9800000002');
    const ids = { playerId: me.playerId, deviceId: 'dev-1', productName: 'Qirova', authToken: token(me.playerId) };
    const list = await call(me.socket, 'getTournamentsData', { tabName: 'all', ...ids });
    const one = list.result.find((t) => t.name === '1v1');
    assert.equal((await call(me.socket, 'JoinTournament', { ...ids, tournamentId: one._id })).status, 'success');
    const announced = waitFor(me.socket, 'tourStartTimer', () => true, 2000);
    const gameStart = waitFor(me.socket, 'gameStart', () => true, 6000);
    const begun = Date.now();
    server.ctx.tournaments.begin(server.ctx.tournaments.list.get(one._id));
    const timer = await announced;
    await gameStart;
    // the 10-second lead lasts 3.33 real seconds, announced as 4, the same rounding as a countdown
    assert.equal(timer.timer, 4);
    assertRealSeconds([{ at: begun, d: timer }], (d) => d.timer, Date.now(), 'tourStartTimer');
  } finally {
    await server.close();
  }
});
