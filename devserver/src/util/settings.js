'use strict';
// Reads the shared settings file. The server needs the token key and vector, the identity
// client id and its own "devserver" block; everything else belongs to the app.
const fs = require('node:fs');

const DEVSERVER_DEFAULTS = {
  port: 3000,
  controlToken: '',
  fixedOtp: '',
  seed: 0,
  timerScale: 1,
  stateFile: '',
  minAppVersion: '',
  // How many of the sample promotional pictures a sign-in lists; every one is served at its address.
  promoPictures: 2,
};

function loadSettings(file, log) {
  let raw;
  try {
    raw = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (err) {
    throw new Error(`cannot read settings file ${file}: ${err.message}`);
  }
  return normaliseSettings(raw, log);
}

function normaliseSettings(raw, log = null) {
  const note = (m) => log && log.warn(m);
  if (!raw || typeof raw !== 'object') throw new Error('settings must be a JSON object');
  const aesKey = raw.aesKey;
  const aesIV = raw.aesIV;
  if (typeof aesKey !== 'string' || !/^[0-9A-F]{32}$/.test(aesKey)) {
    throw new Error('settings: aesKey must be 32 upper-case hexadecimal characters');
  }
  if (typeof aesIV !== 'string' || !/^[0-9]{16}$/.test(aesIV)) {
    throw new Error('settings: aesIV must be 16 decimal digits');
  }
  const dev = { ...DEVSERVER_DEFAULTS };
  const given = raw.devserver && typeof raw.devserver === 'object' ? raw.devserver : {};
  for (const key of Object.keys(DEVSERVER_DEFAULTS)) {
    if (given[key] === undefined) {
      if (!['stateFile', 'minAppVersion', 'promoPictures'].includes(key)) note(`settings: devserver.${key} missing, using ${JSON.stringify(dev[key])}`);
      continue;
    }
    if (typeof given[key] !== typeof DEVSERVER_DEFAULTS[key]) {
      note(`settings: devserver.${key} has the wrong type, using ${JSON.stringify(dev[key])}`);
      continue;
    }
    dev[key] = given[key];
  }
  if (!(dev.timerScale > 0)) dev.timerScale = 1;
  if (dev.fixedOtp && !/^[0-9]{4}$/.test(dev.fixedOtp)) {
    note('settings: devserver.fixedOtp must be 4 digits; ignored');
    dev.fixedOtp = '';
  }
  const identity = raw.identity && typeof raw.identity === 'object' ? raw.identity : {};
  const broker = raw.broker && typeof raw.broker === 'object' ? raw.broker : {};
  return {
    productName: typeof raw.productName === 'string' ? raw.productName : 'Qirova',
    aesKey,
    aesIV,
    storeLink: typeof raw.storeLink === 'string' ? raw.storeLink : '',
    contacts: raw.contacts && typeof raw.contacts === 'object' ? raw.contacts : {},
    identity: {
      issuer: typeof identity.issuer === 'string' ? identity.issuer : '',
      clientId: typeof identity.clientId === 'string' ? identity.clientId : 'qirova-desktop',
    },
    broker: {
      host: typeof broker.host === 'string' ? broker.host : '127.0.0.1',
      port: Number.isInteger(broker.port) ? broker.port : 1883,
    },
    devserver: dev,
  };
}

module.exports = { loadSettings, normaliseSettings, DEVSERVER_DEFAULTS };
