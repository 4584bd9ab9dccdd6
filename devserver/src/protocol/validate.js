'use strict';
// Payload checks: every request names the keys it needs and their JSON types; anything else
// is answered "fail" with a message that says what was wrong.

const LIMITS = { str: 512, text: 2000, blob: 3_000_000 };

const CHECKS = {
  str: (v) => typeof v === 'string' && v.length <= LIMITS.str,
  text: (v) => typeof v === 'string' && v.length <= LIMITS.text,
  blob: (v) => typeof v === 'string' && v.length <= LIMITS.blob,
  bool: (v) => typeof v === 'boolean',
  int: (v) => Number.isSafeInteger(v),
  num: (v) => typeof v === 'number' && Number.isFinite(v),
};

const TYPE_NAMES = {
  str: 'a string', text: 'a string', blob: 'a string', bool: 'true or false', int: 'an integer', num: 'a number',
};

function parseKeyTypes(types) {
  const out = [];
  for (const [key, t] of Object.entries(types || {})) {
    const optional = t.endsWith('?');
    const type = optional ? t.slice(0, -1) : t;
    if (!CHECKS[type]) throw new Error(`unknown type ${t} for ${key}`);
    out.push({ key, type, optional });
  }
  return out;
}

// Returns null when the payload fits, or the failure message.
function checkPayload(payload, parsed) {
  if (payload === null || typeof payload !== 'object' || Array.isArray(payload)) {
    return 'Request payload must be a JSON object';
  }
  for (const { key, type, optional } of parsed) {
    const has = Object.prototype.hasOwnProperty.call(payload, key) && payload[key] !== undefined;
    if (!has) {
      if (optional) continue;
      return `Missing key: ${key}`;
    }
    const v = payload[key];
    if (!CHECKS[type](v)) {
      if (typeof v === 'string' && (type === 'str' || type === 'text' || type === 'blob')) {
        return `Key ${key} is too long`;
      }
      return `Key ${key} must be ${TYPE_NAMES[type]}`;
    }
  }
  return null;
}

// Decimal text such as "2" or "150"; returns the integer or null.
function intText(v, { min = -Infinity, max = Infinity } = {}) {
  if (typeof v !== 'string' || !/^-?[0-9]{1,9}$/.test(v.trim())) return null;
  const n = parseInt(v.trim(), 10);
  if (n < min || n > max) return null;
  return n;
}

module.exports = { parseKeyTypes, checkPayload, intText, LIMITS };
