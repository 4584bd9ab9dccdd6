'use strict';
// Table listing, seat reservation, colour choice and the cash-table search.
const { ok, fail } = require('../protocol/envelope');
const { intText } = require('../protocol/validate');

function register(reg, ctx) {
  const { lobby, presence } = ctx;
  const filterKeys = { playerId: 'str', tableType: 'str', selectedGoti: 'str', deviceId: 'str?', productName: 'str?' };
  const readFilter = (p) => {
    const tableType = intText(p.tableType, { min: 2, max: 4 });
    const goti = intText(p.selectedGoti, { min: 1, max: 4 });
    if (tableType === null) return { error: 'tableType must be "2", "3" or "4"' };
    if (goti === null) return { error: 'selectedGoti must be "1" to "4"' };
    return { tableType, goti };
  };

  reg.add({
    event: 'getAllTable',
    ns: 'root',
    keys: filterKeys,
    run: ({ p }) => {
      const f = readFilter(p);
      if (f.error) return fail(f.error);
      return ok({
        nameSpace: 'normal',
        tableType: f.tableType,
        selectedGoti: f.goti,
        tableData: lobby.listing(f.tableType, f.goti).map((t) => lobby.tableRecord(t)),
      });
    },
  });

  reg.add({
    event: 'JoinTableListing',
    ns: 'root',
    keys: filterKeys,
    run: ({ p, socket }) => {
      const f = readFilter(p);
      if (f.error) return fail(f.error);
      for (const room of socket.rooms) if (room.startsWith('listing:')) socket.leave(room);
      socket.join(`listing:${f.tableType}:${f.goti}`);
      return ok({}, 'Joined table listing');
    },
  });

  reg.add({
    event: 'LeaveTableListing',
    ns: 'root',
    keys: filterKeys,
    run: ({ p, socket }) => {
      const f = readFilter(p);
      if (f.error) return fail(f.error);
      socket.leave(`listing:${f.tableType}:${f.goti}`);
      return ok({}, 'Left table listing');
    },
  });

  reg.add({
    event: 'enterRoom',
    ns: 'root',
    keys: { tableId: 'str', playerId: 'str', deviceId: 'str?', osName: 'str?', appVersion: 'str?' },
    run: ({ p, user }) => {
      const r = lobby.enter(user, p.tableId);
      return r.error ? fail(r.error) : ok(r.record);
    },
  });

  reg.add({
    event: 'userSelectGoti',
    ns: 'root',
    keys: { tableId: 'str', userSelectGoti: 'str', playerId: 'str', deviceId: 'str?' },
    run: ({ p, user }) => {
      const r = lobby.selectColor(user, p.tableId, p.userSelectGoti);
      return r.error ? fail(r.error) : ok(r.record);
    },
  });

  reg.add({
    event: 'userSelectGotiRemove',
    ns: 'root',
    keys: { playerId: 'str', tableId: 'str', uniqueId: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ p, user }) => {
      const r = lobby.releaseColor(user, p.tableId);
      return r.error ? fail(r.error) : ok(r.record);
    },
  });

  reg.add({
    event: 'exitroom',
    ns: 'root',
    keys: { tableId: 'str', playerId: 'str', deviceId: 'str?' },
    run: ({ p, user }) => {
      const r = lobby.exit(user, p.tableId);
      if (r.error) return fail(r.error);
      lobby.cancelSearch(user.playerId);
      return ok({}, 'You left the table');
    },
  });

  // The search's join on the cash-table namespace. A refusal also ends the client's wait.
  reg.add({
    event: 'JoinRoom',
    ns: '/normal',
    keys: { playerId: 'str', tableId: 'str', uniqueId: 'str', userSelectGoti: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ p, user }) => {
      const r = lobby.join(user, p.tableId, p.uniqueId, p.userSelectGoti);
      if (r.error) {
        ctx.scheduler.after(0, () => presence.toPlayer('/', user.playerId, 'backToLobby', { message: r.error }));
        return fail(r.error);
      }
      return ok({ ...r.record, runningGameData: r.running }, r.running.gameStarted ? 'Your game is running' : 'Searching for opponents');
    },
  });
}

module.exports = { register };
