'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, waitFor, control, signUp, signInPayload, AES_KEY, AES_IV } = require('./helpers');
const { makeToken } = require('../src/protocol/token');
const { encodePng } = require('../src/content/png');

let server;
test.before(async () => {
  server = await startTestServer();
});
test.after(async () => server.close());

test('the token is checked on every request', async () => {
  const { socket, playerId } = await signUp(server, '9000000101');
  const now = Date.now() / 1000;
  const profile = (authToken, pid = playerId) => call(socket, 'Playerprofile', { playerId: pid, deviceId: 'dev-1', productName: 'Qirova', authToken });
  const cases = [
    { why: 'fresh token', tok: token(playerId), status: 'success' },
    { why: 'four minutes old', tok: token(playerId, now - 240), status: 'success' },
    { why: 'expired', tok: token(playerId, now - 360), message: 'Auth token expired' },
    { why: 'from the future', tok: token(playerId, now + 400), message: 'Auth token expired' },
    { why: 'another user', tok: token('650000000000000000000999'), message: 'Auth token does not match the player' },
    { why: 'empty user id after sign-in', tok: token(''), message: 'Please sign in first' },
    { why: 'garbage', tok: 'not a token', message: 'Auth token is not valid Base64' },
    { why: 'random bytes', tok: Buffer.alloc(32, 7).toString('base64'), message: 'Auth token is not valid' },
    { why: 'wrong key', tok: makeToken(playerId, now, AES_KEY.replace('4', '5'), AES_IV), message: 'Auth token is not valid' },
    { why: 'missing', tok: '', message: 'Auth token is missing' },
    { why: 'not a string', tok: 12345, message: 'Key authToken must be a string' },
  ];
  for (const c of cases) {
    const payload = { playerId, deviceId: 'dev-1', productName: 'Qirova' };
    if (c.why !== 'not a string') payload.authToken = c.tok;
    const answer = c.why === 'not a string'
      ? await call(socket, 'Playerprofile', { ...payload, authToken: c.tok })
      : await profile(c.tok);
    if (c.status) assert.equal(answer.status, c.status, c.why);
    else assert.deepEqual([answer.status, answer.message], ['fail', c.message], c.why);
  }
  const empty = await call(socket, 'Playerprofile', { playerId: '', deviceId: 'd', productName: 'Q', authToken: token('') });
  assert.equal(empty.status, 'fail', 'the empty user id is only accepted on sign-in requests');
  const signin = await call(socket, 'checkMobileNumberSocket', signInPayload('9000000101'));
  assert.equal(signin.status, 'success', 'sign-in accepts the empty user id');
});

test('phone sign-in: unknown number, registration, one-time password, new device', async () => {
  const socket = await server.connect('/');
  const phno = '9000000202';
  const first = await call(socket, 'checkMobileNumberSocket', signInPayload(phno));
  assert.equal(first.status, 'fail');
  assert.equal(first.result.name, undefined, 'no name: the client opens registration');

  const reg = await call(socket, 'registerDataSocket', {
    email: 'a@example.com', name: 'Asha', phno, reference_refferal_code: '', phnoCode: '+91', deviceToken: 'dev-1',
    deviceType: 'android', country: 'IN', loginType: 'normal', deviceId: 'dev-1', osName: 'android', appVersion: '1.0.0', authToken: token(''),
  });
  assert.equal(reg.status, 'success');
  assert.equal(reg.result.isVerified, false);
  const pid = reg.result.playerId;
  assert.ok(server.lines.some((l) => l.includes(`OTP for +91${phno}`) && l.includes('1234')), 'the code is printed in the log');

  const verify = (otp, deviceId = 'dev-1') => call(socket, 'verifyOTP', { otp, userId: pid, deviceId, osName: 'android', appVersion: '1.0.0', authToken: token(pid) });
  assert.deepEqual([(await verify('9999')).status, (await verify('9999')).message], ['fail', 'Invalid OTP']);
  assert.equal((await verify('12345')).message, 'OTP should be 4 numbers long');
  const ok = await verify('1234');
  assert.equal(ok.status, 'success');
  assert.equal(ok.result.isVerified, true);
  assert.equal(ok.result.totalBalance, 50, 'sign-up bonus');
  assert.equal(ok.result.password, '');
  assert.equal(ok.result.otp, undefined, 'the code never travels back');

  const again = await call(socket, 'checkMobileNumberSocket', signInPayload(phno));
  assert.equal(again.status, 'success', 'a verified device signs in directly');
  assert.equal(again.result.playerId, pid);

  const newDevice = await call(socket, 'checkMobileNumberSocket', signInPayload(phno, { deviceId: 'dev-2' }));
  assert.equal(newDevice.status, 'fail');
  assert.equal(newDevice.result.name, 'Asha');
  assert.equal(newDevice.result.isVerified, false, 'a new device must confirm the code');
  assert.equal((await call(socket, 'ResendOTP', { playerId: pid, deviceId: 'dev-2', authToken: token(pid) })).status, 'success');
  assert.equal((await verify('1234', 'dev-2')).status, 'success');

  const bad = await call(socket, 'checkMobileNumberSocket', signInPayload('12345'));
  assert.equal(bad.status, 'fail');
  assert.deepEqual([bad.result.name, bad.result.isVerified], ['', true], 'a bad number must not open registration');

  const dup = await call(socket, 'registerDataSocket', {
    email: 'b@example.com', name: 'B', phno, reference_refferal_code: '', phnoCode: '+91', deviceToken: 'd', deviceType: 'android',
    country: 'IN', loginType: 'normal', deviceId: 'd', osName: 'android', appVersion: '1.0.0', authToken: token(''),
  });
  assert.equal(dup.message, 'Mobile number is already registered. Please sign in.');
});

