'use strict';
// Cash tables: the catalogue, seat reservations with colour choice, the opponent search with
// its countdown, computer players filling empty seats, and the hand-over to a match.
const { COLORS } = require('../engine/match');

const FEES = [0, 10, 25, 50, 100];
const COMMISSION_PERCENT = 10;
const SEARCH_SECONDS = 10;

function prizesFor(seats, fee) {
  const pool = fee * seats;
  const share = (pool * (100 - COMMISSION_PERCENT)) / 100;
  const round = (x) => Math.round(x * 100) / 100;
  if (fee <= 0) return [];
  if (seats === 4) return [{ Rank: 1, amount: round((share * 2) / 3) }, { Rank: 2, amount: round(share / 3) }];
  return [{ Rank: 1, amount: round(share) }];
}

function buildTables() {
  const tables = [];
  for (const tableType of [2, 3, 4]) {
    for (let goti = 1; goti <= 4; goti++) {
      for (const fee of FEES) {
        const prizes = prizesFor(tableType, fee);
        tables.push({
          _id: `T${tableType}G${goti}F${fee}`,
          tableType,
          selectedGoti: goti,
          entryFee: fee,
          totalPrice: prizes.length ? prizes[0].amount : 0,
          totalCom: Math.round(fee * tableType * COMMISSION_PERCENT) / 100,
          goti: String(goti),
          prizes,
        });
      }
    }
  }
  return tables;
}

class Lobby {
  constructor(ctx) {
    this.ctx = ctx;
    this.tables = buildTables();
    this.tableById = new Map(this.tables.map((t) => [t._id, t]));
    this.rooms = new Map(); // tableId -> forming room
    this.searchSeconds = SEARCH_SECONDS; // game seconds before computer players fill a search
    ctx.events.on('matchChanged', (m) => m.tableId && this.tableById.has(m.tableId) && this.pushCount(m.tableId));
  }

  table(id) {
    return this.tableById.get(id) || null;
  }

  listing(tableType, goti) {
    return this.tables.filter((t) => t.tableType === tableType && t.selectedGoti === goti);
  }

  room(tableId) {
    if (!this.rooms.has(tableId)) {
      this.rooms.set(tableId, { tableId, reservations: new Map(), searchers: [], timer: null });
    }
    return this.rooms.get(tableId);
  }

  // Humans on a table now: searching plus playing.
  onlineCount(tableId) {
    const room = this.rooms.get(tableId);
    let n = room ? room.searchers.length : 0;
    for (const m of this.ctx.matches.all()) {
      if (m.tableId === tableId && !m.isOver()) n += m.humans().filter((s) => !s.left).length;
    }
    return n;
  }

  tableRecord(t) {
    return { _id: t._id, onlineUser: this.onlineCount(t._id), entryFee: t.entryFee, totalPrice: t.totalPrice, totalCom: t.totalCom, goti: t.goti };
  }

  pushCount(tableId) {
    const t = this.table(tableId);
    if (!t) return;
    this.ctx.presence.toRoom('/', `listing:${t.tableType}:${t.selectedGoti}`, 'UpdateTableListingData', {
      tableId, onlinePlayer: this.onlineCount(tableId),
    });
  }

  takenColors(room, exceptPlayer = '') {
    const taken = new Set();
    for (const s of room.searchers) if (s.playerId !== exceptPlayer) taken.add(s.color);
    for (const [pid, r] of room.reservations) if (pid !== exceptPlayer && r.color) taken.add(r.color);
    return taken;
  }

  freeColors(room, exceptPlayer = '') {
    const taken = this.takenColors(room, exceptPlayer);
    return COLORS.filter((c) => !taken.has(c));
  }

  newUniqueId() {
    return 'U' + this.ctx.state.nextId('seat').toString(16).padStart(8, '0');
  }

  searchingIn(playerId) {
    for (const room of this.rooms.values()) {
      const s = room.searchers.find((x) => x.playerId === playerId);
      if (s) return { room, searcher: s };
    }
    return null;
  }

  // ---- reservations and colours ----------------------------------------------------------

  enter(user, tableId) {
    const t = this.table(tableId);
    if (!t) return { error: 'Table not found' };
    if (this.ctx.ops.maintenance.active) return { error: this.ctx.ops.maintenance.message };
    if (this.ctx.matches.runningFor(user.playerId)) return { error: 'You already have a game running' };
    if (!this.ctx.wallet.canAfford(user.playerId, t.entryFee)) return { error: 'Insufficient Balance.' };
    const room = this.room(tableId);
    let r = room.reservations.get(user.playerId);
    if (!r) {
      r = { uniqueId: this.newUniqueId(), color: '' };
      room.reservations.set(user.playerId, r);
    }
    const taken = [...this.takenColors(room, user.playerId)];
    const free = this.freeColors(room, user.playerId);
    return {
      record: { uniqueId: r.uniqueId, selectedColor: taken, colorName: free, colorId: free.map((c) => COLORS.indexOf(c)) },
    };
  }

