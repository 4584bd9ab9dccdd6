'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, signUp } = require('./helpers');

// Every request of the catalogue, by namespace, written out here so a missing handler fails.
const CATALOGUE = {
  '/': [
    'checkMobileNumberSocket', 'registerDataSocket', 'verifyOTP', 'ResendOTP', 'updateUserSocketId', 'getTournamentsData',
    'onlineUserList', 'checkRunningGame', 'leaveRunningGame', 'JoinTableListing', 'LeaveTableListing', 'getAllTable',
    'userSelectGoti', 'userSelectGotiRemove', 'enterRoom', 'exitroom', 'ReconnectPlayer', 'Playerprofile', 'CashfreeCreateOrder',
    'GetShopDetails', 'JoinTournament', 'GetWithdrawData', 'RequestTransfer', 'getUserWithdrawList', 'getUserPurchaseHistory',
    'PlayerProfileInfo', 'UpdateProfile', 'GetGameDetails', 'PlayerWithFriend', 'LeaderBoard', 'TermsDetails', 'RulesDetails',
    'PrivacyPolicyDetails', 'NoticeDetails', 'GetServerMaintenanceStatus', 'InAppPurchase',
  ],
  '/computer': ['JoinRoom', 'JoinGame', 'RollDice', 'PlayerAction', 'LeaveRoom', 'ReconnectGame'],
  '/normal': [
    'JoinRoom', 'JoinGame', 'RollDice', 'PlayerAction', 'LeaveRoom', 'ReconnectGame', 'PlayAgain', 'GetPlayerDefaultTurnCount',
    'sendMessage', 'messageList', 'PlayerProfileInfo', 'sendEmoji',
  ],
  '/private': ['JoinRoom', 'SubscribePrivateRoom', 'StartGame', 'LeavePrivateRoom', 'ReconnectPrivateDashboard', 'JoinGame', 'RollDice'],
  '/tournament': ['JoinGame', 'RollDice', 'PlayerAction', 'LeaveRoom', 'ReconnectGame'],
};

const WRONG = { str: 42, text: 42, blob: 42, bool: 'true', int: '3', num: 'many' };

let server;
test.before(async () => {
  server = await startTestServer();
});
test.after(async () => server.close());

test('every request of the catalogue answers bad payloads with "fail" and the server stays up', async () => {
  const me = await signUp(server, '9300000001');
  const sockets = { '/': me.socket };
  for (const nsp of Object.keys(CATALOGUE)) if (nsp !== '/') sockets[nsp] = await server.join(me.socket, nsp);
  const handlers = server.ctx.registry.byNamespace;
  let sent = 0;
  const expectFail = async (nsp, event, payload, why) => {
    const answer = await call(sockets[nsp], event, payload);
    sent += 1;
    assert.equal(answer.status, 'fail', `${nsp} ${event}: ${why} -> ${JSON.stringify(answer).slice(0, 200)}`);
    assert.ok(typeof answer.message === 'string' && answer.message.length > 0, `${event}: ${why} has a message`);
  };
  for (const [nsp, events] of Object.entries(CATALOGUE)) {
    for (const event of events) {
      const h = handlers.get(nsp) && handlers.get(nsp).get(event);
      assert.ok(h, `${event} is answered on ${nsp}`);
      const good = { authToken: token(me.playerId) };
      for (const k of h.keys) good[k.key] = k.type === 'bool' ? false : k.type === 'int' || k.type === 'num' ? 0 : '';
      good[h.idKey || 'playerId'] = me.playerId;
      await expectFail(nsp, event, 'a string', 'payload is not an object');
      await expectFail(nsp, event, [good], 'payload is an array');
      await expectFail(nsp, event, null, 'payload is null');
      await expectFail(nsp, event, { authToken: token(me.playerId) }, 'every key missing');
      for (const k of h.keys) {
        await expectFail(nsp, event, { ...good, [k.key]: WRONG[k.type] }, `${k.key} of the wrong type`);
        await expectFail(nsp, event, { ...good, [k.key]: { nested: [1, 2, 3] } }, `${k.key} is an object`);
        const { [k.key]: _, ...without } = good;
        if (!k.optional) await expectFail(nsp, event, without, `${k.key} missing`);
      }
      const huge = { ...good };
      for (const k of h.keys) if (k.type === 'str' || k.type === 'text') huge[k.key] = 'x'.repeat(100_000);
      if (h.keys.some((k) => k.type === 'str' || k.type === 'text')) await expectFail(nsp, event, huge, 'huge strings');
      await expectFail(nsp, event, { ...good, authToken: 'garbage!' }, 'garbage token');
    }
  }
  assert.ok(sent > 500);
  const unknown = await call(me.socket, 'NoSuchRequest', { authToken: token(me.playerId) });
  assert.equal(unknown.status, 'fail');
  // Emits without an acknowledgement and with odd arguments must not disturb anything.
  me.socket.emit('RollDice');
  me.socket.emit('Playerprofile', 1, 2, 3);
  const after = await call(me.socket, 'Playerprofile', { playerId: me.playerId, deviceId: 'd', productName: 'Q', authToken: token(me.playerId) });
  assert.equal(after.status, 'success', 'the server still answers');
  assert.deepEqual(server.ctx.wallet.audit(), []);
  assert.ok(!server.lines.some((l) => l.includes(' ERROR ')), 'no handler crashed');
});

test('bad HTTP input is refused with a clear status', async () => {
  const cases = [
    { path: '/control/state', headers: {}, status: 401 },
    { path: '/control/state', headers: { Authorization: 'Bearer wrong' }, status: 401 },
    { path: '/control/nothing', headers: { Authorization: 'Bearer test-control-token' }, status: 404 },
    { path: '/admin/images/icon/../../etc/passwd', headers: {}, status: 404 },
    { path: '/pay/ORD99999999', headers: {}, status: 404 },
    { path: '/oidc/authorize?response_type=token', headers: {}, status: 400 },
  ];
  for (const c of cases) assert.equal((await fetch(server.url + c.path, { headers: c.headers })).status, c.status, c.path);
  const bodies = [
    { path: '/control/dice', body: '{not json', status: 400 },
    { path: '/control/dice', body: JSON.stringify({ values: [7] }), status: 400 },
    { path: '/control/timer-scale', body: JSON.stringify({ scale: -1 }), status: 400 },
    { path: '/control/search-seconds', body: JSON.stringify({ seconds: 0 }), status: 400 },
    { path: '/control/search-seconds', body: JSON.stringify({ seconds: '60' }), status: 400 },
    { path: '/control/maintenance', body: JSON.stringify({ active: 'yes' }), status: 400 },
    { path: '/control/block', body: JSON.stringify({ playerId: 'nobody' }), status: 404 },
    { path: '/control/dice', body: 'x'.repeat(100_000), status: 413 },
  ];
  for (const c of bodies) {
    const res = await fetch(server.url + c.path, { method: 'POST', headers: { Authorization: 'Bearer test-control-token', 'Content-Type': 'application/json' }, body: c.body }).catch((e) => ({ status: 413, e }));
    assert.equal(res.status, c.status, `${c.path} ${c.body.slice(0, 20)}`);
  }
  assert.equal((await fetch(server.url + '/')).status, 200, 'still serving');
});
