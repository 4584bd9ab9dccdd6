'use strict';
// Control interface for tests and operators: loopback only, behind the settings' control token.
const crypto = require('node:crypto');
const { publish } = require('../push/mqtt');

function loopback(addr) {
  return addr === '127.0.0.1' || addr === '::1' || addr === '::ffff:127.0.0.1';
}

function sameToken(a, b) {
  const x = Buffer.from(String(a));
  const y = Buffer.from(String(b));
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

class Control {
  constructor(ctx) {
    this.ctx = ctx;
    this.routes = this.buildRoutes();
  }

  async handle(req, res, path, url, { send, readBody, parseBody }) {
    const { log, settings } = this.ctx;
    if (!loopback(req.socket.remoteAddress)) return send(res, 403, { error: 'control interface is loopback only' });
    const expected = settings.devserver.controlToken;
    if (!expected) return send(res, 403, { error: 'control interface disabled: set devserver.controlToken' });
    const auth = req.headers.authorization || '';
    const given = auth.startsWith('Bearer ') ? auth.slice(7) : req.headers['x-control-token'] || '';
    if (!sameToken(given, expected)) return send(res, 401, { error: 'bad control token' });
    const name = path.slice('/control/'.length);
    const route = this.routes[`${req.method} ${name}`];
    if (!route) return send(res, 404, { error: `no control route ${req.method} ${name}` });
    const body = req.method === 'POST' ? parseBody(await readBody(req), req.headers['content-type'] || '') : {};
    if (body === null) return send(res, 400, { error: 'body must be a JSON object' });
    try {
      const out = await route(body, url.searchParams);
      if (out && out.error) {
        log.warn(`control ${name} refused: ${out.error}`);
        return send(res, out.code || 400, { error: out.error });
      }
      log.info(`control ${name} done`);
      return send(res, 200, { ok: true, ...(out || {}) });
    } catch (err) {
      log.error(`control ${name} failed: ${err.message}`);
      return send(res, 502, { error: err.message });
    }
  }

  buildRoutes() {
    const ctx = this.ctx;
    const str = (v, max = 500) => typeof v === 'string' && v.length <= max;
    const player = (body) => {
      const u = str(body.playerId, 64) ? ctx.accounts.get(body.playerId) : null;
      return u || null;
    };
    const toPlayerOrAll = (body, event, payload) => {
      if (body.playerId !== undefined) {
        if (!player(body)) return { error: 'unknown playerId', code: 404 };
        ctx.presence.toPlayer('/', body.playerId, event, payload);
      } else {
        ctx.presence.toAll('/', event, payload);
      }
      return {};
    };
    return {
      'GET state': () => ({
        seed: ctx.seed,
        timerScale: ctx.scheduler.scale,
        searchSeconds: ctx.lobby.searchSeconds,
        maintenance: ctx.ops.maintenance,
        minAppVersion: ctx.ops.minAppVersion,
        online: [...ctx.presence.onlinePlayers()],
        accounts: ctx.accounts.all().map((u) => ({
          playerId: u.playerId, phno: u.phno, name: u.name, isVerified: u.isVerified, blocked: u.blocked, balances: ctx.wallet.balances(u.playerId),
        })),
        // open private rooms, so that a test can join one with its code as a friend would
        rooms: [...ctx.rooms.byBoard.values()].map((r) => ({
          boardId: r.boardId, passcode: r.passcode, createrId: r.createrId, joiners: [...r.joiners],
        })),
        matches: ctx.matches.all().map((m) => ({
          boardId: m.boardId, kind: m.kind, phase: m.phase, turnSeat: m.turnSeat,
          seats: m.seats.map((s) => ({ seatIndex: s.seatIndex, playerId: s.playerId, color: s.color, tokens: s.tokens, rank: s.rank, left: s.left, skips: s.skips })),
        })),
      }),
      'GET otp': (_b, q) => {
        const u = ctx.accounts.byPhone(q.get('phno') || '') || ctx.accounts.get(q.get('playerId') || '');
        if (!u) return { error: 'unknown player', code: 404 };
        if (!u.otp) return { error: 'no OTP pending for this player', code: 404 };
        return { playerId: u.playerId, otp: u.otp.code };
      },
      'GET audit': () => ({ problems: ctx.wallet.audit() }),
      'POST force-logout': (b) => {
        if (!player(b)) return { error: 'unknown playerId', code: 404 };
        const payload = { playerId: b.playerId };
        if (str(b.message)) payload.message = b.message;
        ctx.presence.toPlayer('/', b.playerId, 'forceLogOut', payload);
        return {};
      },
      'POST block': (b) => {
        const u = player(b);
        if (!u) return { error: 'unknown playerId', code: 404 };
        const blocked = b.blocked !== false;
        ctx.accounts.touch(u, { blocked });
        if (blocked) {
          ctx.presence.toPlayer('/', u.playerId, 'forceLogout', { playerId: u.playerId, message: 'You are block by admin. Please contact to admin.' });
          const m = ctx.matches.runningFor(u.playerId);
          if (m) m.leave(u.playerId);
          ctx.lobby.cancelSearch(u.playerId);
        }
        return { blocked };
      },
      'POST maintenance': (b) => {
        if (typeof b.active !== 'boolean') return { error: 'active must be true or false' };
        if (b.message !== undefined && !str(b.message)) return { error: 'message must be a string' };
        if (b.active) ctx.ops.startMaintenance(b.message, b.minutes, b.panel !== false);
        else ctx.ops.endMaintenance(b.message);
        return { maintenance: ctx.ops.maintenance };
      },
      'POST dice': (b) => {
        if (!Array.isArray(b.values) || b.values.length > 100 || !b.values.every((v) => Number.isInteger(v) && v >= 1 && v <= 6)) {
          return { error: 'values must be a list of up to 100 dice values 1..6' };
        }
        if (b.boardId !== undefined) {
          const m = ctx.matches.get(b.boardId);
          if (!m) return { error: 'unknown boardId', code: 404 };
          m.forcedDice.push(...b.values);
        } else {
          ctx.matches.forcedDice.push(...b.values);
        }
        return {};
      },
      'POST timer-scale': (b) => {
        if (typeof b.scale !== 'number' || !(b.scale > 0) || b.scale > 10000) return { error: 'scale must be a number above 0 and at most 10000' };
        ctx.scheduler.setScale(b.scale);
        return { timerScale: ctx.scheduler.scale };
      },
      // Tests that seat several players of their own at one table give them time to gather.
      'POST search-seconds': (b) => {
        if (typeof b.seconds !== 'number' || !(b.seconds > 0) || b.seconds > 3600) return { error: 'seconds must be a number above 0 and at most 3600' };
        ctx.lobby.searchSeconds = b.seconds;
        return { searchSeconds: ctx.lobby.searchSeconds };
      },
      // Tests that play a tournament bring its start near instead of waiting for the schedule.
      'POST tournament-seconds': (b) => {
        if (typeof b.seconds !== 'number' || !(b.seconds >= 0) || b.seconds > 3600) return { error: 'seconds must be a number from 0 to 3600' };
        return { tournaments: ctx.tournaments.startIn(b.seconds) };
      },
      'POST admin-notification': (b) => {
        if (!str(b.message)) return { error: 'message must be a string' };
        return toPlayerOrAll(b, 'adminNotification', { title: str(b.title) ? b.title : '', message: b.message });
      },
      'POST max-player-reached': (b) => {
        if (!str(b.message)) return { error: 'message must be a string' };
        return toPlayerOrAll(b, 'maxPlayerReached', { message: b.message });
      },
      'POST force-logout-all': (b) => toPlayerOrAll(b, 'forceLogout', { message: str(b.message) ? b.message : '' }),
      'POST push': async (b) => {
        let token = str(b.token, 200) ? b.token : '';
        if (!token && b.playerId !== undefined) {
          const u = player(b);
          if (!u) return { error: 'unknown playerId', code: 404 };
          token = u.fcmRegistrationToken;
        }
        const topic = str(b.topic, 200) && b.topic ? b.topic : token;
        if (!topic) return { error: 'give token, topic or a playerId whose push token is known' };
        const payload = JSON.stringify({
          title: str(b.title) ? b.title : '', body: str(b.body) ? b.body : '', data: b.data && typeof b.data === 'object' ? b.data : {},
        });
        await publish({ host: ctx.settings.broker.host, port: ctx.settings.broker.port, topic, payload });
        return { topic };
      },
      'POST force-update': (b) => {
        if (!str(b.minAppVersion, 20)) return { error: 'minAppVersion must be a string ("" switches the check off)' };
        ctx.ops.minAppVersion = b.minAppVersion;
        return { minAppVersion: b.minAppVersion };
      },
      'POST remote-config': (b) => {
        if (b.withdrawTest !== undefined) {
          if (typeof b.withdrawTest !== 'boolean') return { error: 'withdrawTest must be true or false' };
          ctx.ops.remote.withdrawTest = b.withdrawTest;
        }
        if (b.appVersionData !== undefined) {
          if (!b.appVersionData || typeof b.appVersionData !== 'object') return { error: 'appVersionData must be an object' };
          ctx.ops.remote.appVersionData = b.appVersionData;
        }
        return ctx.content.remoteConfig();
      },
      'POST withdrawal': (b) => {
        if (!str(b.transactionId, 40) || typeof b.approve !== 'boolean') return { error: 'give transactionId and approve true or false' };
        const r = ctx.payments.decideWithdrawal(b.transactionId, b.approve);
        return r.error ? { error: r.error } : { withdrawal: r.record };
      },
      'POST order': (b) => {
        if (!str(b.orderId, 40) || typeof b.paid !== 'boolean') return { error: 'give orderId and paid true or false' };
        const r = ctx.payments.completeOrder(b.orderId, b.paid);
        return r.error ? { error: r.error } : { status: r.order.status };
      },
      'POST order-refusal': (b) => {
        if (b.message !== null && !(str(b.message, 200) && b.message.length > 0)) return { error: 'give message: a text, or null to accept orders again' };
        ctx.payments.refusal = b.message;
        return { refusal: ctx.payments.refusal };
      },
      // Tests that read the game history seed finished games instead of playing each one.
      'POST game': (b) => {
        const u = player(b);
        if (!u) return { error: 'unknown playerId', code: 404 };
        const isTournament = b.isTournament === true;
        if (![2, 3, 4].includes(b.tableType)) return { error: 'tableType must be 2, 3 or 4' };
        const money = (v) => typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= 100000;
        const entryFee = b.entryFee === undefined ? 0 : b.entryFee;
        const prize = b.prize === undefined ? 0 : b.prize;
        if (!money(entryFee) || !money(prize)) return { error: 'entryFee and prize must be amounts from 0 to 100000' };
        const rank = b.rank === undefined ? 1 : b.rank;
        if (!Number.isInteger(rank) || rank < 1 || rank > b.tableType) return { error: 'rank must be between 1 and tableType' };
        const at = b.minutesAgo === undefined ? Date.now() : Date.now() - b.minutesAgo * 60000;
        if (!Number.isFinite(at) || b.minutesAgo < 0) return { error: 'minutesAgo must be 0 or more' };
        ctx.state.data.games.push({
          playerId: u.playerId,
          boardId: `seeded-${ctx.state.data.games.length + 1}`,
          kind: isTournament ? 'tournament' : 'normal',
          tableType: b.tableType,
          gotiCount: 4,
          isTournament,
          entryFee,
          prize,
          rank,
          left: b.left === true,
          at,
        });
        ctx.state.changed();
        return { games: ctx.stats.games(u.playerId).length };
      },
      'POST credit': (b) => {
        if (!player(b)) return { error: 'unknown playerId', code: 404 };
        const kind = b.kind === 'winnings' ? 'winnings' : 'deposit';
        if (typeof b.amount !== 'number' || !(b.amount > 0) || b.amount > 1e6) return { error: 'amount must be above 0 and at most 1000000' };
        ctx.wallet.credit(b.playerId, kind, b.amount, 'adminCredit', 'control');
        return { balances: ctx.wallet.balances(b.playerId) };
      },
      // Standings for tests: a prize ("win") or a referral commission ("refer") in this or the
      // previous month; a referral may bring a new verified account joined with the player's code.
      'POST standings': (b) => {
        const u = player(b);
        if (!u) return { error: 'unknown playerId', code: 404 };
        if (!['win', 'refer'].includes(b.kind)) return { error: 'kind must be "win" or "refer"' };
        if (typeof b.amount !== 'number' || !(b.amount > 0) || b.amount > 1e6) return { error: 'amount must be above 0 and at most 1000000' };
        const month = b.month === undefined ? 'current' : b.month;
        if (!['current', 'last'].includes(month)) return { error: 'month must be "current" or "last"' };
        if (b.referredName !== undefined && (b.kind !== 'refer' || !str(b.referredName, 40) || !b.referredName.trim())) {
          return { error: 'referredName must be a name, with kind "refer"' };
        }
        const now = new Date();
        const at = month === 'current' ? Date.now() : new Date(now.getFullYear(), now.getMonth() - 1, 10, 12).getTime();
        let referredId = '';
        if (b.referredName !== undefined) {
          const n = ctx.state.nextId('seeded');
          const referred = ctx.accounts.create({ name: b.referredName.trim(), phno: `70${String(n).padStart(8, '0')}`, referrer: u });
          ctx.accounts.touch(referred, { isVerified: true });
          referredId = referred.playerId;
        }
        if (b.kind === 'win') ctx.wallet.credit(u.playerId, 'winnings', b.amount, 'prize', 'control', 'house', at);
        else ctx.wallet.credit(u.playerId, 'winnings', b.amount, 'referralCommission', referredId || 'control', 'house', at);
        return { referredId, balances: ctx.wallet.balances(u.playerId) };
      },
      'POST cheat': (b) => {
        const u = player(b);
        if (!u || typeof b.enabled !== 'boolean') return { error: 'give a known playerId and enabled true or false' };
        ctx.accounts.touch(u, { IscheatEnable: b.enabled });
        return {};
      },
      'POST autopilot': (b) => {
        const u = player(b);
        if (!u || typeof b.enabled !== 'boolean') return { error: 'give a known playerId and enabled true or false' };
        ctx.accounts.touch(u, { autopilot: b.enabled });
        return {};
      },
    };
  }
}

module.exports = { Control };
