'use strict';
// Private rooms and games against the computer.
const { ok, fail } = require('../protocol/envelope');

function register(reg, ctx) {
  const { rooms, computer } = ctx;
  const boardKeys = { playerId: 'str', boardId: 'str', deviceId: 'str?', productName: 'str?' };

  reg.add({
    event: 'PlayerWithFriend',
    ns: 'root',
    keys: { playerId: 'str', deviceId: 'str?', productName: 'str?' },
    run: () => ok({ nameSpace: 'private' }),
  });

  reg.add({
    event: 'JoinRoom',
    ns: '/private',
    keys: { playerId: 'str', joinType: 'bool', passcode: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ p, user }) => {
      const r = p.joinType ? rooms.join(user, p.passcode.trim()) : rooms.create(user);
      if (r.error) return fail(r.error);
      ctx.scheduler.after(0, () => rooms.announce(r.room));
      return ok(rooms.result(r.room, user.playerId), p.joinType ? 'Joined the room' : 'Room created');
    },
  });

  const member = (p, user) => {
    const room = rooms.byBoard.get(p.boardId);
    return room && room.joiners.includes(user.playerId) ? room : null;
  };

  reg.add({
    event: 'SubscribePrivateRoom',
    ns: '/private',
    keys: boardKeys,
    run: ({ p, user }) => {
      const room = member(p, user);
      if (!room) return fail('Private room not found');
      ctx.scheduler.after(0, () => rooms.announce(room));
      return ok(rooms.details(room));
    },
  });

  reg.add({
    event: 'StartGame',
    ns: '/private',
    keys: boardKeys,
    run: ({ p, user }) => {
      const r = rooms.start(user, p.boardId);
      return r.error ? fail(r.error) : ok({ boardId: p.boardId }, 'Game started');
    },
  });

  // Idempotent so that a guest of a closed room can always go home.
  reg.add({
    event: 'LeavePrivateRoom',
    ns: '/private',
    keys: boardKeys,
    run: ({ user }) => {
      rooms.leave(user.playerId);
      return ok({}, 'You left the room');
    },
  });

  reg.add({
    event: 'ReconnectPrivateDashboard',
    ns: '/private',
    keys: boardKeys,
    run: ({ p, user }) => {
      const room = member(p, user);
      if (!room) return fail('Private room not found');
      ctx.scheduler.after(0, () => rooms.announce(room));
      return ok({}, 'Reconnected');
    },
  });

  reg.add({
    event: 'JoinRoom',
    ns: '/computer',
    keys: { playerId: 'str', totalPlayer: 'str', userSelectGoti: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ p, user }) => {
      const r = computer.start(user, p.totalPlayer, p.userSelectGoti);
      return r.error ? fail(r.error) : ok(r.match.roomRecord(user.playerId), 'Game created');
    },
  });
}

module.exports = { register };
