'use strict';
// Shared fixture: a server on a free loopback port with test settings, socket.io clients,
// tokens, and a signed-in player.
const { io } = require('socket.io-client');
const { startServer } = require('../src/server');
const { normaliseSettings } = require('../src/util/settings');
const { makeToken } = require('../src/protocol/token');

const AES_KEY = '4F1C9A7E2B6D8035C1E94A7B3D5F2068';
const AES_IV = '5820147396385021';
const CONTROL = 'test-control-token';

function testSettings(dev = {}) {
  return normaliseSettings({
    productName: 'Qirova',
    aesKey: AES_KEY,
    aesIV: AES_IV,
    storeLink: 'http://127.0.0.1/store',
    identity: { issuer: '', clientId: 'qirova-desktop' },
    broker: { host: '127.0.0.1', port: 1 },
    devserver: { port: 0, controlToken: CONTROL, fixedOtp: '1234', seed: 42, timerScale: 1, ...dev },
  });
}

async function startTestServer({ dev = {}, timing = null } = {}) {
  const lines = [];
  const server = await startServer({ settings: testSettings(dev), port: 0, quiet: true, timing, logSink: (l) => lines.push(l) });
  server.lines = lines;
  const sockets = [];
  server.connect = (nsp = '/') =>
    new Promise((resolve, reject) => {
      const s = io(`${server.url}${nsp}`, { transports: ['websocket'], reconnection: false, forceNew: nsp === '/' });
      sockets.push(s);
      s.once('connect', () => resolve(s));
      s.once('connect_error', reject);
    });
  // A second namespace on the same connection as an existing root socket.
  server.join = (rootSocket, nsp) =>
    new Promise((resolve, reject) => {
      const s = rootSocket.io.socket(nsp);
      sockets.push(s);
      s.once('connect', () => resolve(s));
      s.once('connect_error', reject);
    });
  const close = server.close;
  server.close = async () => {
    for (const s of sockets) s.disconnect();
    await close();
  };
  return server;
}

function token(userId, at = Date.now() / 1000) {
  return makeToken(userId, Math.floor(at), AES_KEY, AES_IV);
}

function call(socket, event, payload, timeoutMs = 4000) {
  return new Promise((resolve, reject) => {
    const t = setTimeout(() => reject(new Error(`no answer to ${event}`)), timeoutMs);
    socket.emit(event, payload, (answer) => {
      clearTimeout(t);
      resolve(answer);
    });
  });
}

function waitFor(socket, event, pred = () => true, timeoutMs = 5000) {
  return new Promise((resolve, reject) => {
    const t = setTimeout(() => {
      socket.off(event, on);
      reject(new Error(`no ${event} within ${timeoutMs} ms`));
    }, timeoutMs);
    const on = (data) => {
      if (!pred(data)) return;
      clearTimeout(t);
      socket.off(event, on);
      resolve(data);
    };
    socket.on(event, on);
  });
}

async function control(server, name, body, method = 'POST') {
  const res = await fetch(`${server.url}/control/${name}`, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${CONTROL}` },
    body: method === 'POST' ? JSON.stringify(body || {}) : undefined,
  });
  return { status: res.status, body: await res.json() };
}

const signInPayload = (phno, extra = {}) => ({
  name: '', phno, email: '', token: '', profilePic: '', isGmail: false, deviceId: 'dev-1', fcmId: 'fcm-1',
  osName: 'android', appVersion: '1.0.0', authToken: token(''), ...extra,
});

// Registers, verifies and returns { socket, playerId, user }.
async function signUp(server, phno, { name = 'Tester', deviceId = 'dev-1', referral = '' } = {}) {
  const socket = await server.connect('/');
  const reg = await call(socket, 'registerDataSocket', {
    email: `${phno}@example.com`, name, phno, reference_refferal_code: referral, phnoCode: '+91', deviceToken: deviceId,
    deviceType: 'android', country: 'IN', loginType: 'normal', deviceId, osName: 'android', appVersion: '1.0.0', authToken: token(''),
  });
  if (reg.status !== 'success') throw new Error(`registration failed: ${reg.message}`);
  const playerId = reg.result.playerId;
  const v = await call(socket, 'verifyOTP', { otp: '1234', userId: playerId, deviceId, osName: 'android', appVersion: '1.0.0', authToken: token(playerId) });
  if (v.status !== 'success') throw new Error(`verification failed: ${v.message}`);
  return { socket, playerId, user: v.result };
}

module.exports = { startTestServer, token, call, waitFor, control, signUp, signInPayload, testSettings, AES_KEY, AES_IV, CONTROL };
