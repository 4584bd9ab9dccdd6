'use strict';
// A small OpenID Connect provider standing in for Google on the desktop: discovery, an
// authorisation page where the user picks or types an account, the code flow with PKCE,
// RS256-signed ID tokens and the key set. Redirects go to loopback addresses only.
const crypto = require('node:crypto');

const CODE_LIFETIME_MS = 5 * 60 * 1000;
const TOKEN_LIFETIME_S = 3600;
const SEED_ACCOUNTS = [
  { email: 'asha.dev@example.com', name: 'Asha Dev', phone: '9000000001' },
  { email: 'ravi.test@example.com', name: 'Ravi Test', phone: '9000000002' },
];

const b64url = (buf) => Buffer.from(buf).toString('base64').replace(/=+$/, '').replace(/\+/g, '-').replace(/\//g, '_');

function escapeHtml(s) {
  return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

function loopbackRedirect(uri) {
  try {
    const u = new URL(uri);
    return u.protocol === 'http:' && (u.hostname === '127.0.0.1' || u.hostname === 'localhost' || u.hostname === '[::1]');
  } catch {
    return false;
  }
}

class Oidc {
  constructor(ctx) {
    this.ctx = ctx;
    const { privateKey, publicKey } = crypto.generateKeyPairSync('rsa', { modulusLength: 2048 });
    this.privateKey = privateKey;
    this.jwk = publicKey.export({ format: 'jwk' });
    this.kid = b64url(crypto.createHash('sha256').update(this.jwk.n).digest()).slice(0, 16);
    this.codes = new Map();
    const ids = ctx.state.data.identities;
    for (const a of SEED_ACCOUNTS) this.account(a.email, a.name, a.phone, ids);
  }

  issuer() {
    const configured = this.ctx.settings.identity.issuer;
    if (configured) {
      try {
        const u = new URL(configured);
        if (Number(u.port || 80) === this.ctx.port) return configured.replace(/\/$/, '');
      } catch {
        /* fall through to our own address */
      }
    }
    return `${this.ctx.origin()}/oidc`;
  }

  basePath() {
    return new URL(this.issuer()).pathname.replace(/\/$/, '');
  }

  matches(path) {
    return path === this.basePath() || path.startsWith(this.basePath() + '/');
  }

  // Identity accounts are keyed by e-mail; the subject is stable across restarts.
  account(email, name, phone, ids = this.ctx.state.data.identities) {
    const sub = 'g' + crypto.createHash('sha256').update(email.toLowerCase()).digest('hex').slice(0, 20);
    if (!ids[sub]) {
      ids[sub] = { sub, email: email.toLowerCase(), name, phone_number: phone || '', picture: '' };
      this.ctx.state.changed();
    }
    return ids[sub];
  }

  sign(claims) {
    const header = { alg: 'RS256', typ: 'JWT', kid: this.kid };
    const input = `${b64url(JSON.stringify(header))}.${b64url(JSON.stringify(claims))}`;
    const sig = crypto.sign('RSA-SHA256', Buffer.from(input), this.privateKey);
    return `${input}.${b64url(sig)}`;
  }

  async handle(req, res, path, url, { send, readBody, parseBody }) {
    const sub = path.slice(this.basePath().length);
    const html = (code, body) =>
      send(res, code, `<!doctype html><html><head><meta charset="utf-8"><title>Sign in - Qirova Dev Identity</title>
<style>body{font-family:sans-serif;max-width:420px;margin:40px auto;padding:0 16px}button{width:100%;padding:12px;margin:6px 0;font-size:16px;cursor:pointer}
input{width:100%;padding:10px;margin:4px 0;box-sizing:border-box}.muted{color:#777;font-size:13px}</style></head><body>${body}</body></html>`,
      'text/html; charset=utf-8');
    if (req.method === 'GET' && sub === '/.well-known/openid-configuration') {
      const iss = this.issuer();
      return send(res, 200, {
        issuer: iss,
        authorization_endpoint: `${iss}/authorize`,
        token_endpoint: `${iss}/token`,
        jwks_uri: `${iss}/jwks`,
        userinfo_endpoint: `${iss}/userinfo`,
        response_types_supported: ['code'],
        subject_types_supported: ['public'],
        id_token_signing_alg_values_supported: ['RS256'],
        scopes_supported: ['openid', 'email', 'profile', 'phone'],
        token_endpoint_auth_methods_supported: ['none'],
        code_challenge_methods_supported: ['S256', 'plain'],
        grant_types_supported: ['authorization_code'],
        claims_supported: ['sub', 'email', 'email_verified', 'name', 'picture', 'phone_number', 'nonce'],
      });
    }
    if (req.method === 'GET' && sub === '/jwks') {
      return send(res, 200, { keys: [{ kty: 'RSA', n: this.jwk.n, e: this.jwk.e, alg: 'RS256', use: 'sig', kid: this.kid }] });
    }
    if (sub === '/authorize') {
      const q = req.method === 'POST' ? parseBody(await readBody(req), req.headers['content-type'] || '') || {} : Object.fromEntries(url.searchParams);
      const problem = this.checkAuthorizeRequest(q);
      if (problem) return html(400, `<h2>Sign-in request refused</h2><p>${escapeHtml(problem)}</p>`);
      if (req.method === 'GET') return html(200, this.authorizePage(q));
      let acct;
      if (q.account) {
        acct = this.ctx.state.data.identities[q.account];
        if (!acct) return html(400, '<h2>Unknown account</h2>');
      } else {
        const email = String(q.email || '').trim();
        const name = String(q.name || '').trim();
        const phone = String(q.phone || '').trim();
        if (!/^[^@\s]{1,64}@[^@\s]{1,100}\.[a-z]{2,10}$/i.test(email)) return html(400, '<h2>Please enter a valid e-mail address</h2>');
        if (!name || name.length > 40) return html(400, '<h2>Please enter a name of 1 to 40 characters</h2>');
        if (phone && !/^[0-9]{10}$/.test(phone)) return html(400, '<h2>The phone number must have 10 digits</h2>');
        acct = this.account(email, name, phone);
      }
      const code = b64url(crypto.randomBytes(24));
      this.codes.set(code, {
        sub: acct.sub, clientId: q.client_id, redirectUri: q.redirect_uri, nonce: q.nonce || '',
        challenge: q.code_challenge || '', method: q.code_challenge_method || 'plain', expires: Date.now() + CODE_LIFETIME_MS,
      });
      const target = new URL(q.redirect_uri);
      target.searchParams.set('code', code);
      if (q.state) target.searchParams.set('state', q.state);
      res.writeHead(302, { Location: target.toString(), 'Cache-Control': 'no-store' });
      return res.end();
    }
    if (req.method === 'POST' && sub === '/token') {
      const b = parseBody(await readBody(req), req.headers['content-type'] || 'application/x-www-form-urlencoded') || {};
      const refuse = (error, description) => send(res, 400, { error, error_description: description });
      if (b.grant_type !== 'authorization_code') return refuse('unsupported_grant_type', 'only authorization_code is supported');
      const entry = this.codes.get(String(b.code || ''));
      if (!entry) return refuse('invalid_grant', 'unknown or used code');
      this.codes.delete(String(b.code));
      if (Date.now() > entry.expires) return refuse('invalid_grant', 'code expired');
      if (b.client_id !== entry.clientId) return refuse('invalid_client', 'client_id does not match');
      if (b.redirect_uri !== entry.redirectUri) return refuse('invalid_grant', 'redirect_uri does not match');
      if (entry.challenge) {
        const verifier = String(b.code_verifier || '');
        const computed = entry.method === 'S256' ? b64url(crypto.createHash('sha256').update(verifier).digest()) : verifier;
        if (!verifier || computed !== entry.challenge) return refuse('invalid_grant', 'PKCE verification failed');
      }
      const acct = this.ctx.state.data.identities[entry.sub];
      const now = Math.floor(Date.now() / 1000);
      const idToken = this.sign({
        iss: this.issuer(), aud: entry.clientId, sub: acct.sub, iat: now, exp: now + TOKEN_LIFETIME_S,
        ...(entry.nonce ? { nonce: entry.nonce } : {}),
        email: acct.email, email_verified: true, name: acct.name, picture: acct.picture, phone_number: acct.phone_number,
      });
      const accessToken = b64url(crypto.randomBytes(24));
      this.ctx.oidcAccess = this.ctx.oidcAccess || new Map();
      this.ctx.oidcAccess.set(accessToken, acct.sub);
      return send(res, 200, { access_token: accessToken, token_type: 'Bearer', expires_in: TOKEN_LIFETIME_S, id_token: idToken, scope: 'openid email profile phone' });
    }
    if (req.method === 'GET' && sub === '/userinfo') {
      const auth = req.headers.authorization || '';
      const subject = this.ctx.oidcAccess && this.ctx.oidcAccess.get(auth.replace(/^Bearer /, ''));
      if (!subject) return send(res, 401, { error: 'invalid_token' });
      const a = this.ctx.state.data.identities[subject];
      return send(res, 200, { sub: a.sub, email: a.email, email_verified: true, name: a.name, picture: a.picture, phone_number: a.phone_number });
    }
    return send(res, 404, { error: 'not found' });
  }

  checkAuthorizeRequest(q) {
    if (q.response_type !== 'code') return 'response_type must be "code"';
    if (q.client_id !== this.ctx.settings.identity.clientId) return 'unknown client_id';
    if (!q.redirect_uri || !loopbackRedirect(q.redirect_uri)) return 'redirect_uri must be an http loopback address';
    if (!String(q.scope || '').split(' ').includes('openid')) return 'scope must include openid';
    if (q.code_challenge_method && !['S256', 'plain'].includes(q.code_challenge_method)) return 'unsupported code_challenge_method';
    return null;
  }

  authorizePage(q) {
    const hidden = ['response_type', 'client_id', 'redirect_uri', 'scope', 'state', 'nonce', 'code_challenge', 'code_challenge_method']
      .filter((k) => q[k] !== undefined)
      .map((k) => `<input type="hidden" name="${k}" value="${escapeHtml(q[k])}">`)
      .join('');
    const action = `${this.basePath()}/authorize`;
    const accounts = Object.values(this.ctx.state.data.identities)
      .map((a) => `<form method="post" action="${action}">${hidden}<input type="hidden" name="account" value="${escapeHtml(a.sub)}">
<button type="submit" name="pick" value="${escapeHtml(a.sub)}">${escapeHtml(a.name)} &lt;${escapeHtml(a.email)}&gt;</button></form>`)
      .join('');
    return `<h2>Choose an account</h2><p class="muted">Qirova development identity provider (loopback only).</p>${accounts}
<h3>Or use another account</h3><form method="post" action="${action}">${hidden}
<input name="email" placeholder="E-mail" autocomplete="off"><input name="name" placeholder="Name"><input name="phone" placeholder="Phone (10 digits, optional)">
<button type="submit" name="create" value="1">Continue</button></form>`;
  }
}

module.exports = { Oidc, loopbackRedirect };
