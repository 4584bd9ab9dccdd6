'use strict';
// Pieces the app benchmarks share: free loopback ports, waiting for a port, the local settings
// pointed at a local game server on a given port, and the drive steps that sign a new player up.
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const ok = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1');
      c.on('connect', () => {
        c.destroy();
        resolve(true);
      });
      c.on('error', () => resolve(false));
    });
    if (ok) return true;
    await sleep(100);
  }
  return false;
}

// config/local.json with everything on the local game server at `serverPort` (the game socket at
// `socketPort` when it goes through something else), no push broker, every log line kept, and the
// server's own block filled from `devserver`.
function localSettings(serverPort, devserver, socketPort = serverPort) {
  const s = JSON.parse(fs.readFileSync(path.join(root, 'config/local.json'), 'utf8'));
  const server = `http://127.0.0.1:${serverPort}`;
  for (const k of Object.keys(s.origins)) s.origins[k] = `http://127.0.0.1:${socketPort}`;
  for (const k of Object.keys(s.assetOrigins)) s.assetOrigins[k] = server;
  for (const k of Object.keys(s.remoteConfig))
    s.remoteConfig[k] = `${server}/remote-config/${k === 'Developer' ? 'development' : k.toLowerCase()}`;
  s.storeLink = `${server}/store/qirova`;
  s.identity.issuer = `${server}/oidc`;
  s.broker = { host: '127.0.0.1', port: 1 }; // no push broker
  s.isLogAllEnabled = true;
  Object.assign(s.devserver, { port: serverPort, fixedOtp: '1234', seed: 7, ...devserver });
  return s;
}

// From the sign-in screen to home for a new player (the local server's one-time password 1234).
function signUpSteps(phone, name, email) {
  return [
    'wait-for Continue 20', 'wait 2', 'tap PhoneNumber', `type ${phone}`, 'tap Continue',
    'wait-for "Tell us about you" 20', 'tap Name', `type ${name}`, 'tap Email', `type ${email}`,
    'tap Register', 'wait-for InputOTP 20', 'tap InputOTP', 'type 1234', 'tap Verify',
    'wait-for PromoImageItem/Close 20', 'wait 2', 'tap PromoImageItem/Close', 'wait 2', 'tap PromoImageItem/Close',
    'wait 2',
  ];
}

module.exports = { root, sleep, freePort, waitForPort, localSettings, signUpSteps };
