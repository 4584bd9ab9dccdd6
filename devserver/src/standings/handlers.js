'use strict';
// Histories, the earnings report, the referral list and the leaderboards.
const { ok, fail } = require('../protocol/envelope');

function register(reg, ctx) {
  const { stats } = ctx;

  reg.add({
    event: 'GetGameDetails',
    ns: 'root',
    keys: { playerId: 'str', gameType: 'int', filterData: 'str', earningflag: 'str', isTournament: 'bool', deviceId: 'str?', productName: 'str?' },
    run: ({ p, user }) => {
      if (p.earningflag === 'report') {
        const r = stats.report(user.playerId, p.filterData);
        if (!r) return fail('filterData must be "today", "weekly" or "monthly"');
        return { status: 'success', message: '', result: r.rows, total: r.total };
      }
      if (p.earningflag === 'refer') return ok(stats.referrals(user.playerId));
      if (p.earningflag !== '') return fail('earningflag must be empty, "report" or "refer"');
      if (p.gameType < 0 || p.gameType > 7) return fail('gameType must be between 0 and 7');
      return ok(stats.history(user.playerId, p.gameType, p.isTournament));
    },
  });

  reg.add({
    event: 'LeaderBoard',
    ns: 'root',
    keys: { playerId: 'str', type: 'str', recordType: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ p }) => {
      if (p.type === 'win') {
        if (!['daily', 'monthly', 'all'].includes(p.recordType)) return fail('recordType must be "daily", "monthly" or "all"');
        return ok({ winnerOfMonth: '', list: stats.ranking('win', p.recordType), banner: '' });
      }
      if (p.type === 'refer') {
        if (!['current', 'last'].includes(p.recordType)) return fail('recordType must be "current" or "last"');
        const list = stats.ranking('refer', p.recordType);
        const lastTop = stats.ranking('refer', 'last')[0];
        return ok({
          winnerOfMonth: lastTop ? lastTop.name : '',
          list,
          banner: ctx.content.bannerPath(p.recordType === 'last' ? 'last' : 'current'),
        });
      }
      return fail('type must be "win" or "refer"');
    },
  });
}

module.exports = { register };
