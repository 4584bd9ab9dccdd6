'use strict';
// The control route that brings the upcoming tournaments' start near, and a tournament played by
// one person: its countdown each second, then the match with computer players in the empty seats.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, waitFor, control, signUp } = require('./helpers');

test('tournament-seconds moves every upcoming start and refuses bad values', async () => {
  const server = await startTestServer({ dev: { timerScale: 5 } });
  try {
    const me = await signUp(server, '9800000041');
    const ids = { playerId: me.playerId, deviceId: 'dev-1', authToken: token(me.playerId) };
    const before = await call(me.socket, 'getTournamentsData', { tabName: 'all', ...ids });
    assert.ok(before.result.every((t) => t.startTime > 20), JSON.stringify(before.result));

    for (const bad of [{ seconds: -1 }, { seconds: 'soon' }, { seconds: 3601 }, {}]) {
      const r = await control(server, 'tournament-seconds', bad);
      assert.equal(r.status, 400, JSON.stringify(bad));
    }
    const moved = await control(server, 'tournament-seconds', { seconds: 100 });
    assert.equal(moved.status, 200);
    // game seconds at scale 5: 100 s start in 20 real seconds
    assert.deepEqual(moved.body.tournaments.map((t) => t.name).sort(), ['1v1', '2winner']);
    const after = await call(me.socket, 'getTournamentsData', { tabName: 'all', ...ids });
    for (const t of after.result) assert.ok(t.startTime >= 19 && t.startTime <= 20, `${t.name} starts in ${t.startTime}`);
    assert.deepEqual(after.result.map((t) => t._id).sort(), before.result.map((t) => t._id).sort());
  } finally {
    await server.close();
  }
});

test('a tournament with one player counts down each second and fills its seats with computer players', async () => {
  const server = await startTestServer({ dev: { timerScale: 5 } });
  try {
    const me = await signUp(server, '9800000042');
    const ids = { playerId: me.playerId, deviceId: 'dev-1', productName: 'Qirova', authToken: token(me.playerId) };
    const list = await call(me.socket, 'getTournamentsData', { tabName: '2winner', ...ids });
    const four = list.result[0];
    await control(server, 'credit', { playerId: me.playerId, amount: 100 });
    assert.equal((await call(me.socket, 'JoinTournament', { ...ids, tournamentId: four._id })).status, 'success');

    const ticks = [];
    me.socket.on('tourStartTimer', (d) => ticks.push(d));
    const room = waitFor(me.socket, 'gameStart', () => true, 8000);
    await control(server, 'tournament-seconds', { seconds: 0 });
    const started = await room;
    // the 10-second lead lasts 2 real seconds at scale 5
    assert.deepEqual(ticks.map((d) => d.timer), [2, 1]);
    assert.ok(ticks.every((d) => d.tableId === four._id && d.joiners.length === 1));
    assert.equal(started.tournamentId, four._id);
    const match = server.ctx.matches.get(started.boardId);
    assert.equal(match.seats.length, 4);
    assert.equal(match.seats.filter((s) => s.isBot).length, 3);
    // the next one of its kind is on the list at once
    const next = await call(me.socket, 'getTournamentsData', { tabName: '2winner', ...ids });
    assert.equal(next.result.length, 1);
    assert.notEqual(next.result[0]._id, four._id);
  } finally {
    await server.close();
  }
});
