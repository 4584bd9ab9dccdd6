'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, control, signUp } = require('./helpers');

let server;
test.before(async () => {
  server = await startTestServer();
});
test.after(async () => server.close());

const ids = (pid) => ({ playerId: pid, deviceId: 'dev-1', productName: 'Qirova', authToken: token(pid) });
const history = (me, gameType, isTournament = false) =>
  call(me.socket, 'GetGameDetails', { ...ids(me.playerId), gameType, filterData: '', earningflag: '', isTournament });

test('seeded games show in the history of their table size, newest first, and in the statistics', async () => {
  const me = await signUp(server, '9600000301');
  const seeds = [
    { tableType: 2, entryFee: 10, prize: 18, rank: 1, minutesAgo: 30 },
    { tableType: 2, entryFee: 10, prize: 0, rank: 2, minutesAgo: 10 },
    { tableType: 3, entryFee: 5, prize: 0, rank: 3, left: true },
    { tableType: 4, entryFee: 20, prize: 30, rank: 2 },
  ];
  for (const s of seeds) {
    const r = await control(server, 'game', { playerId: me.playerId, ...s });
    assert.equal(r.status, 200, JSON.stringify(r.body));
  }
  const two = await history(me, 2);
  assert.equal(two.status, 'success');
  assert.deepEqual(two.result.map((g) => [g.amount, g.win, g.coins]), [[10, 'Lost', -10], [10, 'Won', 8]]);
  assert.deepEqual((await history(me, 3)).result.map((g) => g.win), ['Left']);
  assert.deepEqual((await history(me, 4)).result.map((g) => [g.win, g.coins]), [['Rank 2', 10]]);
  assert.deepEqual((await history(me, 2, true)).result, [], 'no tournament games seeded');
  const info = await call(me.socket, 'PlayerProfileInfo', ids(me.playerId));
  assert.equal(info.result.twoPlayerWin, 1);
  assert.equal(info.result.totalWon, 1);
  assert.equal(info.result.winRate, '25%');
});

test('the seed route refuses what is not a game', async () => {
  const me = await signUp(server, '9600000302');
  const bad = [
    { playerId: 'nobody', tableType: 2 },
    { playerId: me.playerId, tableType: 5 },
    { playerId: me.playerId, tableType: 2, rank: 3 },
    { playerId: me.playerId, tableType: 2, entryFee: -1 },
    { playerId: me.playerId, tableType: 2, prize: 'lots' },
    { playerId: me.playerId, tableType: 2, minutesAgo: -5 },
  ];
  for (const body of bad) {
    const r = await control(server, 'game', body);
    assert.ok(r.status >= 400, JSON.stringify(body));
  }
  assert.deepEqual((await history(me, 2)).result, []);
});
