'use strict';
// Running matches: creation with seats and computer players, the money of a match (fees into
// its pot, prizes and commission out of it), histories, and lookups by board and player.
const { Match, COLORS } = require('./match');

const BOT_NAMES = ['Aarav', 'Diya', 'Kabir', 'Meera', 'Rohan', 'Sana', 'Vikram', 'Isha', 'Arjun', 'Tara', 'Dev', 'Nisha'];
const SEAT_LAYOUT = { 2: [0, 2], 3: [0, 1, 2], 4: [0, 1, 2, 3] };

function maskPhone(phno) {
  const s = String(phno || '');
  if (s.length < 4) return s;
  return s.slice(0, 2) + '*'.repeat(s.length - 4) + s.slice(-2);
}

class MatchRegistry {
  constructor(ctx) {
    this.ctx = ctx;
    this.byBoard = new Map();
    this.forcedDice = [];
  }

  get(boardId) {
    return this.byBoard.get(boardId) || null;
  }

  all() {
    return [...this.byBoard.values()];
  }

  // The match a player is still playing in (not finished, not left).
  runningFor(playerId) {
    for (const m of this.byBoard.values()) {
      if (m.isOver()) continue;
      const s = m.seatOf(playerId);
      if (s && !s.left) return m;
    }
    return null;
  }

  newBoardId() {
    const n = this.ctx.state.nextId('board');
    return 'B' + n.toString(16).padStart(10, '0');
  }

  botSeat(seatIndex, color, boardId, rng) {
    const name = BOT_NAMES[rng.int(0, BOT_NAMES.length - 1)];
    return {
      seatIndex,
      playerId: `bot-${boardId}-${seatIndex}`,
      name,
      mobile: maskPhone(String(9000000000 + rng.int(0, 99999999))),
      avatar: rng.int(0, 11),
      profilePic: '',
      color,
      isBot: true,
    };
  }

  humanSeat(user, seatIndex, color, uniqueId) {
    return {
      seatIndex,
      playerId: user.playerId,
      name: this.ctx.accounts.publicName(user),
      mobile: maskPhone(user.phno),
      avatar: user.avatar,
      profilePic: user.profilePic || '',
      color,
      uniqueId: uniqueId || '',
      isBot: false,
      cheat: !!user.IscheatEnable,
      autopilot: !!user.autopilot,
    };
  }

  // humans: [{ user, color, uniqueId }] in seat order. Colours left over go to computer players.
  // Entry fees must already sit in the pot; computer players' fees are paid by the house.
  create({ kind, nameSpace, tableId = '', tournamentId = '', playerCount, gotiCount, entryFee = 0, prizes = [], humans, boardId }) {
    const id = boardId || this.newBoardId();
    const rng = this.ctx.rng.child(id);
    const layout = SEAT_LAYOUT[playerCount];
    if (!layout) throw new Error(`bad player count ${playerCount}`);
    const taken = new Set(humans.map((h) => h.color).filter(Boolean));
    const free = COLORS.filter((c) => !taken.has(c));
    const seats = [];
    layout.forEach((seatIndex, k) => {
      const h = humans[k];
      if (h) seats.push(this.humanSeat(h.user, seatIndex, h.color || free.shift(), h.uniqueId));
      else seats.push(this.botSeat(seatIndex, free.shift(), id, rng));
    });
    const pot = `pot:${id}`;
    const botCount = seats.filter((s) => s.isBot).length;
    if (entryFee > 0 && botCount > 0 && prizes.length) {
      this.ctx.wallet.transfer('house', pot, Math.round(entryFee * 100) * botCount, 'botFee', id);
    }
    const totalPot = this.ctx.wallet.balanceOf(pot) / 100;
    const prizeSum = prizes.reduce((a, p) => a + p.amount, 0);
    const match = new Match({
      boardId: id,
      kind,
      nameSpace,
      tableId,
      tournamentId,
      playerCount,
      gotiCount,
      entryFee,
      prizes,
      commission: Math.max(0, totalPot - prizeSum),
      seats,
      scheduler: this.ctx.scheduler,
      rng,
      timing: this.ctx.timing,
      hooks: {
        send: (pid, event, payload) => this.ctx.presence.toPlayer('/' + nameSpace, pid, event, payload),
        takeForcedDie: () => this.forcedDice.shift(),
        onFinish: (m, results) => this.settle(m, results),
        onLeave: (m, seat) => this.ctx.events.emit('matchChanged', m),
        onDispose: (m) => this.byBoard.delete(m.boardId),
      },
    });
    this.byBoard.set(id, match);
    this.ctx.log.info(`match ${id} (${kind}, ${playerCount} seats, ${gotiCount} goti, fee ${entryFee}) created`, {
      seats: seats.map((s) => `${s.seatIndex}:${s.color}:${s.isBot ? 'bot' : s.playerId}`),
    });
    this.ctx.events.emit('matchChanged', match);
    return match;
  }

  settle(match, results) {
    const { wallet, accounts, state } = this.ctx;
    const pot = `pot:${match.boardId}`;
    const payouts = [];
    for (const r of results) {
      if (r.amount <= 0) continue;
      if (r.isBot) payouts.push({ account: 'house', rupees: r.amount, type: 'botPrize' });
      else payouts.push({ account: `user:${r.playerId}:winnings`, rupees: r.amount, type: 'prize' });
    }
    wallet.settlePot(pot, payouts, match.boardId);
    const at = Date.now();
    for (const r of results) {
      if (r.isBot) continue;
      const user = accounts.get(r.playerId);
      if (!user) continue;
      if (match.entryFee > 0 && user.reference_refferal_id && accounts.get(user.reference_refferal_id)) {
        const cut = Math.round(match.entryFee * (accounts.get(user.reference_refferal_id).refer || 0)) / 100;
        if (cut > 0) wallet.credit(user.reference_refferal_id, 'winnings', cut, 'referralCommission', user.playerId, 'house');
      }
      state.data.games.push({
        playerId: r.playerId,
        boardId: match.boardId,
        kind: match.kind,
        tableType: match.playerCount,
        gotiCount: match.gotiCount,
        isTournament: match.kind === 'tournament',
        entryFee: match.entryFee,
        prize: r.amount,
        rank: r.rank,
        left: r.left,
        at,
      });
    }
    state.changed();
    this.ctx.log.info(`match ${match.boardId} finished`, results.map((r) => `${r.rank}:${r.playerName}:${r.amount}`));
    this.ctx.events.emit('matchChanged', match);
  }

  botProfile(playerId) {
    for (const m of this.byBoard.values()) {
      const s = m.seatOf(playerId);
      if (s && s.isBot) {
        return {
          _id: s.playerId, refferal_code: '', totalWon: 0, twoPlayerWin: 0, threePlayerWin: 0, fourPlayerWin: 0,
          winRate: '0%', tournamentWin: '0', totalEarn: 0, referEarn: '0', username: s.name, privateWin: 0,
        };
      }
    }
    return null;
  }
}

module.exports = { MatchRegistry, SEAT_LAYOUT, maskPhone };
