'use strict';
// Binds request handlers to namespaces with one wrapper: payload check, token check,
// error containment, and the acknowledgement. A handler returns an envelope (or a promise).
const { parseKeyTypes, checkPayload } = require('./validate');
const { readToken } = require('./token');
const { fail } = require('./envelope');

const GAME_NAMESPACES = ['/normal', '/private', '/tournament', '/computer'];

function resolveNamespaces(ns) {
  const list = Array.isArray(ns) ? ns : [ns];
  const out = [];
  for (const n of list) {
    if (n === 'root') out.push('/');
    else if (n === 'game') out.push(...GAME_NAMESPACES);
    else out.push(n);
  }
  return [...new Set(out)];
}

class Registry {
  constructor(ctx) {
    this.ctx = ctx;
    this.byNamespace = new Map(); // nsp -> Map(event -> handler)
    this.refusalsByEvent = new Map(); // event -> refusals, on every namespace
  }

  // auth: 'signin' (any or empty user id), 'self' (token user = payload[idKey]),
  // 'viewer' (token user is a known player; payload names someone else), 'open' (empty allowed).
  // refusals, for a request whose caller acts on the refusal text: the message that replaces the
  // reason of each kind of refusal the wrapper makes (payload, auth, error); the handler's own
  // refusals are its business.
  add({ event, ns, keys = {}, auth = 'self', idKey = 'playerId', refusals = null, run }) {
    if (refusals) {
      for (const kind of ['payload', 'auth', 'error']) {
        if (typeof refusals[kind] !== 'string') throw new Error(`${event}: refusals.${kind} missing`);
      }
      this.refusalsByEvent.set(event, refusals);
    }
    const handler = { event, keys: parseKeyTypes(keys), auth, idKey, refusals, run };
    for (const nsp of resolveNamespaces(ns)) {
      if (!this.byNamespace.has(nsp)) this.byNamespace.set(nsp, new Map());
      const map = this.byNamespace.get(nsp);
      if (map.has(event)) throw new Error(`duplicate handler ${event} on ${nsp}`);
      map.set(event, handler);
    }
  }

  namespaces() {
    return [...this.byNamespace.keys()];
  }

  events(nsp) {
    return [...(this.byNamespace.get(nsp) || new Map()).keys()];
  }

  attach(socket, nsp) {
    const map = this.byNamespace.get(nsp) || new Map();
    socket.onAny((event, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args[args.length - 1] : null;
      const handler = map.get(event);
      if (!handler) {
        this.ctx.log.warn(`unknown request "${event}" on ${nsp}`);
        const refusals = this.refusalsByEvent.get(event);
        if (ack) ack(fail(refusals ? refusals.payload : `Unknown request: ${String(event).slice(0, 60)}`));
        return;
      }
      const payload = ack ? (args.length >= 2 ? args[0] : undefined) : args[0];
      this.dispatch(handler, socket, nsp, payload, ack);
    });
  }

  async dispatch(handler, socket, nsp, payload, ack) {
    const { log } = this.ctx;
    const answer = (env) => {
      if (ack) {
        try {
          ack(env);
        } catch (err) {
          log.error(`ack of ${handler.event} failed: ${err.message}`);
        }
      }
    };
    const refusals = handler.refusals;
    try {
      const problem = checkPayload(payload, handler.keys);
      if (problem) {
        log.warn(`${handler.event} on ${nsp} refused: ${problem}`);
        return answer(fail(refusals ? refusals.payload : problem));
      }
      const auth = this.authenticate(handler, payload);
      if (!auth.ok) {
        log.warn(`${handler.event} on ${nsp} refused: ${auth.message}`);
        return answer(fail(refusals ? refusals.auth : auth.message));
      }
      if (auth.userId) this.ctx.presence.bind(socket, auth.userId);
      const req = { socket, nsp, p: payload, userId: auth.userId, user: auth.user };
      const env = await handler.run(req);
      answer(env || fail(refusals ? refusals.error : 'No answer'));
    } catch (err) {
      log.error(`${handler.event} on ${nsp} failed: ${err.stack || err.message}`);
      answer(fail(refusals ? refusals.error : 'Internal server error'));
    }
  }

  authenticate(handler, payload) {
    const { settings, accounts } = this.ctx;
    const tok = readToken(payload.authToken, settings.aesKey, settings.aesIV);
    if (!tok.ok) return tok;
    const userId = tok.userId;
    const claimed = handler.idKey ? payload[handler.idKey] : undefined;
    if (handler.auth === 'signin') {
      const user = userId ? accounts.get(userId) : null;
      return { ok: true, userId: user ? userId : '', user };
    }
    if (handler.auth === 'open' && userId === '' && (claimed === '' || claimed === undefined)) {
      return { ok: true, userId: '', user: null };
    }
    if (userId === '') return { ok: false, message: 'Please sign in first' };
    if ((handler.auth === 'self' || handler.auth === 'open') && claimed !== userId) {
      return { ok: false, message: 'Auth token does not match the player' };
    }
    const user = accounts.get(userId);
    if (!user) return { ok: false, message: 'Unknown player' };
    if (user.blocked) return { ok: false, message: 'You are block by admin. Please contact to admin.' };
    return { ok: true, userId, user };
  }
}

module.exports = { Registry, GAME_NAMESPACES };
