'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, control, signUp } = require('./helpers');

const payload = (playerId, extra) => ({ playerId, ...extra, deviceId: 'dev-1', productName: 'Q', authToken: token(playerId) });

test('control state lists the open private rooms with their codes, until they start or close', async () => {
  const server = await startTestServer();
  try {
    const host = await signUp(server, '9700000101', { name: 'Host' });
    const guest = await signUp(server, '9700000102', { name: 'Guest' });
    const before = await control(server, 'state', null, 'GET');
    assert.deepEqual(before.body.rooms, []);

    const hostRooms = await server.join(host.socket, '/private');
    const made = await call(hostRooms, 'JoinRoom', payload(host.playerId, { joinType: false, passcode: '' }));
    assert.equal(made.status, 'success');
    let state = (await control(server, 'state', null, 'GET')).body;
    assert.equal(state.rooms.length, 1);
    const [room] = state.rooms;
    assert.equal(room.boardId, made.result.boardId);
    assert.match(room.passcode, /^[0-9]{1,8}$/);
    assert.equal(room.createrId, host.playerId);
    assert.deepEqual(room.joiners, [host.playerId]);

    const guestRooms = await server.join(guest.socket, '/private');
    const joined = await call(guestRooms, 'JoinRoom', payload(guest.playerId, { joinType: true, passcode: room.passcode }));
    assert.equal(joined.status, 'success');
    state = (await control(server, 'state', null, 'GET')).body;
    assert.deepEqual(state.rooms[0].joiners, [host.playerId, guest.playerId]);

    const started = await call(hostRooms, 'StartGame', payload(host.playerId, { boardId: room.boardId }));
    assert.equal(started.status, 'success');
    state = (await control(server, 'state', null, 'GET')).body;
    assert.deepEqual(state.rooms, [], 'a started room is a match now');
    assert.ok(state.matches.some((m) => m.boardId === room.boardId && m.kind === 'private'));
  } finally {
    await server.close();
  }
});
