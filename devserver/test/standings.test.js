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
const board = async (me, type, recordType) => (await call(me.socket, 'LeaderBoard', { ...ids(me.playerId), type, recordType })).result;
const rows = (r) => r.list.map((e) => [e.name, e.amount]);

test('seeded standings land in their month and their ranking', async () => {
  const me = await signUp(server, '9611000001', { name: 'Seeded' });
  assert.equal((await control(server, 'standings', { playerId: me.playerId, kind: 'win', amount: 40 })).status, 200);
  const last = await control(server, 'standings', { playerId: me.playerId, kind: 'refer', amount: 12.5, month: 'last', referredName: 'Kiran' });
  assert.equal(last.status, 200);
  assert.ok(last.body.referredId);
  await control(server, 'standings', { playerId: me.playerId, kind: 'refer', amount: 3, referredName: 'Leela' });

  assert.deepEqual(rows(await board(me, 'win', 'daily')), [['Seeded', 40]]);
  assert.deepEqual(rows(await board(me, 'win', 'all')), [['Seeded', 40]]);
  assert.deepEqual(rows(await board(me, 'refer', 'current')), [['Seeded', 3]]);
  const previous = await board(me, 'refer', 'last');
  assert.deepEqual(rows(previous), [['Seeded', 12.5]]);
  assert.equal(previous.winnerOfMonth, 'Seeded');

  const referred = await call(me.socket, 'GetGameDetails', { ...ids(me.playerId), gameType: 0, filterData: '', earningflag: 'refer', isTournament: false });
  assert.deepEqual(referred.result.map((r) => [r.username, r.totalEarn]).sort(), [['Kiran', 12.5], ['Leela', 3]]);
  assert.deepEqual((await control(server, 'audit', {}, 'GET')).body.problems, []);
});

test('the standings route refuses what it cannot seed', async () => {
  const me = await signUp(server, '9611000002');
  for (const body of [
    { playerId: 'nobody', kind: 'win', amount: 1 },
    { playerId: me.playerId, kind: 'loss', amount: 1 },
    { playerId: me.playerId, kind: 'win', amount: -1 },
    { playerId: me.playerId, kind: 'win', amount: 1, month: 'next' },
    { playerId: me.playerId, kind: 'win', amount: 1, referredName: 'X' },
    { playerId: me.playerId, kind: 'refer', amount: 1, referredName: '  ' },
  ]) {
    const r = await control(server, 'standings', body);
    assert.ok(r.status >= 400, JSON.stringify(body));
  }
});
