'use strict';
// One line per event on stdout; secrets are masked before anything is written.

const SECRET_KEYS = new Set(['authToken', 'password', 'loginToken', 'fcmId', 'fcmRegistrationToken',
  'controlToken', 'id_token', 'access_token', 'code_verifier', 'aesKey', 'aesIV']);

function mask(value, depth = 0) {
  if (depth > 6) return '...';
  if (Array.isArray(value)) return value.slice(0, 20).map((v) => mask(v, depth + 1));
  if (value && typeof value === 'object') {
    const out = {};
    for (const [k, v] of Object.entries(value)) {
      if (SECRET_KEYS.has(k)) out[k] = typeof v === 'string' && v.length ? '***' : v;
      else if (k === 'profilePic' && typeof v === 'string' && v.length > 200) out[k] = `<${v.length} chars>`;
      else out[k] = mask(v, depth + 1);
    }
    return out;
  }
  if (typeof value === 'string' && value.length > 300) return value.slice(0, 300) + `...<${value.length} chars>`;
  return value;
}

function createLogger({ quiet = false, sink = null } = {}) {
  const write = (level, msg, data) => {
    let line = `${new Date().toISOString()} ${level} ${msg}`;
    if (data !== undefined) {
      try {
        line += ' ' + JSON.stringify(mask(data));
      } catch {
        line += ' <unprintable>';
      }
    }
    if (sink) sink(line);
    if (!quiet || level === 'ERROR') process.stdout.write(line + '\n');
  };
  return {
    info: (m, d) => write('INFO', m, d),
    warn: (m, d) => write('WARN', m, d),
    error: (m, d) => write('ERROR', m, d),
  };
}

module.exports = { createLogger, mask };
