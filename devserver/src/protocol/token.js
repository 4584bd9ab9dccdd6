'use strict';
// The per-request authentication token: {"userId":..,"timestamp":..} as compact ASCII JSON,
// AES-256-CBC with PKCS#7, Base64. Key and vector are used as ASCII text, not hex-decoded.
const crypto = require('node:crypto');

const MAX_SKEW_SECONDS = 300;

function keyMaterial(aesKey, aesIV) {
  return { key: Buffer.from(aesKey, 'ascii'), iv: Buffer.from(aesIV, 'ascii') };
}

function makeToken(userId, timestamp, aesKey, aesIV) {
  const { key, iv } = keyMaterial(aesKey, aesIV);
  const plain = JSON.stringify({ userId: String(userId), timestamp: Math.floor(timestamp) });
  const cipher = crypto.createCipheriv('aes-256-cbc', key, iv);
  return Buffer.concat([cipher.update(Buffer.from(plain, 'ascii')), cipher.final()]).toString('base64');
}

// Returns { ok: true, userId, timestamp } or { ok: false, message }.
function readToken(token, aesKey, aesIV, nowSeconds = Date.now() / 1000) {
  if (token === undefined || token === null || token === '') return { ok: false, message: 'Auth token is missing' };
  if (typeof token !== 'string') return { ok: false, message: 'Key authToken must be a string' };
  if (token.length > 4096 || !/^[A-Za-z0-9+/]+={0,2}$/.test(token) || token.length % 4 !== 0) {
    return { ok: false, message: 'Auth token is not valid Base64' };
  }
  const bytes = Buffer.from(token, 'base64');
  if (bytes.length === 0 || bytes.length % 16 !== 0) return { ok: false, message: 'Auth token is not valid' };
  let plain;
  try {
    const { key, iv } = keyMaterial(aesKey, aesIV);
    const decipher = crypto.createDecipheriv('aes-256-cbc', key, iv);
    plain = Buffer.concat([decipher.update(bytes), decipher.final()]).toString('ascii');
  } catch {
    return { ok: false, message: 'Auth token is not valid' };
  }
  let data;
  try {
    data = JSON.parse(plain);
  } catch {
    return { ok: false, message: 'Auth token is not valid' };
  }
  if (!data || typeof data !== 'object' || typeof data.userId !== 'string' || !Number.isInteger(data.timestamp)) {
    return { ok: false, message: 'Auth token is not valid' };
  }
  if (Math.abs(nowSeconds - data.timestamp) > MAX_SKEW_SECONDS) {
    return { ok: false, message: 'Auth token expired' };
  }
  return { ok: true, userId: data.userId, timestamp: data.timestamp };
}

module.exports = { makeToken, readToken, MAX_SKEW_SECONDS };
