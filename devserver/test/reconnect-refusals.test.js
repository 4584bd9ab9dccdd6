'use strict';
// "ReconnectPlayer" is sent again at once by the client after any refusal whose message is not
// one of its stop words, so every way of refusing it must use one.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, control, signUp } = require('./helpers');

const NO_GAME = 'No Running Game Found!';

let server;
test.before(async () => {
  server = await startTestServer();
});
test.after(async () => server.close());

test('every refusal of ReconnectPlayer is a message that stops the re-attach', async () => {
  const me = await signUp(server, '9700000001');
  const other = await signUp(server, '9700000002');
  const ids = { playerId: me.playerId, deviceId: 'dev-1', productName: 'Qirova', authToken: token(me.playerId) };
  const cases = [
    { why: 'payload is not an object', payload: 'ReconnectPlayer', want: NO_GAME },
    { why: 'payload is an array', payload: [ids], want: NO_GAME },
    { why: 'payload is null', payload: null, want: NO_GAME },
    { why: 'playerId missing', payload: { ...ids, playerId: undefined }, want: NO_GAME },
    { why: 'playerId of the wrong type', payload: { ...ids, playerId: 7 }, want: NO_GAME },
    { why: 'playerId too long', payload: { ...ids, playerId: 'x'.repeat(600) }, want: NO_GAME },
    { why: 'deviceId an object', payload: { ...ids, deviceId: { a: 1 } }, want: NO_GAME },
    { why: 'token missing', payload: { ...ids, authToken: undefined }, want: 'forceLogout' },
    { why: 'token not ours', payload: { ...ids, authToken: 'bm90IGEgdG9rZW4=' }, want: 'forceLogout' },
    { why: 'token of another player', payload: { ...ids, authToken: token(other.playerId) }, want: 'forceLogout' },
    { why: 'token too old', payload: { ...ids, authToken: token(me.playerId, Date.now() / 1000 - 3600) }, want: 'forceLogout' },
    { why: 'nobody signed in', payload: { ...ids, playerId: '', authToken: token('') }, want: 'forceLogout' },
    { why: 'unknown player', payload: { ...ids, playerId: 'P-nobody', authToken: token('P-nobody') }, want: 'forceLogout' },
    { why: 'no game to return to', payload: ids, want: NO_GAME },
  ];
  for (const c of cases) {
    const answer = await call(me.socket, 'ReconnectPlayer', c.payload);
    assert.deepEqual([answer.status, answer.message], ['fail', c.want], c.why);
  }

  // a blocked player is logged out
  await control(server, 'block', { playerId: other.playerId });
  const blocked = await call(other.socket, 'ReconnectPlayer', { ...ids, playerId: other.playerId, authToken: token(other.playerId) });
  assert.deepEqual([blocked.status, blocked.message], ['fail', 'forceLogout']);
  await control(server, 'block', { playerId: other.playerId, blocked: false });

  // sent on a game namespace, where it is not answered
  const game = await server.join(me.socket, '/normal');
  assert.equal((await call(game, 'ReconnectPlayer', ids)).message, NO_GAME);

  // a fault inside the server
  const { matches } = server.ctx;
  const runningFor = matches.runningFor;
  matches.runningFor = () => {
    throw new Error('store gone');
  };
  try {
    const broken = await call(me.socket, 'ReconnectPlayer', ids);
    assert.deepEqual([broken.status, broken.message], ['fail', NO_GAME]);
  } finally {
    matches.runningFor = runningFor;
  }
  assert.ok(server.lines.some((l) => l.includes('store gone')), 'the fault itself is logged');

  // other requests keep saying what was wrong
  const other1 = await call(me.socket, 'checkRunningGame', { ...ids, playerId: 7 });
  assert.equal(other1.message, 'Key playerId must be a string');
  const other2 = await call(game, 'NoSuchRequest', ids);
  assert.match(other2.message, /^Unknown request: NoSuchRequest/);
});

test('refusal messages must name every kind of refusal', () => {
  const { Registry } = require('../src/protocol/registry');
  const reg = new Registry(server.ctx);
  assert.throws(() => reg.add({ event: 'X', ns: 'root', refusals: { payload: 'a', auth: 'b' }, run: () => null }), /refusals.error/);
});
