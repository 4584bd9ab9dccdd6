'use strict';
// Games against computer players on the "computer" namespace: free, no search.
const { COLORS } = require('../engine/match');

class ComputerGames {
  constructor(ctx) {
    this.ctx = ctx;
  }

  start(user, totalPlayer, color) {
    if (!/^[24]$/.test(totalPlayer)) return { error: 'totalPlayer must be "2" or "4"' };
    if (!COLORS.includes(color)) return { error: 'Please select color' };
    if (this.ctx.matches.runningFor(user.playerId)) return { error: 'You already have a game running' };
    const match = this.ctx.matches.create({
      kind: 'computer', nameSpace: 'computer', playerCount: Number(totalPlayer), gotiCount: 4, humans: [{ user, color }],
    });
    this.ctx.scheduler.after(0, () => match.begin());
    return { match };
  }
}

module.exports = { ComputerGames };
