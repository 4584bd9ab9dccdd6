'use strict';
// Deposit plans, payment orders with their payment page, store purchases and withdrawals.

const PLANS = [
  { _id: 'plan-100', coin: 100, amount: 100 },
  { _id: 'plan-250', coin: 275, amount: 250 },
  { _id: 'plan-500', coin: 550, amount: 500 },
  { _id: 'plan-1000', coin: 1150, amount: 1000 },
];
const PROCESSING_FEE_PERCENT = 2.5;
const WITHDRAW_MAX = 9999;
const STORE_PURCHASE_MAX = 10000;

class Payments {
  constructor(ctx) {
    this.ctx = ctx;
    this.refusal = null; // set by the control interface: every new order is refused with it
  }

  get data() {
    return this.ctx.state.data;
  }

  plan(id) {
    return PLANS.find((p) => p._id === id) || null;
  }

  createOrder(user, planId, amount) {
    if (this.refusal) return { error: this.refusal };
    const plan = this.plan(planId);
    if (!plan) return { error: 'Unknown deposit plan' };
    if (amount !== plan.amount) return { error: `The amount of this plan is ${plan.amount}` };
    const n = this.ctx.state.nextId('order');
    const orderId = 'ORD' + String(n).padStart(8, '0');
    const order = {
      _id: orderId, orderId, playerId: user.playerId, planId, amount: plan.amount, coin: plan.coin,
      status: 'Pending', bankstatus: 'PENDING', createdAt: new Date().toISOString(), createdAtMs: Date.now(),
    };
    this.data.orders[orderId] = order;
    this.ctx.state.changed();
    const origin = this.ctx.origin();
    const upi = `upi://pay?pa=qirova@devbank&pn=${encodeURIComponent(this.ctx.settings.productName)}&am=${plan.amount}.00&cu=INR&tn=${orderId}&tr=${orderId}`;
    this.ctx.log.info(`order ${orderId} for ${user.playerId}: ${plan.amount} for ${plan.coin} chips`);
    return {
      record: {
        paymentLink: `${origin}/pay/${orderId}`,
        upiPayload: upi,
        url: `${origin}/pay/${orderId}`,
        upiUrl: upi,
        action_url: `${origin}/pay/${orderId}/complete`,
        status: 'ACTIVE',
        orderToken: orderId,
        message: 'Order created',
      },
    };
  }

  order(orderId) {
    return Object.prototype.hasOwnProperty.call(this.data.orders, orderId) ? this.data.orders[orderId] : null;
  }

  // Completes an order once; the second call changes nothing.
  completeOrder(orderId, paid) {
    const order = this.order(orderId);
    if (!order) return { error: 'Order not found' };
    if (order.status !== 'Pending') return { error: `Order is already ${order.status}` };
    order.status = paid ? 'Success' : 'Failed';
    order.bankstatus = paid ? 'SUCCESS' : 'FAILED';
    if (paid) this.ctx.wallet.credit(order.playerId, 'deposit', order.coin, 'deposit', orderId);
    this.ctx.state.changed();
    this.ctx.presence.toPlayer('/', order.playerId, 'ClosePaymentPage', { orderId, status: order.status });
    this.ctx.log.info(`order ${orderId} ${order.status}`);
    return { order };
  }

  storePurchase(user, amount) {
    if (!(amount > 0) || amount > STORE_PURCHASE_MAX) return { error: `Amount must be above 0 and at most ${STORE_PURCHASE_MAX}` };
    const n = this.ctx.state.nextId('order');
    const orderId = 'IAP' + String(n).padStart(8, '0');
    const rupees = Math.round(amount * 100) / 100;
    this.data.orders[orderId] = {
      _id: orderId, orderId, playerId: user.playerId, planId: 'store', amount: rupees, coin: rupees,
      status: 'Success', bankstatus: 'SUCCESS', createdAt: new Date().toISOString(), createdAtMs: Date.now(),
    };
    this.ctx.wallet.credit(user.playerId, 'deposit', rupees, 'storePurchase', orderId);
    return { message: `${rupees} chips added to your wallet` };
  }

