'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, waitFor, control, signUp } = require('./helpers');

let server;
test.before(async () => {
  server = await startTestServer();
});
test.after(async () => server.close());

const ids = (pid) => ({ playerId: pid, deviceId: 'dev-1', productName: 'Qirova', authToken: token(pid) });

test('deposit: plans, an order, the payment page credits the wallet and closes the page', async () => {
  const me = await signUp(server, '9200000001');
  const plans = await call(me.socket, 'GetShopDetails', ids(me.playerId));
  const plan = plans.result.find((p) => p.amount === 500);
  assert.equal(plan.coin, 550);
  assert.equal((await call(me.socket, 'CashfreeCreateOrder', { ...ids(me.playerId), id: plan._id, amount: 499 })).status, 'fail');
  assert.equal((await call(me.socket, 'CashfreeCreateOrder', { ...ids(me.playerId), id: 'nope', amount: 500 })).message, 'Unknown deposit plan');
  const order = await call(me.socket, 'CashfreeCreateOrder', { ...ids(me.playerId), id: plan._id, amount: 500 });
  assert.equal(order.status, 'success');
  assert.match(order.result.upiPayload, /^upi:\/\/pay\?/);
  assert.match(order.result.upiPayload, /am=500\.00/);
  const page = await fetch(order.result.paymentLink);
  assert.equal(page.status, 200);
  assert.match(await page.text(), /Pay/);

  const closed = waitFor(me.socket, 'ClosePaymentPage');
  const paid = await fetch(`${order.result.paymentLink}/complete`, { method: 'POST' });
  assert.equal(paid.status, 200);
  await closed;
  assert.equal(server.ctx.wallet.balances(me.playerId).deposit, 600);
  const twice = await fetch(`${order.result.paymentLink}/complete`, { method: 'POST' });
  assert.equal(twice.status, 409, 'an order is paid once');
  assert.equal(server.ctx.wallet.balances(me.playerId).deposit, 600);

  const upi = await call(me.socket, 'CashfreeCreateOrder', { ...ids(me.playerId), id: 'plan-100', amount: 100 });
  const orderId = new URL(upi.result.paymentLink).pathname.split('/')[2];
  assert.equal((await control(server, 'order', { orderId, paid: false })).status, 200);
  const history = await call(me.socket, 'getUserPurchaseHistory', ids(me.playerId));
  assert.deepEqual(history.result.map((h) => h.status), ['Failed', 'Success']);

  const iap = await call(me.socket, 'InAppPurchase', { playerId: me.playerId, amount: 49.5, authToken: token(me.playerId) });
  assert.equal(iap.status, 'success');
  assert.equal(server.ctx.wallet.balances(me.playerId).deposit, 649.5);
  assert.equal((await call(me.socket, 'InAppPurchase', { playerId: me.playerId, amount: -1, authToken: token(me.playerId) })).status, 'fail');
  assert.deepEqual(server.ctx.wallet.audit(), []);
});

test('deposit: the control interface makes the gateway refuse new orders until told otherwise', async () => {
  const me = await signUp(server, '9200000003');
  const order = () => call(me.socket, 'CashfreeCreateOrder', { ...ids(me.playerId), id: 'plan-100', amount: 100 });
  assert.equal((await control(server, 'order-refusal', { message: '' })).status, 400);
  assert.equal((await control(server, 'order-refusal', { message: 'Payments are paused' })).status, 200);
  const refused = await order();
  assert.deepEqual([refused.status, refused.message], ['fail', 'Payments are paused']);
  assert.equal((await control(server, 'order-refusal', { message: null })).status, 200);
  assert.equal((await order()).status, 'success');
  assert.equal(server.ctx.wallet.balances(me.playerId).deposit, 50, 'no order credits anything by itself');
});

test('withdrawal: limits, fee, winnings only, approval states', async () => {
  const me = await signUp(server, '9200000002');
  await control(server, 'credit', { playerId: me.playerId, amount: 1000, kind: 'winnings' });
  const data = await call(me.socket, 'GetWithdrawData', ids(me.playerId));
  assert.deepEqual([data.result.depositAmount, data.result.winAmount, data.result.processingFee], [50, 1000, 2.5]);
  const ask = (amount, extra = {}) =>
    call(me.socket, 'RequestTransfer', { ...ids(me.playerId), transferMode: 'upi', phone: '', vpa: 'me@okbank', bankAccount: '', ifsc: '', amount, ...extra });
  const cases = [
    { amount: '99', message: 'Amount will be in between 100 to 9999' },
    { amount: '10000', message: 'Amount will be in between 100 to 9999' },
    { amount: '12.5', message: 'Amount must be a whole number' },
    { amount: '200', extra: { vpa: 'not-an-upi' }, message: 'Please enter a valid UPI id' },
    { amount: '200', extra: { transferMode: 'banktransfer', bankAccount: '123456789', ifsc: 'BAD' }, message: 'Please enter a valid IFSC code' },
    { amount: '200', extra: { transferMode: 'paytm', phone: '123' }, message: 'Please enter a valid 10 digit phone number' },
    { amount: '200', extra: { transferMode: 'cash' }, message: 'transferMode must be "upi", "paytm" or "banktransfer"' },
    { amount: '2000', message: 'Insufficient winning balance. You can withdraw up to 1000' },
  ];
  for (const c of cases) assert.equal((await ask(c.amount, c.extra)).message, c.message, c.amount);
  const okA = await ask('400');
  assert.equal(okA.status, 'success');
  const okB = await ask('100', { transferMode: 'banktransfer', bankAccount: '123456789012', ifsc: 'HDFC0001234', vpa: '' });
  assert.equal(okB.status, 'success');
  assert.equal(server.ctx.wallet.balances(me.playerId).winnings, 500);
  await control(server, 'remote-config', { withdrawTest: true });
  assert.equal((await ask('1')).status, 'success', 'the test switch lowers the limit to 1');
  await control(server, 'remote-config', { withdrawTest: false });

  assert.equal((await control(server, 'withdrawal', { transactionId: okA.result.transactionId, approve: true })).status, 200);
  assert.equal((await control(server, 'withdrawal', { transactionId: okB.result.transactionId, approve: false })).status, 200);
  assert.equal((await control(server, 'withdrawal', { transactionId: okB.result.transactionId, approve: true })).status, 400, 'decided once');
  assert.equal(server.ctx.wallet.balances(me.playerId).winnings, 599, 'a rejected withdrawal is refunded');
  const list = await call(me.socket, 'getUserWithdrawList', ids(me.playerId));
  assert.deepEqual(list.result.map((w) => [w.amount, w.adminstatus]), [[1, 'pending'], [100, 'Rejected'], [400, 'Confirmed']]);
  const report = await call(me.socket, 'GetGameDetails', { ...ids(me.playerId), gameType: 0, filterData: 'weekly', earningflag: 'report', isTournament: false });
  assert.equal(report.status, 'success');
  assert.equal(report.result.length, 7);
  assert.equal(report.total.totalBonus, 50);
  assert.deepEqual(server.ctx.wallet.audit(), []);
});
