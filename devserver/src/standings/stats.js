'use strict';
// Figures read from the games played and the ledger: profile statistics, game history,
// the earnings report, the referral list and the two leaderboards.
const { dayKey, monthKey, displayDate, startOfDay } = require('../util/time');

const DAY = 24 * 3600 * 1000;

class Stats {
  constructor(ctx) {
    this.ctx = ctx;
  }

  games(playerId) {
    return this.ctx.state.data.games.filter((g) => g.playerId === playerId);
  }

  ledgerSum(playerId, types, since = 0, until = Infinity) {
    let sum = 0;
    for (const e of this.ctx.wallet.entriesOf(playerId)) {
      if (types.includes(e.type) && e.at >= since && e.at < until) sum += e.amount;
    }
    return sum / 100;
  }

  totalWinnings(playerId) {
    return this.ledgerSum(playerId, ['prize']);
  }

  profileInfo(user) {
    const games = this.games(user.playerId);
    const wins = (pred) => games.filter((g) => g.rank === 1 && !g.left && pred(g)).length;
    const total = games.length;
    const won = wins(() => true);
    return {
      _id: user.playerId,
      refferal_code: user.refferal_code,
      totalWon: won,
      twoPlayerWin: wins((g) => g.kind === 'normal' && g.tableType === 2),
      threePlayerWin: wins((g) => g.kind === 'normal' && g.tableType === 3),
      fourPlayerWin: wins((g) => g.kind === 'normal' && g.tableType === 4),
      winRate: total ? `${Math.round((won * 100) / total)}%` : '0%',
      tournamentWin: String(wins((g) => g.isTournament)),
      totalEarn: this.totalWinnings(user.playerId),
      referEarn: String(this.ledgerSum(user.playerId, ['referralCommission'])),
      username: this.ctx.accounts.publicName(user),
      privateWin: wins((g) => g.kind === 'private'),
    };
  }

  history(playerId, gameType, isTournament) {
    return this.games(playerId)
      .filter((g) => (isTournament ? g.isTournament : !g.isTournament && (gameType < 2 || g.tableType === gameType)))
      .sort((a, b) => b.at - a.at)
      .map((g) => ({
        date: displayDate(g.at),
        amount: g.entryFee,
        win: g.left ? 'Left' : g.rank === 1 ? 'Won' : g.prize > 0 ? `Rank ${g.rank}` : 'Lost',
        coins: Math.round((g.prize - g.entryFee) * 100) / 100,
        name: g.kind,
      }));
  }

  report(playerId, filter) {
    const days = filter === 'today' ? 1 : filter === 'weekly' ? 7 : filter === 'monthly' ? 30 : 0;
    if (!days) return null;
    const first = startOfDay(Date.now()) - (days - 1) * DAY;
    const rows = [];
    const total = { totalPurchase: 0, totalReffer: 0, totalBonus: 0, totalWin: 0, totalBet: 0 };
    for (let d = 0; d < days; d++) {
      const from = first + d * DAY;
      const to = from + DAY;
      const row = {
        _id: dayKey(from),
        date: dayKey(from),
        purchase: Math.round(this.ledgerSum(playerId, ['deposit', 'storePurchase'], from, to)),
        bet: -this.ledgerSum(playerId, ['entryFee'], from, to),
        win: this.ledgerSum(playerId, ['prize'], from, to),
        reffer: Math.round(this.ledgerSum(playerId, ['referralCommission'], from, to)),
        bonus: Math.round(this.ledgerSum(playerId, ['signupBonus', 'referralBonus'], from, to)),
      };
      total.totalPurchase += row.purchase;
      total.totalReffer += row.reffer;
      total.totalBonus += row.bonus;
      total.totalWin += row.win;
      total.totalBet += row.bet;
      rows.push(row);
    }
    total.totalWin = Math.round(total.totalWin * 100) / 100;
    total.totalBet = Math.round(total.totalBet * 100) / 100;
    return { rows: rows.reverse(), total };
  }

  referrals(playerId) {
    const { accounts } = this.ctx;
    return accounts.referredBy(playerId).map((u) => ({
      _id: u.playerId,
      totalPlayed: this.games(u.playerId).length,
      totalEarn: this.ctx.wallet
        .entriesOf(playerId)
        .filter((e) => e.type === 'referralCommission' && e.ref === u.playerId)
        .reduce((a, e) => a + e.amount, 0) / 100,
      createdAt: u.createdAt,
      username: accounts.publicName(u),
    }));
  }

  // Prize money (win) or referral commission (refer) per player over a period.
  ranking(type, period) {
    const now = Date.now();
    let from = 0;
    let until = Infinity;
    if (period === 'daily') from = startOfDay(now);
    else if (period === 'monthly' || period === 'current') from = new Date(new Date(now).getFullYear(), new Date(now).getMonth(), 1).getTime();
    else if (period === 'last') {
      const d = new Date(now);
      from = new Date(d.getFullYear(), d.getMonth() - 1, 1).getTime();
      until = new Date(d.getFullYear(), d.getMonth(), 1).getTime();
    }
    const kind = type === 'refer' ? ['referralCommission'] : ['prize'];
    const sums = new Map();
    for (const e of this.ctx.state.data.ledger) {
      if (!kind.includes(e.type) || e.amount <= 0 || e.at < from || e.at >= until) continue;
      const m = /^user:([^:]+):/.exec(e.account);
      if (!m) continue;
      sums.set(m[1], (sums.get(m[1]) || 0) + e.amount);
    }
    const { accounts } = this.ctx;
    const { maskPhone } = require('../engine/registry');
    return [...sums.entries()]
      .sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1))
      .slice(0, 50)
      .map(([pid, paise], i) => {
        const u = accounts.get(pid);
        return { _id: pid, rank: i + 1, name: accounts.publicName(u), mobile: maskPhone(u ? u.phno : ''), amount: paise / 100 };
      });
  }

  monthLabel(offset) {
    const d = new Date();
    return monthKey(new Date(d.getFullYear(), d.getMonth() + offset, 1).getTime());
  }
}

module.exports = { Stats };