test('registration checks the referral code and credits the join bonus', async () => {
  const referrer = await signUp(server, '9000000303');
  await assert.rejects(signUp(server, '9000000304', { referral: 'NOPE00' }), /Invalid referral code/);
  const friend = await signUp(server, '9000000305', { referral: referrer.user.refferal_code.toLowerCase() });
  assert.equal(friend.user.totalBalance, 60);
  assert.equal(friend.user.reference_refferal_code, referrer.user.refferal_code);
  const list = await call(referrer.socket, 'GetGameDetails', {
    playerId: referrer.playerId, gameType: 0, filterData: '', earningflag: 'refer', isTournament: false, deviceId: 'd', productName: 'Q', authToken: token(referrer.playerId),
  });
  assert.equal(list.status, 'success');
  assert.deepEqual(list.result.map((r) => r._id), [friend.playerId]);
});

test('maintenance and force update answer sign-in and reach connected clients', async () => {
  const watcher = await signUp(server, '9000000401');
  const started = waitFor(watcher.socket, 'maintenanceServer');
  const panel = waitFor(watcher.socket, 'maintenanceForceLogout');
  assert.equal((await control(server, 'maintenance', { active: true, message: 'Back soon', minutes: 5 })).status, 200);
  assert.equal((await started).message, 'Back soon');
  assert.equal((await panel).minutes, 5);
  const during = await call(watcher.socket, 'checkMobileNumberSocket', signInPayload('9000000401'));
  assert.deepEqual([during.status, during.message], ['maintenance', 'Back soon']);
  const status = await call(watcher.socket, 'GetServerMaintenanceStatus', { playerId: watcher.playerId, authToken: token(watcher.playerId) });
  assert.equal(status.result.maintenanceModeActivated, true);
  const over = waitFor(watcher.socket, 'maintenanceOver');
  await control(server, 'maintenance', { active: false });
  await over;
  assert.equal((await call(watcher.socket, 'checkMobileNumberSocket', signInPayload('9000000401'))).status, 'success');

  await control(server, 'force-update', { minAppVersion: '1.5' });
  const old = await call(watcher.socket, 'checkMobileNumberSocket', signInPayload('9000000401', { appVersion: '1.4' }));
  assert.equal(old.status, 'forceUpdate');
  const current = await call(watcher.socket, 'checkMobileNumberSocket', signInPayload('9000000401', { appVersion: '1.5' }));
  assert.equal(current.status, 'success');
  await control(server, 'force-update', { minAppVersion: '' });
});

test('Google accounts: unknown, social registration, one-time password, sign-in', async () => {
  const socket = await server.connect('/');
  const g = (extra = {}) => signInPayload('', { isGmail: true, token: 'gsub-1', email: 'g@example.com', name: 'G User', ...extra });
  const first = await call(socket, 'checkMobileNumberSocket', g());
  assert.equal(first.status, 'socialFail');
  assert.equal(first.result.name, undefined);
  const reg = await call(socket, 'registerDataSocket', {
    email: 'g@example.com', token: 'gsub-1', name: '', phno: '9000000501', reference_refferal_code: '', phnoCode: '+91', deviceToken: 'dev-1',
    deviceType: 'android', country: 'IN', loginType: 'social', deviceId: 'dev-1', authToken: token(''),
  });
  assert.equal(reg.status, 'success');
  assert.ok(reg.result.name.length > 0, 'a social account still gets a name');
  const pending = await call(socket, 'checkMobileNumberSocket', g());
  assert.deepEqual([pending.status, pending.result.isVerified], ['socialFail', false]);
  const pid = reg.result.playerId;
  await call(socket, 'verifyOTP', { otp: '1234', userId: pid, deviceId: 'dev-1', authToken: token(pid) });
  const done = await call(socket, 'checkMobileNumberSocket', g());
  assert.equal(done.status, 'success');
  assert.equal(done.result.isGmailLogin, true);
});

test('profile: name, avatar and an uploaded picture served over HTTP', async () => {
  const { socket, playerId } = await signUp(server, '9000000601');
  const upd = (extra) => call(socket, 'UpdateProfile', { playerId, username: 'New Name', avatar: 3, profilePic: '', isAvtar: true, deviceId: 'd', productName: 'Q', authToken: token(playerId), ...extra });
  const a = await upd({});
  assert.deepEqual([a.status, a.result.avatar, a.result.profilePic], ['success', 3, '']);
  assert.equal((await upd({ avatar: 99 })).status, 'fail');
  assert.equal((await upd({ username: '' })).status, 'fail');
  assert.equal((await upd({ profilePic: Buffer.from('hello').toString('base64'), isAvtar: false })).message, 'Profile picture must be a PNG or JPEG picture');
  const png = encodePng(2, 2, () => [255, 0, 0, 255]);
  const b = await upd({ profilePic: png.toString('base64'), isAvtar: false });
  assert.equal(b.status, 'success');
  assert.match(b.result.profilePic, /^\/admin\/images\/icon\/profile-/);
  const res = await fetch(server.url + b.result.profilePic);
  assert.equal(res.status, 200);
  assert.deepEqual(Buffer.from(await res.arrayBuffer()), png);
  const info = await call(socket, 'PlayerProfileInfo', { playerId, deviceId: 'd', productName: 'Q', authToken: token(playerId) });
  assert.equal(info.result.username, 'New Name');
  assert.equal(info.result.winRate, '0%');
});
