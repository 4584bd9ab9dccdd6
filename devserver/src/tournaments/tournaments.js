'use strict';
// Tournaments on a schedule: one upcoming tournament of each kind at all times; when one
// starts its players get "tourStartTimer" once per real second of the lead (the seconds left),
// then their match on the "tournament" namespace. Seats nobody took go to computer players.

const KINDS = [
  { name: '1v1', seats: 2, fee: 10, firstRank: 18, secondRank: 0 },
  { name: '2winner', seats: 4, fee: 25, firstRank: 60, secondRank: 30 },
];
const EVERY_SECONDS = 180;
const LEAD_SECONDS = 10;

class Tournaments {
  constructor(ctx) {
    this.ctx = ctx;
    this.list = new Map(); // id -> tournament
    this.timers = [];
    this.stopped = false;
  }

  start() {
    KINDS.forEach((kind, i) => this.schedule(kind, EVERY_SECONDS + i * 30));
  }

  stop() {
    this.stopped = true;
    for (const t of this.timers) this.ctx.scheduler.cancel(t);
    this.timers = [];
  }

  schedule(kind, inSeconds) {
    if (this.stopped) return;
    const n = this.ctx.state.nextId('tournament');
    const id = 'TR' + String(n).padStart(6, '0');
    const t = {
      _id: id, kind, startsAt: Date.now() + this.ctx.scheduler.ms(inSeconds), players: [], started: false,
      createdAt: new Date().toISOString(),
    };
    this.list.set(id, t);
    t.timer = this.ctx.scheduler.after(inSeconds, () => this.begin(t));
    this.timers.push(t.timer);
  }

  // Moves the start of every tournament not yet begun to `inSeconds` (game time) from now;
  // the tournaments moved, as the list shows them.
  startIn(inSeconds) {
    const moved = [];
    for (const t of this.list.values()) {
      if (t.started) continue;
      this.ctx.scheduler.cancel(t.timer);
      this.timers = this.timers.filter((h) => h !== t.timer);
      t.startsAt = Date.now() + this.ctx.scheduler.ms(inSeconds);
      t.timer = this.ctx.scheduler.after(inSeconds, () => this.begin(t));
      this.timers.push(t.timer);
      moved.push({ _id: t._id, name: t.kind.name, startTime: this.record(t, '').startTime });
    }
    return moved;
  }

  record(t, playerId) {
    const { kind } = t;
    return {
      _id: t._id,
      name: kind.name,
      entry_fee: kind.fee,
      price_pool: kind.firstRank + kind.secondRank,
      firstRank: kind.firstRank,
      secondRank: kind.secondRank,
      playerOnline: t.players.length,
      startTime: Math.max(0, Math.round((t.startsAt - Date.now()) / 1000)),
      joinTable: t.players.includes(playerId),
      createdAt: t.createdAt,
      time: Math.max(0, Math.round((t.startsAt - Date.now()) / 1000)),
    };
  }

  upcoming(tab, playerId) {
    return [...this.list.values()]
      .filter((t) => !t.started && (tab === 'all' || t.kind.name === tab))
      .map((t) => this.record(t, playerId));
  }

  join(user, id) {
    const t = this.list.get(id);
    if (!t || t.started) return { error: 'Tournament not found or already started' };
    if (t.players.includes(user.playerId)) return { error: 'You have already joined this tournament' };
    if (t.players.length >= t.kind.seats) return { error: 'Tournament is full' };
    if (this.ctx.matches.runningFor(user.playerId)) return { error: 'Please finish your running game first' };
    if (!this.ctx.wallet.chargeEntry(user.playerId, t.kind.fee, `tour:${t._id}`, t._id)) return { error: 'Insufficient Balance.' };
    t.players.push(user.playerId);
    return { t };
  }

  begin(t) {
    if (this.stopped) return;
    t.started = true;
    this.schedule(t.kind, EVERY_SECONDS);
    const { presence, accounts } = this.ctx;
    if (t.players.length === 0) {
      this.list.delete(t._id);
      return;
    }
    const joiners = t.players.map((pid) => {
      const u = accounts.get(pid);
      return { playerName: accounts.publicName(u), id: pid, avatar: u ? u.avatar : 0, profilePic: u ? u.profilePic : '' };
    });
    // the real seconds until the match starts, as the players wait them, each second anew
    const countdown = this.ctx.scheduler.countdown(LEAD_SECONDS, (left) => {
      if (this.stopped) return;
      if (left === 0) {
        this.play(t);
        return;
      }
      for (const pid of t.players) presence.toPlayer('/', pid, 'tourStartTimer', { tableId: t._id, timer: left, joiners });
    });
    this.timers.push(countdown);
  }

  play(t) {
    const { matches, wallet, presence, accounts } = this.ctx;
    this.list.delete(t._id);
    const boardId = matches.newBoardId();
    const fees = wallet.balanceOf(`tour:${t._id}`);
    if (fees > 0) wallet.transfer(`tour:${t._id}`, `pot:${boardId}`, fees, 'tournamentPot', t._id);
    const humans = t.players.map((pid) => ({ user: accounts.get(pid) })).filter((h) => h.user);
    const prizes = [{ Rank: 1, amount: t.kind.firstRank }];
    if (t.kind.secondRank > 0) prizes.push({ Rank: 2, amount: t.kind.secondRank });
    const match = matches.create({
      kind: 'tournament', nameSpace: 'tournament', tableId: t._id, tournamentId: t._id, playerCount: t.kind.seats,
      gotiCount: 2, entryFee: t.kind.fee, prizes, humans, boardId,
    });
    for (const h of humans) presence.toPlayer('/', h.user.playerId, 'gameStart', match.roomRecord(h.user.playerId));
    match.begin();
  }
}

module.exports = { Tournaments, KINDS, EVERY_SECONDS, LEAD_SECONDS };
