'use strict';
// Plain HTTP beside the socket.io endpoint: pictures, the payment page, the remote
// configuration, the identity provider and the control interface.
const { IMAGE_PATH } = require('../content/content');
const paymentPage = require('./payment-page');

const MAX_BODY = 64 * 1024;

function send(res, code, body, type = 'application/json; charset=utf-8', extra = {}) {
  const data = typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body);
  res.writeHead(code, { 'Content-Type': type, 'Cache-Control': 'no-store', ...extra });
  res.end(data);
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    let size = 0;
    const parts = [];
    let tooLarge = false;
    req.on('data', (c) => {
      size += c.length;
      if (size > MAX_BODY) tooLarge = true;
      else parts.push(c);
    });
    req.on('end', () => {
      if (tooLarge) reject(Object.assign(new Error('Request body too large'), { code: 413 }));
      else resolve(Buffer.concat(parts).toString('utf8'));
    });
    req.on('error', reject);
  });
}

// JSON or form-encoded bodies; anything else is an empty object.
function parseBody(text, type = '') {
  if (!text) return {};
  if (type.includes('application/x-www-form-urlencoded')) return Object.fromEntries(new URLSearchParams(text));
  try {
    const v = JSON.parse(text);
    return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
  } catch {
    return null;
  }
}

function createRouter(ctx) {
  return async function route(req, res) {
    let url;
    try {
      url = new URL(req.url, 'http://127.0.0.1');
    } catch {
      return send(res, 400, { error: 'bad url' });
    }
    const path = url.pathname;
    try {
      if (req.method === 'GET' && path.startsWith(IMAGE_PATH)) {
        const img = await ctx.content.image(decodeURIComponent(path.slice(IMAGE_PATH.length)));
        if (!img) return send(res, 404, { error: 'no such picture' });
        return send(res, 200, img, path.endsWith('.jpg') ? 'image/jpeg' : 'image/png');
      }
      if (req.method === 'GET' && path.startsWith('/remote-config/')) {
        return send(res, 200, ctx.content.remoteConfig());
      }
      if (path.startsWith('/pay/')) return await paymentPage.handle(ctx, req, res, path, { send, readBody, parseBody });
      if (path.startsWith('/control/')) return await ctx.control.handle(req, res, path, url, { send, readBody, parseBody });
      if (ctx.oidc && ctx.oidc.matches(path)) return await ctx.oidc.handle(req, res, path, url, { send, readBody, parseBody });
      if (req.method === 'GET' && path === '/') {
        return send(res, 200, { name: 'qirova-devserver', note: 'development and test server, loopback only' });
      }
      return send(res, 404, { error: 'not found' });
    } catch (err) {
      const code = err.code === 413 ? 413 : 500;
      if (code === 500) ctx.log.error(`HTTP ${req.method} ${path} failed: ${err.stack || err.message}`);
      if (!res.headersSent) send(res, code, { error: err.message });
      else res.end();
    }
  };
}

module.exports = { createRouter, send, readBody, parseBody };
