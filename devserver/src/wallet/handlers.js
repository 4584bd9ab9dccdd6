'use strict';
// Wallet requests: plans, orders, store purchases, withdrawals and their histories.
const { ok, fail } = require('../protocol/envelope');
const { PLANS, PROCESSING_FEE_PERCENT } = require('./payments');

function register(reg, ctx) {
  const { payments, wallet } = ctx;
  const common = { playerId: 'str', deviceId: 'str?', productName: 'str?' };

  reg.add({ event: 'GetShopDetails', ns: 'root', keys: common, run: () => ok(PLANS.map((p) => ({ ...p }))) });

  reg.add({
    event: 'CashfreeCreateOrder',
    ns: 'root',
    keys: { ...common, id: 'str', amount: 'int' },
    run: ({ p, user }) => {
      const r = payments.createOrder(user, p.id, p.amount);
      return r.error ? fail(r.error) : ok(r.record, 'Order created');
    },
  });

  reg.add({
    event: 'InAppPurchase',
    ns: 'root',
    keys: { playerId: 'str', amount: 'num' },
    run: ({ p, user }) => {
      const r = payments.storePurchase(user, p.amount);
      return r.error ? fail(r.error) : ok('', r.message);
    },
  });

  reg.add({
    event: 'GetWithdrawData',
    ns: 'root',
    keys: common,
    run: ({ user }) => {
      const b = wallet.balances(user.playerId);
      return ok({
        depositAmount: b.deposit, winAmount: b.winnings, processingFee: PROCESSING_FEE_PERCENT,
        upiOption: true, bankAccountOption: true, paytmOption: true, defaultOption: 'upi',
      });
    },
  });

  reg.add({
    event: 'RequestTransfer',
    ns: 'root',
    keys: { ...common, transferMode: 'str', phone: 'str', vpa: 'str', bankAccount: 'str', ifsc: 'str', amount: 'str' },
    run: ({ p, user }) => {
      const r = payments.requestWithdrawal(user, p);
      return r.error ? fail(r.error) : ok({ transactionId: r.record.transactionId }, 'Withdrawal request submitted. It will be processed soon.');
    },
  });

  reg.add({ event: 'getUserWithdrawList', ns: 'root', keys: common, run: ({ user }) => ok(payments.withdrawals(user.playerId)) });
  reg.add({ event: 'getUserPurchaseHistory', ns: 'root', keys: common, run: ({ user }) => ok(payments.purchases(user.playerId)) });
}

module.exports = { register };
