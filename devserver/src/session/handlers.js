'use strict';
// Session-level requests: socket binding, online counts, running-game check, re-attach and
// the maintenance status.
const { ok, fail } = require('../protocol/envelope');

const NO_GAME = 'No Running Game Found!';
const GAME_TYPE_NAMES = { normal: 'Online game', private: 'Private room game', computer: 'Computer game', tournament: 'Tournament game' };

function register(reg, ctx) {
  const { matches, lobby, presence, ops } = ctx;

  reg.add({
    event: 'updateUserSocketId',
    ns: 'root',
    keys: { userId: 'str', playerId: 'str', deviceId: 'str?' },
    run: ({ p, socket, user }) => {
      if (p.userId !== user.playerId) return fail('userId and playerId differ');
      ctx.accounts.touch(user, { socketId: socket.id });
      return ok({ socketId: socket.id });
    },
  });

  reg.add({
    event: 'onlineUserList',
    ns: 'root',
    keys: { playerId: 'str', productName: 'str?', deviceId: 'str?' },
    run: () => {
      const by = lobby.onlineBySize();
      return ok({ playerOnline2: by[2], playerOnline3: by[3], playerOnline4: by[4], totalPlayers: presence.onlinePlayers().size });
    },
  });

  reg.add({
    event: 'checkRunningGame',
    ns: 'root',
    keys: { playerId: 'str', productName: 'str?', deviceId: 'str?' },
    run: ({ user }) => {
      const m = matches.runningFor(user.playerId);
      if (m) {
        const kind = m.kind === 'normal' ? `${m.playerCount} Player game` : GAME_TYPE_NAMES[m.kind];
        return ok({ gamestart: m.roomRecord(user.playerId), gameType: kind });
      }
      const waiting = lobby.waitingRecord(user.playerId);
      if (waiting) return ok({ gamestart: waiting, gameType: `${waiting.playerCount} Player game` });
      return fail(NO_GAME);
    },
  });

  reg.add({
    event: 'leaveRunningGame',
    ns: 'root',
    keys: {
      playerId: 'str', tableId: 'str', boardId: 'str', tournamentId: 'str', uniqueId: 'str', nameSpace: 'str',
      deviceId: 'str?', productName: 'str?',
    },
    run: ({ p, user }) => {
      const m = p.boardId ? matches.get(p.boardId) : matches.runningFor(user.playerId);
      if (m && m.seatOf(user.playerId)) {
        m.leave(user.playerId);
        return ok({}, 'You left the game');
      }
      if (lobby.cancelSearch(user.playerId)) return ok({}, 'You left the search');
      return fail(NO_GAME);
    },
  });

  // The client sends this again at once after any refusal whose message is not one of its
  // stop words, so every refusal uses them: a token or player that does not check out ends in
  // "forceLogout", anything else in "No Running Game Found!".
  reg.add({
    event: 'ReconnectPlayer',
    ns: 'root',
    refusals: { payload: NO_GAME, auth: 'forceLogout', error: NO_GAME },
    keys: { playerId: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ socket, user }) => {
      ctx.accounts.touch(user, { socketId: socket.id });
      const m = matches.runningFor(user.playerId);
      if (m) return ok(m.boardId, 'Reconnected');
      if (lobby.searchingIn(user.playerId)) return ok('', 'Reconnected');
      if (ctx.rooms && ctx.rooms.roomOf(user.playerId)) return ok('', 'Reconnected');
      return fail(NO_GAME);
    },
  });

  reg.add({
    event: 'GetServerMaintenanceStatus',
    ns: 'root',
    auth: 'open',
    keys: { playerId: 'str' },
    run: () => ok({ maintenanceModeActivated: ops.maintenance.active, message: ops.maintenance.message }),
  });
}

module.exports = { register };