  selectRecord(room) {
    const players = [];
    for (const [pid, r] of room.reservations) {
      if (r.color) players.push({ timer: 0, selectedGoti: r.color, socketId: '', playerId: pid, userSelectTableId: room.tableId });
    }
    for (const s of room.searchers) {
      players.push({ timer: 0, selectedGoti: s.color, socketId: '', playerId: s.playerId, userSelectTableId: room.tableId });
    }
    return players;
  }

  notifyColors(room, exceptPlayer) {
    const { presence } = this.ctx;
    const others = [...room.reservations.keys()].filter((p) => p !== exceptPlayer);
    for (const pid of others) {
      const r = room.reservations.get(pid);
      const free = this.freeColors(room, pid);
      presence.toPlayer('/', pid, 'getUserSelectGoti', {
        status: 'success', message: '', result: { TableId: room.tableId, uniqueId: r.uniqueId, players: this.selectRecord(room) },
      });
      presence.toPlayer('/', pid, 'SelectedToken', { colorName: free, colorId: free.map((c) => COLORS.indexOf(c)) });
    }
  }

  selectColor(user, tableId, color) {
    const t = this.table(tableId);
    if (!t) return { error: 'Table not found' };
    if (!COLORS.includes(color)) return { error: 'Unknown colour' };
    const room = this.room(tableId);
    const r = room.reservations.get(user.playerId);
    if (!r) return { error: 'Please enter the table first' };
    if (this.takenColors(room, user.playerId).has(color)) return { error: 'This colour is already taken' };
    r.color = color;
    this.notifyColors(room, user.playerId);
    return { record: { TableId: tableId, uniqueId: r.uniqueId, players: this.selectRecord(room) } };
  }

  releaseColor(user, tableId) {
    const room = this.rooms.get(tableId);
    const r = room && room.reservations.get(user.playerId);
    if (!r) return { error: 'No colour selected on this table' };
    const removed = r.color;
    r.color = '';
    const body = { uniqueId: r.uniqueId, removeGotiColor: removed };
    for (const pid of room.reservations.keys()) {
      if (pid !== user.playerId) this.ctx.presence.toPlayer('/', pid, 'userSelectGotiRemove', { status: 'success', message: '', result: body });
    }
    this.notifyColors(room, user.playerId);
    return { record: body };
  }

  exit(user, tableId) {
    const room = this.rooms.get(tableId);
    if (!room) return { error: 'Table not found' };
    const r = room.reservations.get(user.playerId);
    if (r && r.color) this.releaseColor(user, tableId);
    room.reservations.delete(user.playerId);
    return {};
  }

  // ---- search ----------------------------------------------------------------------------

  join(user, tableId, uniqueId, color) {
    const t = this.table(tableId);
    if (!t) return { error: 'Table not found' };
    const running = this.ctx.matches.runningFor(user.playerId);
    if (running) return { record: this.tableRecord(t), running: running.roomRecord(user.playerId) };
    if (this.ctx.ops.maintenance.active) return { error: this.ctx.ops.maintenance.message };
    const already = this.searchingIn(user.playerId);
    if (already && already.room.tableId !== tableId) this.cancelSearch(user.playerId);
    const room = this.room(tableId);
    let s = room.searchers.find((x) => x.playerId === user.playerId);
    if (!s) {
      if (!this.ctx.wallet.canAfford(user.playerId, t.entryFee)) return { error: 'Insufficient Balance.' };
      // A full room whose start is still pending goes now, so this player opens the next one.
      if (room.searchers.length >= t.tableType) this.startRoom(tableId);
      const r = room.reservations.get(user.playerId);
      room.reservations.delete(user.playerId);
      const free = this.freeColors(room, user.playerId);
      if (room.searchers.length >= t.tableType || free.length === 0) return { error: 'Table is full, please try again' };
      const want = COLORS.includes(color) ? color : r && r.color ? r.color : '';
      s = {
        playerId: user.playerId,
        uniqueId: (r && r.uniqueId) || (uniqueId && /^[A-Za-z0-9]{1,40}$/.test(uniqueId) ? uniqueId : this.newUniqueId()),
        color: free.includes(want) ? want : free[0],
      };
      room.searchers.push(s);
      this.pushCount(tableId);
    }
    const waiting = {
      gameStarted: false, selectedGoti: s.color, playerCount: t.tableType, tableId, boardId: '', tournamentId: '',
      uniqueId: s.uniqueId, nameSpace: 'normal',
    };
    if (room.searchers.length >= t.tableType) {
      this.ctx.scheduler.after(0, () => this.startRoom(tableId));
    } else if (!room.timer) {
      this.startSearch(room);
    } else {
      this.ctx.scheduler.after(0, () => this.announce(room));
    }
    return { record: this.tableRecord(t), running: waiting };
  }