  purchases(playerId) {
    return Object.values(this.data.orders)
      .filter((o) => o.playerId === playerId)
      .reverse()
      .map((o) => ({ _id: o._id, orderId: o.orderId, createdAt: o.createdAt, status: o.status, bankstatus: o.bankstatus, amount: o.amount }));
  }

  // ---- withdrawals -----------------------------------------------------------------------

  withdrawLimits() {
    return { min: this.ctx.ops.remote.withdrawTest ? 1 : 100, max: WITHDRAW_MAX };
  }

  requestWithdrawal(user, p) {
    const { min, max } = this.withdrawLimits();
    if (typeof p.amount !== 'string' || !/^[0-9]{1,7}$/.test(p.amount.trim())) return { error: 'Amount must be a whole number' };
    const amount = parseInt(p.amount.trim(), 10);
    if (amount < min || amount > max) return { error: `Amount will be in between ${min} to ${max}` };
    const mode = p.transferMode;
    let details;
    if (mode === 'upi') {
      if (!/^[\w.-]{2,64}@[A-Za-z][\w]{1,32}$/.test(p.vpa.trim())) return { error: 'Please enter a valid UPI id' };
      details = { vpa: p.vpa.trim() };
    } else if (mode === 'paytm') {
      if (!/^[0-9]{10}$/.test(p.phone.trim())) return { error: 'Please enter a valid 10 digit phone number' };
      details = { phone: p.phone.trim() };
    } else if (mode === 'banktransfer') {
      if (!/^[0-9]{9,18}$/.test(p.bankAccount.trim())) return { error: 'Please enter a valid bank account number' };
      if (!/^[A-Z]{4}0[A-Z0-9]{6}$/.test(p.ifsc.trim().toUpperCase())) return { error: 'Please enter a valid IFSC code' };
      details = { bankAccount: p.bankAccount.trim(), ifsc: p.ifsc.trim().toUpperCase() };
    } else {
      return { error: 'transferMode must be "upi", "paytm" or "banktransfer"' };
    }
    const { winnings } = this.ctx.wallet.balances(user.playerId);
    if (amount > winnings) return { error: `Insufficient winning balance. You can withdraw up to ${winnings}` };
    const n = this.ctx.state.nextId('withdrawal');
    const transactionId = 'WD' + String(n).padStart(8, '0');
    const fee = Math.round(amount * PROCESSING_FEE_PERCENT) / 100;
    this.ctx.wallet.transfer(`user:${user.playerId}:winnings`, 'external', amount * 100, 'withdrawal', transactionId);
    const w = {
      _id: transactionId, transactionId, playerId: user.playerId, amount, fee, payout: amount - fee, mode, details,
      createdAt: new Date().toISOString(), createdAtMs: Date.now(), adminstatus: 'pending', bankstatus: 'PENDING',
    };
    this.data.withdrawals.push(w);
    this.ctx.state.changed();
    this.ctx.log.info(`withdrawal ${transactionId} of ${amount} by ${user.playerId} (${mode})`);
    return { record: w };
  }

  decideWithdrawal(transactionId, approve) {
    const w = this.data.withdrawals.find((x) => x.transactionId === transactionId);
    if (!w) return { error: 'Withdrawal not found' };
    if (w.adminstatus !== 'pending') return { error: `Withdrawal is already ${w.adminstatus}` };
    w.adminstatus = approve ? 'Confirmed' : 'Rejected';
    w.bankstatus = approve ? 'SUCCESS' : 'REVERSED';
    if (!approve) this.ctx.wallet.transfer('external', `user:${w.playerId}:winnings`, w.amount * 100, 'withdrawalRefund', transactionId);
    this.ctx.state.changed();
    return { record: w };
  }

  withdrawals(playerId) {
    return this.data.withdrawals
      .filter((w) => w.playerId === playerId)
      .reverse()
      .map((w) => ({ _id: w._id, transactionId: w.transactionId, createdAt: w.createdAt, adminstatus: w.adminstatus, bankstatus: w.bankstatus, amount: w.amount }));
  }
}

module.exports = { Payments, PLANS, PROCESSING_FEE_PERCENT, WITHDRAW_MAX };
