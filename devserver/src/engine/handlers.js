'use strict';
// In-match requests on every game namespace (including "computer").
const { ok, fail } = require('../protocol/envelope');

function register(reg, ctx) {
  const { matches } = ctx;
  const onBoard = (req) => {
    const m = matches.get(req.p.boardId);
    if (!m) return { error: fail('Game not found') };
    if (('/' + m.nameSpace) !== req.nsp) return { error: fail(`This game is played on the "${m.nameSpace}" namespace`) };
    return { m };
  };

  reg.add({
    event: 'JoinGame',
    ns: 'game',
    keys: { playerId: 'str', tableId: 'str?', boardId: 'str', TournamentId: 'str?', uniqueId: 'str?', deviceId: 'str?', productName: 'str?' },
    run: (req) => {
      const { m, error } = onBoard(req);
      if (error) return error;
      const r = m.join(req.userId);
      return r.ok ? ok({ boardId: m.boardId }, 'Joined') : fail(r.message);
    },
  });

  reg.add({
    event: 'RollDice',
    ns: 'game',
    keys: { playerId: 'str', boardId: 'str', deviceId: 'str?', diceValue: 'str', diceKey: 'str' },
    run: (req) => {
      const { m, error } = onBoard(req);
      if (error) return error;
      const r = m.roll(req.userId, req.p.diceValue, false, /^[0-9]{1,12}$/.test(req.p.diceKey) ? req.p.diceKey : '');
      return r.ok ? ok({ diceValue: r.dice }) : fail(r.message);
    },
  });

  reg.add({
    event: 'PlayerAction',
    ns: 'game',
    keys: { tokenId: 'int', playerId: 'str', deviceId: 'str?', boardId: 'str' },
    run: (req) => {
      const { m, error } = onBoard(req);
      if (error) return error;
      const r = m.move(req.userId, req.p.tokenId);
      return r.ok ? ok({ tokenId: req.p.tokenId }) : fail(r.message);
    },
  });

  // Leaving is idempotent: a player who is no longer on the board may always go home.
  reg.add({
    event: 'LeaveRoom',
    ns: 'game',
    keys: { playerId: 'str', boardId: 'str', deviceId: 'str?' },
    run: (req) => {
      const m = matches.get(req.p.boardId);
      if (m) m.leave(req.userId);
      return ok({}, 'You left the game');
    },
  });

  reg.add({
    event: 'ReconnectGame',
    ns: 'game',
    keys: { playerId: 'str', boardId: 'str', deviceId: 'str?', productName: 'str?' },
    run: (req) => {
      const { m, error } = onBoard(req);
      if (error) return error;
      const seat = m.seatOf(req.userId);
      if (!seat) return fail('You are not part of this game');
      if (seat.left) return fail('You have left this game');
      if (m.isOver()) return fail('This game is over');
      seat.joined = true;
      ctx.scheduler.after(0, () => m.sync(req.userId));
      return ok(m.roomRecord(req.userId), 'Reconnected');
    },
  });

  reg.add({
    event: 'GetPlayerDefaultTurnCount',
    ns: 'game',
    auth: 'viewer',
    keys: { playerId: 'str', boardId: 'str', deviceId: 'str?', productName: 'str?' },
    run: (req) => {
      const m = matches.get(req.p.boardId);
      if (!m) return fail('Game not found');
      const seat = m.seatOf(req.p.playerId);
      if (!seat) return fail('Player is not part of this game');
      return ok({ turnCount: seat.skips });
    },
  });

  reg.add({
    event: 'PlayAgain',
    ns: 'game',
    keys: { playerId: 'str', boardId: 'str', tableId: 'str', deviceId: 'str?', productName: 'str?' },
    run: (req) => {
      const m = matches.get(req.p.boardId);
      const table = ctx.lobby.table(req.p.tableId || (m ? m.tableId : ''));
      if (!table) return fail('Play again is only offered on cash tables');
      if (!ctx.wallet.canAfford(req.userId, table.entryFee)) return fail('Insufficient Balance.');
      if (matches.runningFor(req.userId)) return fail('Please finish or leave your running game first');
      const seat = m ? m.seatOf(req.userId) : null;
      return ok({ playerId: req.userId, tableId: table._id, userSelectGoti: seat ? seat.color : 'red' });
    },
  });
}

module.exports = { register };