  joiners(room) {
    return room.searchers.map((s) => {
      const u = this.ctx.accounts.get(s.playerId);
      return { playerName: this.ctx.accounts.publicName(u), id: s.playerId, avatar: u ? u.avatar : 0, profilePic: u ? u.profilePic : '' };
    });
  }

  // "startTimer" carries the real seconds left of the search.
  announce(room) {
    const body = { tableId: room.tableId, timer: room.timer ? room.timer.secondsLeft() : 0, joiners: this.joiners(room) };
    for (const s of room.searchers) this.ctx.presence.toPlayer('/', s.playerId, 'startTimer', body);
  }

  startSearch(room) {
    room.timer = this.ctx.scheduler.countdown(this.searchSeconds, (n) => this.tick(room, n));
  }

  tick(room, secondsLeft) {
    if (room.searchers.length === 0) {
      this.ctx.scheduler.cancel(room.timer);
      room.timer = null;
      return;
    }
    this.announce(room);
    if (secondsLeft > 0) return;
    room.timer = null;
    this.startRoom(room.tableId);
  }

  startRoom(tableId) {
    const room = this.rooms.get(tableId);
    const t = this.table(tableId);
    if (!room || !t || room.searchers.length === 0) return;
    this.ctx.scheduler.cancel(room.timer);
    room.timer = null;
    const searchers = room.searchers.splice(0, t.tableType);
    const { wallet, accounts, presence, matches } = this.ctx;
    const boardId = matches.newBoardId();
    const pot = `pot:${boardId}`;
    const humans = [];
    for (const s of searchers) {
      const user = accounts.get(s.playerId);
      if (!user || user.blocked || !wallet.chargeEntry(s.playerId, t.entryFee, pot, boardId)) {
        presence.toPlayer('/', s.playerId, 'backToLobby', { message: 'Insufficient Balance.' });
        continue;
      }
      humans.push({ user, color: s.color, uniqueId: s.uniqueId });
    }
    if (humans.length === 0) {
      if (room.searchers.length) this.startSearch(room);
      return;
    }
    const match = matches.create({
      kind: 'normal', nameSpace: 'normal', tableId, playerCount: t.tableType, gotiCount: t.selectedGoti,
      entryFee: t.entryFee, prizes: t.prizes, humans, boardId,
    });
    for (const h of humans) presence.toPlayer('/', h.user.playerId, 'gameStart', match.roomRecord(h.user.playerId));
    match.begin();
    this.pushCount(tableId);
    if (room.searchers.length) this.startSearch(room);
  }

  cancelSearch(playerId, message = '') {
    const found = this.searchingIn(playerId);
    if (!found) return false;
    const { room } = found;
    room.searchers = room.searchers.filter((s) => s.playerId !== playerId);
    if (message) this.ctx.presence.toPlayer('/', playerId, 'backToLobby', { message });
    if (room.searchers.length === 0) {
      this.ctx.scheduler.cancel(room.timer);
      room.timer = null;
    } else {
      this.announce(room);
    }
    this.pushCount(room.tableId);
    return true;
  }

  cancelAllSearches(message) {
    for (const room of this.rooms.values()) {
      for (const s of room.searchers.slice()) this.cancelSearch(s.playerId, message);
    }
  }

  waitingRecord(playerId) {
    const found = this.searchingIn(playerId);
    if (!found) return null;
    const t = this.table(found.room.tableId);
    return {
      gameStarted: false, selectedGoti: found.searcher.color, playerCount: t.tableType, tableId: t._id, boardId: '',
      tournamentId: '', uniqueId: found.searcher.uniqueId, nameSpace: 'normal',
    };
  }

  // Players online at two-, three- and four-seat cash tables.
  onlineBySize() {
    const out = { 2: new Set(), 3: new Set(), 4: new Set() };
    for (const room of this.rooms.values()) {
      const t = this.table(room.tableId);
      for (const s of room.searchers) out[t.tableType].add(s.playerId);
    }
    for (const m of this.ctx.matches.all()) {
      if (m.kind !== 'normal' || m.isOver()) continue;
      for (const s of m.humans()) if (!s.left) out[m.playerCount].add(s.playerId);
    }
    return { 2: out[2].size, 3: out[3].size, 4: out[4].size };
  }
}

module.exports = { Lobby, buildTables, prizesFor, SEARCH_SECONDS, COMMISSION_PERCENT };
