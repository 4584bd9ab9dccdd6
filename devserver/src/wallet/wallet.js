'use strict';
// Double-entry wallet in paise. Every movement is one transfer between two accounts and writes
// two ledger lines, so the ledger always sums to zero and each balance equals its lines' sum.
// Accounts: user:<id>:deposit, user:<id>:winnings, house, pot:<boardId>, external.

const toPaise = (rupees) => Math.round(Number(rupees) * 100);
const toRupees = (paise) => paise / 100;

class Wallet {
  constructor(ctx) {
    this.ctx = ctx;
    const d = ctx.state.data;
    if (!d.balances) d.balances = {};
  }

  get data() {
    return this.ctx.state.data;
  }

  balanceOf(account) {
    return this.data.balances[account] || 0;
  }

  // Balances of a player in rupees.
  balances(playerId) {
    const deposit = toRupees(this.balanceOf(`user:${playerId}:deposit`));
    const winnings = toRupees(this.balanceOf(`user:${playerId}:winnings`));
    return { deposit, winnings, total: toRupees(this.balanceOf(`user:${playerId}:deposit`) + this.balanceOf(`user:${playerId}:winnings`)) };
  }

  // `at` back-dates the lines (the control interface's seeded standings); now by default.
  transfer(from, to, paise, type, ref = '', note = '', at = Date.now()) {
    if (!Number.isSafeInteger(paise) || paise <= 0) throw new Error(`bad transfer amount ${paise}`);
    const unbounded = from === 'external' || from === 'house';
    if (!unbounded && this.balanceOf(from) < paise) throw new Error(`insufficient funds in ${from}`);
    const id = this.ctx.state.nextId('ledger');
    this.data.balances[from] = this.balanceOf(from) - paise;
    this.data.balances[to] = this.balanceOf(to) + paise;
    this.data.ledger.push(
      { id: `${id}a`, account: from, amount: -paise, type, ref, note, at },
      { id: `${id}b`, account: to, amount: paise, type, ref, note, at },
    );
    this.ctx.state.changed();
  }

  credit(playerId, kind, rupees, type, ref = '', from = 'external', at = Date.now()) {
    const p = toPaise(rupees);
    if (p <= 0) return;
    this.transfer(from, `user:${playerId}:${kind}`, p, type, ref, '', at);
  }

  // Takes the fee from the deposit balance first, then from winnings. Returns false when short.
  chargeEntry(playerId, rupees, potAccount, ref) {
    const need = toPaise(rupees);
    if (need <= 0) return true;
    const dep = `user:${playerId}:deposit`;
    const win = `user:${playerId}:winnings`;
    if (this.balanceOf(dep) + this.balanceOf(win) < need) return false;
    const fromDeposit = Math.min(need, this.balanceOf(dep));
    if (fromDeposit > 0) this.transfer(dep, potAccount, fromDeposit, 'entryFee', ref);
    if (need - fromDeposit > 0) this.transfer(win, potAccount, need - fromDeposit, 'entryFee', ref);
    return true;
  }

  canAfford(playerId, rupees) {
    return this.balanceOf(`user:${playerId}:deposit`) + this.balanceOf(`user:${playerId}:winnings`) >= toPaise(rupees);
  }

  // Pays out a pot: the given shares to their accounts, the rest to the house.
  settlePot(potAccount, payouts, ref) {
    for (const { account, rupees, type } of payouts) {
      const p = Math.min(toPaise(rupees), this.balanceOf(potAccount));
      if (p > 0) this.transfer(potAccount, account, p, type, ref);
    }
    const rest = this.balanceOf(potAccount);
    if (rest > 0) this.transfer(potAccount, 'house', rest, 'commission', ref);
  }

  // Money left in the pots of matches and tournaments that ended with the last run goes back
  // to whoever paid it in.
  refundOpenPots() {
    let refunded = 0;
    // Match pots first: a tournament's fees go back to its own pot, then to the players.
    for (const prefix of ['pot:', 'tour:']) {
      for (const [account, balance] of Object.entries(this.data.balances)) {
        if (!account.startsWith(prefix) || balance <= 0) continue;
        const lines = this.data.ledger;
        for (let i = 0; i + 1 < lines.length && this.balanceOf(account) > 0; i++) {
          const out = lines[i];
          const into = lines[i + 1];
          if (into.account !== account || into.amount <= 0 || out.id !== into.id.replace(/b$/, 'a')) continue;
          if (!['entryFee', 'botFee', 'tournamentPot'].includes(into.type)) continue;
          const back = Math.min(into.amount, this.balanceOf(account));
          this.transfer(account, out.account, back, 'refund', into.ref);
          if (out.account.startsWith('user:')) refunded += back;
        }
        const rest = this.balanceOf(account);
        if (rest > 0) this.transfer(account, 'house', rest, 'refund', account);
      }
    }
    return refunded;
  }

  entriesOf(playerId) {
    const prefix = `user:${playerId}:`;
    return this.data.ledger.filter((e) => e.account.startsWith(prefix));
  }

  // Consistency of the whole ledger: used by the tests and the control interface.
  audit() {
    const sums = {};
    let total = 0;
    for (const e of this.data.ledger) {
      sums[e.account] = (sums[e.account] || 0) + e.amount;
      total += e.amount;
    }
    const problems = [];
    if (total !== 0) problems.push(`ledger sums to ${total}`);
    const accounts = new Set([...Object.keys(sums), ...Object.keys(this.data.balances)]);
    for (const a of accounts) {
      if ((sums[a] || 0) !== this.balanceOf(a)) problems.push(`${a}: balance ${this.balanceOf(a)} but ledger ${sums[a] || 0}`);
      if (a.startsWith('user:') && this.balanceOf(a) < 0) problems.push(`${a} is negative`);
    }
    return problems;
  }
}

module.exports = { Wallet, toPaise, toRupees };
