'use strict';
// Tournament list and joining.
const { ok, fail } = require('../protocol/envelope');

function register(reg, ctx) {
  reg.add({
    event: 'getTournamentsData',
    ns: 'root',
    keys: { tabName: 'str', playerId: 'str', deviceId: 'str?' },
    run: ({ p, user }) => {
      if (!['all', '1v1', '2winner'].includes(p.tabName)) return fail('tabName must be "all", "1v1" or "2winner"');
      return ok(ctx.tournaments.upcoming(p.tabName, user.playerId));
    },
  });

  reg.add({
    event: 'JoinTournament',
    ns: 'root',
    keys: { playerId: 'str', tournamentId: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ p, user }) => {
      const r = ctx.tournaments.join(user, p.tournamentId);
      return r.error ? fail(r.error) : ok(ctx.tournaments.record(r.t, user.playerId), 'You joined the tournament');
    },
  });
}

module.exports = { register };
