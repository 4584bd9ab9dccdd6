'use strict';
// Private rooms with numeric codes: the creator starts once two players are in.

const MAX_PLAYERS = 4;
const TURN_TIME = 30;

class PrivateRooms {
  constructor(ctx) {
    this.ctx = ctx;
    this.byBoard = new Map();
  }

  roomOf(playerId) {
    for (const r of this.byBoard.values()) if (r.joiners.includes(playerId)) return r;
    return null;
  }

  byCode(code) {
    for (const r of this.byBoard.values()) if (r.passcode === code) return r;
    return null;
  }

  newCode() {
    for (;;) {
      const code = String(this.ctx.rng.int(100000, 99999999));
      if (!this.byCode(code)) return code;
    }
  }

  details(room) {
    const { accounts } = this.ctx;
    return {
      joiners: room.joiners.map((pid) => {
        const u = accounts.get(pid);
        return { id: pid, playerName: accounts.publicName(u), avatar: u ? u.avatar : 0, profilePic: u ? u.profilePic : '' };
      }),
      createrId: room.createrId,
      passcode: room.passcode,
      boardId: room.boardId,
    };
  }

  announce(room) {
    const body = this.details(room);
    for (const pid of room.joiners) this.ctx.presence.toPlayer('/private', pid, 'PrivateRoomDetails', body);
  }

  result(room, playerId) {
    return { uniqueId: `${room.boardId}-${playerId.slice(-6)}`, boardId: room.boardId, tableId: room.tableId, nameSpace: 'private', turnTime: TURN_TIME };
  }

  create(user) {
    if (this.ctx.matches.runningFor(user.playerId)) return { error: 'You already have a game running' };
    this.leave(user.playerId);
    const room = {
      boardId: this.ctx.matches.newBoardId(),
      passcode: this.newCode(),
      createrId: user.playerId,
      joiners: [user.playerId],
      tableId: this.ctx.state.nextId('privateTable'),
    };
    this.byBoard.set(room.boardId, room);
    this.ctx.log.info(`private room ${room.passcode} (${room.boardId}) created by ${user.playerId}`);
    return { room };
  }

  join(user, code) {
    if (!/^[0-9]{1,8}$/.test(code)) return { error: 'Room code must be 1 to 8 digits' };
    if (this.ctx.matches.runningFor(user.playerId)) return { error: 'You already have a game running' };
    const room = this.byCode(code);
    if (!room) return { error: 'Invalid room code' };
    if (!room.joiners.includes(user.playerId)) {
      if (room.joiners.length >= MAX_PLAYERS) return { error: 'Room is full' };
      this.leave(user.playerId);
      room.joiners.push(user.playerId);
    }
    return { room };
  }

  // Returns true when the player was in a room.
  leave(playerId) {
    const room = this.roomOf(playerId);
    if (!room) return false;
    if (room.createrId === playerId) {
      this.byBoard.delete(room.boardId);
      for (const pid of room.joiners) {
        if (pid !== playerId) this.ctx.presence.toPlayer('/private', pid, 'LeavePrivateRoom', { message: 'The room was closed by its creator' });
      }
    } else {
      room.joiners = room.joiners.filter((p) => p !== playerId);
      this.announce(room);
    }
    return true;
  }

  start(user, boardId) {
    const room = this.byBoard.get(boardId);
    if (!room || !room.joiners.includes(user.playerId)) return { error: 'Private room not found' };
    if (room.createrId !== user.playerId) return { error: 'Only the creator can start the game' };
    if (room.joiners.length < 2) return { error: 'At least two players are needed to start' };
    const { accounts, matches, presence } = this.ctx;
    const humans = room.joiners.map((pid) => ({ user: accounts.get(pid) })).filter((h) => h.user);
    this.byBoard.delete(boardId);
    const match = matches.create({
      kind: 'private', nameSpace: 'private', tableId: String(room.tableId), playerCount: humans.length, gotiCount: 4, humans, boardId,
    });
    for (const h of humans) presence.toPlayer('/private', h.user.playerId, 'gameStart', match.roomRecord(h.user.playerId));
    match.begin();
    return { match };
  }
}

module.exports = { PrivateRooms, MAX_PLAYERS };
