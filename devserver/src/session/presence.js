'use strict';
// Which sockets belong to which player. Every namespace socket of one connection is bound to
// the player as soon as any of them carries a valid token, so broadcasts reach all of them.

class Presence {
  constructor(ctx) {
    this.ctx = ctx;
    this.connSockets = new Map(); // conn id -> Set(socket)
    this.connPlayer = new Map(); // conn id -> playerId
  }

  attachIo(io) {
    this.io = io;
  }

  onConnect(socket) {
    const cid = socket.conn.id;
    if (!this.connSockets.has(cid)) this.connSockets.set(cid, new Set());
    this.connSockets.get(cid).add(socket);
    const pid = this.connPlayer.get(cid);
    if (pid) this.joinPlayerRoom(socket, pid);
    socket.on('disconnect', () => {
      const set = this.connSockets.get(cid);
      if (set) {
        set.delete(socket);
        if (set.size === 0) {
          this.connSockets.delete(cid);
          const was = this.connPlayer.get(cid);
          this.connPlayer.delete(cid);
          if (was) this.ctx.events.emit('playerOffline', was);
        }
      }
    });
  }

  joinPlayerRoom(socket, playerId) {
    if (socket.data.playerId && socket.data.playerId !== playerId) socket.leave('p:' + socket.data.playerId);
    socket.data.playerId = playerId;
    socket.join('p:' + playerId);
  }

  bind(socket, playerId) {
    if (!playerId) return;
    const cid = socket.conn.id;
    const before = this.connPlayer.get(cid);
    if (before === playerId && socket.data.playerId === playerId) return;
    this.connPlayer.set(cid, playerId);
    for (const s of this.connSockets.get(cid) || [socket]) this.joinPlayerRoom(s, playerId);
    if (before !== playerId) this.ctx.events.emit('playerOnline', playerId);
  }

  isOnline(playerId) {
    for (const pid of this.connPlayer.values()) if (pid === playerId) return true;
    return false;
  }

  onlinePlayers() {
    return new Set(this.connPlayer.values());
  }

  toPlayer(nsp, playerId, event, payload) {
    if (!this.io || !playerId) return;
    this.io.of(nsp).to('p:' + playerId).emit(event, payload);
  }

  toAll(nsp, event, payload) {
    if (!this.io) return;
    this.io.of(nsp).emit(event, payload);
  }

  toRoom(nsp, room, event, payload) {
    if (!this.io) return;
    this.io.of(nsp).to(room).emit(event, payload);
  }
}

module.exports = { Presence };
