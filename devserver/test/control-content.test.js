'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const net = require('node:net');
const { startTestServer, token, call, waitFor, control, signUp, signInPayload } = require('./helpers');

let server;
test.before(async () => {
  server = await startTestServer({ dev: { timerScale: 20 } });
});
test.after(async () => server.close());

const ids = (pid) => ({ playerId: pid, deviceId: 'dev-1', productName: 'Qirova', authToken: token(pid) });

test('content pages, pictures and the remote configuration', async () => {
  const me = await signUp(server, '9600000001');
  for (const event of ['TermsDetails', 'RulesDetails', 'PrivacyPolicyDetails', 'NoticeDetails']) {
    const r = await call(me.socket, event, ids(me.playerId));
    assert.equal(r.status, 'success', event);
    assert.ok(typeof r.result === 'string' && r.result.length > 20, `${event} carries its text`);
  }
  assert.deepEqual(me.user.promoImages, [1, 2].map((n) => `${server.url}/admin/images/icon/promo-${n}.png`), 'two listed by default');
  for (const url of [...me.user.promoImages, `${server.url}/admin/images/icon/avatar-0.png`, `${server.url}/admin/images/icon/leaderboard-last.png`]) {
    const res = await fetch(url);
    assert.equal(res.status, 200, url);
    assert.equal(res.headers.get('content-type'), 'image/png');
    assert.deepEqual([...Buffer.from(await res.arrayBuffer()).subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  }
  const remote = await (await fetch(`${server.url}/remote-config/production`)).json();
  assert.equal(typeof remote.appVersionData, 'string');
  assert.equal(JSON.parse(remote.appVersionData).playStore.request, true);
  assert.equal(remote.withdrawTest, false);
  await control(server, 'remote-config', { appVersionData: { playStore: { newVersion: 1.5, link: 'x', request: false } } });
  const changed = await (await fetch(`${server.url}/remote-config/staging`)).json();
  assert.equal(JSON.parse(changed.appVersionData).playStore.newVersion, 1.5);
});

test('the number of promotional pictures a sign-in lists is a setting, held to the pictures there are', async () => {
  for (const [promoPictures, listed] of [[0, 0], [4, 4], [9, 4], [-1, 0], [2.7, 2]]) {
    const other = await startTestServer({ dev: { promoPictures } });
    try {
      const me = await signUp(other, '9600000002');
      const want = Array.from({ length: listed }, (_, i) => `${other.url}/admin/images/icon/promo-${i + 1}.png`);
      assert.deepEqual(me.user.promoImages, want, `promoPictures ${promoPictures}`);
    } finally {
      await other.close();
    }
  }
});

test('leaderboards of winners and referrals', async () => {
  const me = await signUp(server, '9600000011', { name: 'Top' });
  await control(server, 'credit', { playerId: me.playerId, amount: 1, kind: 'winnings' });
  server.ctx.wallet.credit(me.playerId, 'winnings', 75, 'prize', 'B-test', 'house');
  const win = await call(me.socket, 'LeaderBoard', { ...ids(me.playerId), type: 'win', recordType: 'daily' });
  assert.equal(win.status, 'success');
  assert.deepEqual(win.result.list.map((r) => [r.rank, r.name, r.amount]), [[1, 'Top', 75]], 'only prizes count');
  assert.match(win.result.list[0].mobile, /^96\*+11$/);
  const refer = await call(me.socket, 'LeaderBoard', { ...ids(me.playerId), type: 'refer', recordType: 'last' });
  assert.equal(refer.result.banner, '/admin/images/icon/leaderboard-last.png');
  assert.equal(typeof refer.result.winnerOfMonth, 'string');
  assert.equal((await call(me.socket, 'LeaderBoard', { ...ids(me.playerId), type: 'win', recordType: 'weekly' })).status, 'fail');
});

test('control interface: logout, block, notices, dice, timer scale', async () => {
  const me = await signUp(server, '9600000021');
  const out = waitFor(me.socket, 'forceLogOut');
  assert.equal((await control(server, 'force-logout', { playerId: me.playerId, message: 'Bye' })).status, 200);
  assert.deepEqual(await out, { playerId: me.playerId, message: 'Bye' });
  const note = waitFor(me.socket, 'adminNotification');
  await control(server, 'admin-notification', { playerId: me.playerId, title: 'T', message: 'Hello' });
  assert.equal((await note).message, 'Hello');
  const max = waitFor(me.socket, 'maxPlayerReached');
  await control(server, 'max-player-reached', { message: 'Tables are full' });
  assert.equal((await max).message, 'Tables are full');

  const comp = await server.join(me.socket, '/computer');
  await control(server, 'dice', { values: [6, 6, 2] });
  const r = await call(comp, 'JoinRoom', { ...ids(me.playerId), totalPlayer: '2', userSelectGoti: 'blue' });
  await call(comp, 'JoinGame', { ...ids(me.playerId), tableId: '', boardId: r.result.boardId, TournamentId: '', uniqueId: '' });
  const rolls = [];
  await new Promise((resolve) => {
    comp.on('rollDiceDetails', (d) => {
      rolls.push(d.diceValue);
      if (rolls.length === 3) resolve();
    });
    comp.on('OnTurnTimer', (d) => {
      if (d.playerId === me.playerId && !d.diceRolled) comp.emit('RollDice', { ...ids(me.playerId), boardId: r.result.boardId, diceValue: '', diceKey: '5' }, () => {});
    });
    comp.on('rollDiceDetails', (d) => {
      if (d.playerId === me.playerId && d.readyToMove.length) comp.emit('PlayerAction', { tokenId: d.readyToMove[0].id, playerId: me.playerId, deviceId: 'd', boardId: r.result.boardId, authToken: token(me.playerId) }, () => {});
    });
  });
  assert.deepEqual(rolls, [6, 6, 2], 'forced dice come first, whoever rolls');

  assert.equal((await control(server, 'timer-scale', { scale: 40 })).body.timerScale, 40);
  await control(server, 'timer-scale', { scale: 20 });

  const blocked = waitFor(me.socket, 'forceLogout');
  await control(server, 'block', { playerId: me.playerId });
  await blocked;
  const refused = await call(me.socket, 'Playerprofile', ids(me.playerId));
  assert.equal(refused.message, 'You are block by admin. Please contact to admin.');
  const signin = await call(me.socket, 'checkMobileNumberSocket', signInPayload('9600000021'));
  assert.deepEqual([signin.status, signin.result.isVerified], ['fail', true], 'a blocked player is refused, not sent to registration');
  await control(server, 'block', { playerId: me.playerId, blocked: false });
  assert.equal((await call(me.socket, 'Playerprofile', ids(me.playerId))).status, 'success');
  const state = await control(server, 'state', null, 'GET');
  assert.ok(state.body.accounts.some((a) => a.playerId === me.playerId));
});

test('push notifications are published to the broker on the device token topic', async () => {
  const got = [];
  const broker = net.createServer((sock) => {
    sock.on('data', (d) => {
      got.push(d);
      if (d[0] === 0x10) sock.write(Buffer.from([0x20, 2, 0, 0]));
    });
  });
  await new Promise((r) => broker.listen(0, '127.0.0.1', r));
  server.ctx.settings.broker.port = broker.address().port;
  try {
    const me = await signUp(server, '9600000031');
    await call(me.socket, 'checkMobileNumberSocket', signInPayload('9600000031', { fcmId: 'device-token-abc' }));
    const res = await control(server, 'push', { playerId: me.playerId, title: 'Hi', body: 'Your turn', data: { k: 1 } });
    assert.equal(res.status, 200);
    assert.equal(res.body.topic, 'device-token-abc');
    // walk the MQTT packets from the start (a byte 0x30 may also occur inside CONNECT)
    const all = Buffer.concat(got);
    let publish = null;
    for (let at = 0; at < all.length && !publish; ) {
      let length = 0;
      let shift = 0;
      let i = at + 1;
      for (; i < all.length; i++) {
        length += (all[i] & 0x7f) << shift;
        shift += 7;
        if (!(all[i] & 0x80)) break;
      }
      const body = all.subarray(i + 1, i + 1 + length);
      if (all[at] >> 4 === 3) publish = body;
      at = i + 1 + length;
    }
    assert.ok(publish, 'a PUBLISH packet reached the broker');
    const topicLen = publish.readUInt16BE(0);
    assert.equal(publish.subarray(2, 2 + topicLen).toString(), 'device-token-abc');
    const body = JSON.parse(publish.subarray(2 + topicLen).toString());
    assert.deepEqual(body, { title: 'Hi', body: 'Your turn', data: { k: 1 } });
  } finally {
    broker.close();
  }
  server.ctx.settings.broker.port = 1;
  assert.equal((await control(server, 'push', { token: 'x', body: 'b' })).status, 502, 'an unreachable broker is reported');
});

test('identity provider: discovery, authorisation page, code with PKCE, RS256 ID token', async () => {
  const disc = await (await fetch(`${server.url}/oidc/.well-known/openid-configuration`)).json();
  assert.equal(disc.issuer, `${server.url}/oidc`);
  const verifier = crypto.randomBytes(32).toString('base64url');
  const challenge = crypto.createHash('sha256').update(verifier).digest('base64url');
  const q = new URLSearchParams({
    response_type: 'code', client_id: 'qirova-desktop', redirect_uri: 'http://127.0.0.1:45678/cb', scope: 'openid email profile',
    state: 'st1', nonce: 'n1', code_challenge: challenge, code_challenge_method: 'S256',
  });
  const page = await fetch(`${disc.authorization_endpoint}?${q}`);
  assert.equal(page.status, 200);
  assert.match(await page.text(), /Choose an account/);
  const bad = new URLSearchParams(q);
  bad.set('redirect_uri', 'http://evil.example.com/cb');
  assert.equal((await fetch(`${disc.authorization_endpoint}?${bad}`)).status, 400);

  const form = new URLSearchParams({ ...Object.fromEntries(q), email: 'new.person@example.com', name: 'New Person', phone: '9012345678' });
  const picked = await fetch(disc.authorization_endpoint, { method: 'POST', body: form, redirect: 'manual', headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
  assert.equal(picked.status, 302);
  const back = new URL(picked.headers.get('location'));
  assert.equal(back.searchParams.get('state'), 'st1');
  const code = back.searchParams.get('code');
  const exchange = (params) => fetch(disc.token_endpoint, { method: 'POST', body: new URLSearchParams(params), headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
  const base = { grant_type: 'authorization_code', code, redirect_uri: 'http://127.0.0.1:45678/cb', client_id: 'qirova-desktop' };
  assert.equal((await exchange({ ...base, code_verifier: 'wrong' })).status, 400, 'PKCE is checked');
  // The failed exchange used the code up; get a fresh one.
  const again = await fetch(disc.authorization_endpoint, { method: 'POST', body: form, redirect: 'manual', headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
  const code2 = new URL(again.headers.get('location')).searchParams.get('code');
  const tok = await (await exchange({ ...base, code: code2, code_verifier: verifier })).json();
  const [h, p, s] = tok.id_token.split('.');
  const header = JSON.parse(Buffer.from(h, 'base64url'));
  const claims = JSON.parse(Buffer.from(p, 'base64url'));
  assert.equal(header.alg, 'RS256');
  const jwks = await (await fetch(disc.jwks_uri)).json();
  const key = crypto.createPublicKey({ key: jwks.keys.find((k) => k.kid === header.kid), format: 'jwk' });
  assert.ok(crypto.verify('RSA-SHA256', Buffer.from(`${h}.${p}`), key, Buffer.from(s, 'base64url')), 'signature verifies against the key set');
  assert.deepEqual([claims.iss, claims.aud, claims.nonce, claims.email, claims.name, claims.phone_number], [disc.issuer, 'qirova-desktop', 'n1', 'new.person@example.com', 'New Person', '9012345678']);
  assert.ok(claims.exp > claims.iat);
  assert.equal((await exchange({ ...base, code: code2, code_verifier: verifier })).status, 400, 'a code works once');

  // The subject signs in to the game as a Google account.
  const socket = await server.connect('/');
  const first = await call(socket, 'checkMobileNumberSocket', signInPayload('', { isGmail: true, token: claims.sub, email: claims.email, name: claims.name }));
  assert.equal(first.status, 'socialFail');
});
