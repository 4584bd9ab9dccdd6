'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startTestServer, call, waitFor, signUp, signInPayload, token } = require('./helpers');

test('with a state file, accounts and balances survive a restart and unfinished games are refunded', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-'));
  const stateFile = path.join(dir, 'state.json');
  const first = await startTestServer({ dev: { stateFile, timerScale: 50 } });
  const me = await signUp(first, '9700000001', { name: 'Keeper' });
  const game = await first.join(me.socket, '/normal');
  const started = waitFor(me.socket, 'gameStart', () => true, 10000);
  await call(game, 'JoinRoom', { playerId: me.playerId, tableId: 'T2G4F25', uniqueId: '', userSelectGoti: '', deviceId: 'dev-1', productName: 'Q', authToken: token(me.playerId) });
  await started;
  assert.equal(first.ctx.wallet.balances(me.playerId).total, 25, 'fee taken');
  await first.close();

  const second = await startTestServer({ dev: { stateFile, timerScale: 50 } });
  try {
    const socket = await second.connect('/');
    const back = await call(socket, 'checkMobileNumberSocket', signInPayload('9700000001'));
    assert.equal(back.status, 'success', 'the verified device signs in automatically after a restart');
    assert.equal(back.result.name, 'Keeper');
    assert.equal(back.result.totalBalance, 50, 'the fee of the interrupted game came back');
    assert.deepEqual(second.ctx.wallet.audit(), []);
    const fresh = await signUp(second, '9700000002');
    assert.notEqual(fresh.playerId, me.playerId, 'ids keep counting');
  } finally {
    await second.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }

  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(stateFile, '{broken');
  const third = await startTestServer({ dev: { stateFile } });
  try {
    assert.equal(third.ctx.accounts.all().length, 0, 'a broken state file is set aside, the server starts empty');
    assert.ok(third.lines.some((l) => l.includes('unreadable')));
  } finally {
    await third.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
